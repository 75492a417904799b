#include "open_failure.h"

#include "com_port.h"
#include "com_port_map.h"
#include "rs232.h"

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

std::string currentUserName()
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

std::string permissionAdvice(const OpenFailureFacts& facts)
{
    if (facts.group == "dialout") {
        return "To allow it, add yourself to the group dialout:\r\n"
               "    sudo adduser " + facts.userName + " dialout\r\n"
               "then log out and log in again.\r\n";
    }
    if (!facts.group.empty())
        return "Ask the administrator for read and write access to it (group " + facts.group
            + ").\r\n";
    return "Ask the administrator for read and write access to it.\r\n";
}

// The sentence's start, so that a COM name and a device path share every cause and fix.
struct Subject {
    std::string is;       // "COM2 is /dev/ttyUSB0, which " or "The port is /dev/ttyUSB0, which "
    std::string another;  // the fix of a wrong device
    std::string serial;   // the fix of a device that is no serial port
};

Subject subjectOf(const OpenFailureFacts& facts)
{
    if (ComPort::fromText(facts.portName).isDevicePath())
        return {"The port is " + facts.devicePath + ", which ", "name another device",
                "Name a serial device instead.\r\n"};
    const std::string& com = facts.portName;
    return {com + " is " + facts.devicePath + ", which ",
            "assign another device to " + com + " on the Properties page",
            "Assign a serial device to " + com + " on the Properties page.\r\n"};
}

}  // namespace

OpenFailureFacts GatherOpenFailure(const Rs232Class& port)
{
    OpenFailureFacts facts;
    facts.portName = port.portName();
    facts.devicePath = port.devicePath();
    facts.failure = port.lastFailure();
    // Holders found at the open come with the failure; a port locked by another program was
    // not looked at then.
    if (facts.failure.cause == PortError::Busy)
        facts.users = facts.failure.holders.empty() ? OtherUsersOf(facts.devicePath)
                                                    : facts.failure.holders;
    if (facts.failure.cause == PortError::PermissionDenied) {
        facts.group = groupOf(facts.devicePath);
        facts.userName = currentUserName();
    }
    return facts;
}

std::string ExplainOpenFailure(const OpenFailureFacts& facts)
{
    const PortFailure& failure = facts.failure;
    if (failure.cause == PortError::None)
        return {};
    const std::string& com = facts.portName;
    if (!ComPort::fromText(com).valid())
        return "No COM port is selected: choose one on the Properties page.\r\n";
    const Subject subject = subjectOf(facts);
    switch (failure.cause) {
    case PortError::Unmapped:
        return com + " stands for no device: no serial device is present for it.\r\n"
                     "Plug the adapter in, or assign a device to " + com
            + " on the Properties page.\r\n";
    case PortError::NotPresent:
    case PortError::DeviceGone:
        return subject.is + "is not present.\r\nPlug the adapter in, or " + subject.another
            + ".\r\n";
    case PortError::Busy:
        if (facts.users.empty())
            return subject.is + "another program is using.\r\nClose that program and try "
                                "again.\r\n";
        return subject.is + "is in use by " + usersText(facts.users)
            + ".\r\nClose that program and try again.\r\n";
    case PortError::PermissionDenied:
        return subject.is + "you may not open (permission denied).\r\n"
            + permissionAdvice(facts);
    case PortError::NotSerialDevice:
        return subject.is + "is not a serial device.\r\n" + subject.serial;
    case PortError::AlreadyOpen:
        return subject.is + "this program has open already.\r\n";
    default:
        break;
    }
    const std::string reason = failure.systemText.empty() ? std::string("unknown cause")
                                                          : failure.systemText;
    return subject.is + "could not be opened: " + reason + ".\r\n";
}
