/*
 * Copies the owner, group and permission bits of the file at path onto the open descriptor, and
 * describes in translated words any ownership that could not be copied. The user and group names
 * for that message come from the reentrant passwd and group lookups, and fall back to the bare
 * number.
 */
#include "file_owner.h"
#include "shown_text.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace ini {
namespace {

std::string userName(uid_t uid)
{
    // The entry's strings must fit in 4096 bytes; if the lookup fails for any reason, only the
    // number is shown.
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return std::string(found->pw_name) + " (" + std::to_string(uid) + ")";
    return "user " + std::to_string(uid);
}

std::string groupName(gid_t gid)
{
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return std::string(found->gr_name) + " (" + std::to_string(gid) + ")";
    return "group " + std::to_string(gid);
}

}  // namespace

std::string KeepOwnerAndMode(int handle, const std::string& path)
{
    struct stat old {};
    struct stat now {};
    // A missing old file or an unreadable descriptor means there is nothing to keep and no
    // message.
    if (::stat(path.c_str(), &old) != 0 || ::fstat(handle, &now) != 0)
        return {};
    std::string lost;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(handle, old.st_uid, old.st_gid) != 0) {
            const std::string why = std::system_category().message(errno);
            // When the full change fails, the group alone is tried. errno is saved first, because
            // this call may overwrite it.
            const bool groupKept = ::fchown(handle, uid_t(-1), old.st_gid) == 0;
            ::fstat(handle, &now);
            lost = groupKept
                ? core::fill(core::translate("IniFile", "Its owner could not be kept: it belonged "
                                                        "to %1, and now belongs to %2 (%3)."),
                             {userName(old.st_uid), userName(now.st_uid), why})
                : core::fill(core::translate("IniFile",
                                             "Its owner and group could not be kept: it belonged "
                                             "to %1, group %2, and now belongs to %3, group %4 "
                                             "(%5)."),
                             {userName(old.st_uid), groupName(old.st_gid), userName(now.st_uid),
                              groupName(now.st_gid), why});
        }
    }
    // Last: a change of owner clears the set-user and set-group bits.
    (void)::fchmod(handle, old.st_mode & 07777);
    return lost;
}

}  // namespace ini
