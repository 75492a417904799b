#include "file_owner.h"

namespace ini {

// Not done on Windows: there a file's rights come from its folder, which the new file inherits
// as the old one did.
std::string KeepOwnerAndMode(int, const std::string&)
{
    return {};
}

}  // namespace ini
