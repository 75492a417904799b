/*
 * Makes a path canonical where the filesystem allows, returning it unchanged on any error.
 */
#include "device_identity.h"

#include <filesystem>
#include <system_error>

std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}
