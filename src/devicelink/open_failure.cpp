#include "open_failure.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string ExplainOpenFailure(int comNumber, const std::string& devicePath,
                               const PortFailure& failure, const std::vector<PortUser>& users)
{
    if (failure.cause == PortError::None)
        return {};
    if (comNumber < 1)
        return "No COM port is selected: choose one on the Properties page.\r\n";
    const std::string com = "COM" + std::to_string(comNumber);
    const std::string device = com + " is " + devicePath;
    switch (failure.cause) {
    case PortError::Unmapped:
        return com + " stands for no device: no serial device is present for it.\r\n"
                     "Plug the adapter in, or assign a device to " + com
            + " on the Properties page.\r\n";
    case PortError::NotPresent:
    case PortError::DeviceGone:
        return device + ", which is not present.\r\n"
                        "Plug the adapter in, or assign another device to " + com
            + " on the Properties page.\r\n";
    case PortError::Busy:
        if (users.empty())
            return device + ", which another program is using.\r\nClose that program and try "
                            "again.\r\n";
        return device + ", which is in use by " + usersText(users)
            + ".\r\nClose that program and try again.\r\n";
    case PortError::PermissionDenied:
        return device + ", which you may not open (permission denied).\r\n"
            + permissionAdvice(devicePath);
    case PortError::NotSerialDevice:
        return device + ", which is not a serial device.\r\nAssign a serial device to " + com
            + " on the Properties page.\r\n";
    case PortError::AlreadyOpen:
        return device + ", which this program has open already.\r\n";
    default:
        break;
    }
    const std::string reason = failure.systemText.empty() ? std::string("unknown cause")
                                                          : failure.systemText;
    return device + ", which could not be opened: " + reason + ".\r\n";
}
