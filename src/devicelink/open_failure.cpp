#include "open_failure.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string groupOf(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {};
    const group* entry = getgrgid(info.st_gid);
    return entry ? entry->gr_name : std::string();
}

std::string userName()
{
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : std::string("$USER");
}

std::string usersText(const std::vector<PortUser>& users)
{
    std::string text;
    for (const PortUser& user : users) {
        if (!text.empty())
            text += ", ";
        text += (user.program.empty() ? std::string("a program") : user.program)
            + " (process " + std::to_string(user.pid) + ")";
    }
    return text;
}

std::string permissionAdvice(const std::string& path)
{
    const std::string group = groupOf(path);
    if (group == "dialout") {
        return "To allow it, add yourself to the group dialout:\r\n"
               "    sudo adduser " + userName() + " dialout\r\n"
               "then log out and log in again.\r\n";
    }
    if (!group.empty())
        return "Ask the administrator for read and write access to it (group " + group + ").\r\n";
    return "Ask the administrator for read and write access to it.\r\n";
}

}  // namespace

OpenFailureCause CauseOfSystemError(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case EIO:
        return OpenFailureCause::NotPresent;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenFailureCause::InUse;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFailureCause::PermissionDenied;
    case ENOTTY:
    case EINVAL:
    case EISDIR:
    case ENOTDIR:
        return OpenFailureCause::NotSerial;
    default:
        return OpenFailureCause::Other;
    }
}

std::string ExplainOpenFailure(int comNumber, const OpenFailure& failure)
{
    const std::string com = "COM" + std::to_string(comNumber);
    const std::string device = com + " is " + failure.path;
    switch (failure.cause) {
    case OpenFailureCause::None:
        return {};
    case OpenFailureCause::NotMapped:
        return com + " stands for no device: no serial device is present for it.\r\n"
                     "Plug the adapter in, or assign a device to " + com
            + " on the Properties page.\r\n";
    case OpenFailureCause::NotPresent:
        return device + ", which is not present.\r\n"
                        "Plug the adapter in, or assign another device to " + com
            + " on the Properties page.\r\n";
    case OpenFailureCause::InUse:
        if (failure.users.empty())
            return device + ", which another program is using.\r\nClose that program and try "
                            "again.\r\n";
        return device + ", which is in use by " + usersText(failure.users)
            + ".\r\nClose that program and try again.\r\n";
    case OpenFailureCause::PermissionDenied:
        return device + ", which you may not open (permission denied).\r\n"
            + permissionAdvice(failure.path);
    case OpenFailureCause::NotSerial:
        return device + ", which is not a serial device.\r\nAssign a serial device to " + com
            + " on the Properties page.\r\n";
    case OpenFailureCause::Other:
        break;
    }
    return device + ", which could not be opened: " + std::strerror(failure.systemError)
        + ".\r\n";
}
