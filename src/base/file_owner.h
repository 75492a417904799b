#pragma once

#include <string>

namespace ini {

// Gives the new file open at handle, about to replace the file at path, the owner, group and
// mode of that file (a link is followed to the file it names), so that an atomic replace leaves
// the file as the people it belongs to had it. Empty when they were kept or there is no file to
// replace; else what could not be kept, in words for the person at the screen (only root may
// give a file to someone else; the group and mode are kept as far as the system allows).
std::string KeepOwnerAndMode(int handle, const std::string& path);

}  // namespace ini
