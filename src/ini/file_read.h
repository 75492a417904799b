#pragma once

#include "shown_text.h"

#include <cstdint>
#include <string>
#include <utility>

// Reading a whole file by its name as the system spells it: bytes, not text, so that a name
// that is no valid text in the locale's encoding still opens.
namespace ini {

struct FileBytes {
    std::string bytes;
    std::string problem;   // empty when read; else why not, the system's words where it gave any
    bool missing = false;  // nothing has this name
};

// A read that failed, and why.
inline FileBytes FailedRead(std::string problem, bool missing = false)
{
    return {{}, std::move(problem), missing};
}

// A regular file of at most `limit` bytes. A folder, pipe, socket or device is refused before it
// is opened, so nothing waits for a writer and no device is touched; a larger file is refused
// after at most limit + 1 bytes.
FileBytes ReadRegularFile(const std::string& path, std::int64_t limit);

// The words for a file over the limit.
inline std::string TooLargeProblem(std::int64_t limit)
{
    return core::fill(core::translate("IniFile", "The file is larger than %1 MiB: too large to "
                                                 "be a configuration file."),
                      {std::to_string(limit / (1024 * 1024))});
}

}  // namespace ini
