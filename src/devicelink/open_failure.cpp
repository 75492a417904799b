/*
 * Builds the message shown when a serial port does not open, from facts gathered about the
 * failure: the cause, the port's group and the user's groups, the processes that hold it and USB
 * adapters that have no device. ExplainOpenFailure picks a cause-specific sentence through
 * knownCause, whose start comes from subjectOf so a COM name and a device path read alike. It then
 * adds the system's own words and separate paragraphs about ModemManager or a service that took an
 * adapter. The lines written here end with CR LF.
 */
#include "open_failure.h"

#include "com_port.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string usersText(const std::vector<PortUser>& users)
{
    std::string text;
    for (const PortUser& user : users) {
        if (!text.empty())
            text += ", ";
        // A holder whose program name is unknown is still listed by its process id, as in "a
        // program (process 812)".
        text += (user.program.empty() ? std::string("a program") : user.program)
            + " (process " + std::to_string(user.pid) + ")";
    }
    return text;
}

std::string permissionAdvice(const OpenFailureFacts& facts)
{
    const std::string& group = facts.group;
    // The fix follows the group checks in PermissionFixOf; only AskAdministrator reaches the text
    // after the switch.
    switch (PermissionFixOf(facts)) {
    case PermissionFix::LogInAgain:
        return "You were added to the group " + group + " after you logged in:\r\n"
               "log out and log in again.\r\n";
    case PermissionFix::JoinDialout:
        return "To allow it, add yourself to the group dialout:\r\n"
               "    sudo adduser " + facts.userName + " dialout\r\n"
               "then log out and log in again.\r\n";
    case PermissionFix::AskAdministrator:
        break;
    }
    // The group is named when it is known, so the administrator knows which access to grant.
    if (!group.empty())
        return "Ask the administrator for read and write access to it (group " + group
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
    // A port named by its device path has no COM assignment to change, so its fixes speak of
    // naming another device.
    if (ComPort::fromText(facts.portName).isDevicePath())
        return {"The port is " + facts.devicePath + ", which ", "name another device",
                "Name a serial device instead.\r\n"};
    const std::string& com = facts.portName;
    return {com + " is " + facts.devicePath + ", which ",
            "assign another device to " + com + " on the Properties page",
            "Assign a serial device to " + com + " on the Properties page.\r\n"};
}

// The cause and its fix, for the causes with words of their own; empty for the others.
std::string knownCause(const OpenFailureFacts& facts)
{
    const std::string& com = facts.portName;
    const Subject subject = subjectOf(facts);
    // Causes without a case fall to default and give empty text, which makes ExplainOpenFailure
    // use the system's reason instead.
    switch (facts.failure.cause) {
    case PortError::Unmapped:
        return com + " stands for no device: no serial device is present for it.\r\n"
                     "Plug the adapter in, or assign a device to " + com
            + " on the Properties page.\r\n";
    case PortError::NotPresent:
    case PortError::DeviceGone:
        return subject.is + "is not present.\r\nPlug the adapter in, or " + subject.another
            + ".\r\n";
    case PortError::Busy:
        // Busy with no holder found: the sentence cannot say which program, only that one is using
        // the port.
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
    return {};
}

std::string adaptersText(const std::vector<OrphanAdapter>& orphans)
{
    std::string text;
    for (const OrphanAdapter& adapter : orphans) {
        if (!text.empty())
            text += ", ";
        text += adapter.description.empty() ? adapter.usbId
                                            : adapter.description + " (" + adapter.usbId + ")";
    }
    return text;
}

// A port held by ModemManager is only being probed: it lets go after a while.
std::string modemManagerProbe(const OpenFailureFacts& facts)
{
    // The probe hint is given only for a Busy failure with ModemManager among the holders.
    const bool probing = std::any_of(facts.users.begin(), facts.users.end(),
                                     [](const PortUser& user) {
                                         return user.program == "ModemManager";
                                     });
    if (facts.failure.cause != PortError::Busy || !probing)
        return {};
    return "ModemManager probes every new serial port for about 10 s after it is plugged in.\r\n"
           "Wait a moment and try again. The quorix package's udev rule keeps it away from the "
           "common adapters (ID_MM_DEVICE_IGNORE).\r\n";
}

std::string systemReason(const OpenFailureFacts& facts)
{
    // The gathered system words win over the failure's own text; with neither, "unknown cause" is
    // shown.
    if (!facts.systemWords.empty())
        return facts.systemWords;
    return facts.failure.systemText.empty() ? std::string("unknown cause")
                                            : facts.failure.systemText;
}

}  // namespace

PermissionFix PermissionFixOf(const OpenFailureFacts& facts)
{
    const std::string& group = facts.group;
    // With no group known, or the group already active in this session, joining it cannot help.
    if (group.empty() || contains(facts.sessionGroups, group))
        return PermissionFix::AskAdministrator;
    // The account has the group but this session does not, so the membership was added after
    // logging in.
    if (contains(facts.accountGroups, group))
        return PermissionFix::LogInAgain;
    // Only dialout gets the adduser command; any other group is left to an administrator.
    return group == "dialout" ? PermissionFix::JoinDialout : PermissionFix::AskAdministrator;
}

std::string ExplainOpenFailure(const OpenFailureFacts& facts)
{
    const PortFailure& failure = facts.failure;
    // No failure gives empty text, so nothing is added to the message.
    if (failure.cause == PortError::None)
        return {};
    // An invalid port name is reported before any cause, since there is no device to speak of.
    if (!ComPort::fromText(facts.portName).valid())
        return "No COM port is selected: choose one on the Properties page.\r\n";
    std::string text = knownCause(facts);
    // Example: COM2 on /dev/ttyUSB0 with an unlisted cause and no system text gives "COM2 is
    // /dev/ttyUSB0, which could not be opened: unknown cause."
    if (text.empty())
        return subjectOf(facts).is + "could not be opened: " + systemReason(facts) + ".\r\n";
    if (!facts.systemWords.empty()) {
        text += "The system says: " + facts.systemWords;
        // The error number is added only when it is not zero.
        if (failure.systemCode != 0)
            text += " (error " + std::to_string(failure.systemCode) + ")";
        text += ".\r\n";
    }
    // Each hint becomes a paragraph of its own after an empty line; an empty hint adds nothing.
    for (const std::string& more : {modemManagerProbe(facts), ExplainLikelyTaker(facts.takers)}) {
        if (!more.empty())
            text += "\r\n" + more;
    }
    return text;
}

std::string ExplainLikelyTaker(const TakerFacts& facts)
{
    // Each adapter is its description with the usbId in parentheses, or the usbId alone when it
    // has no description.
    const std::string adapters = adaptersText(facts.orphans);
    // Only brltty and ModemManager have words; None gives empty text, which ExplainOpenFailure
    // leaves out.
    switch (LikelyTakerOf(facts)) {
    case LikelyTaker::Brltty:
        return "The USB serial adapter " + adapters + " is plugged in but has no serial "
               "device: the braille display service brltty has most likely taken it.\r\n"
               "To free it, run\r\n"
               "    sudo systemctl mask brltty-udev.service brltty.service\r\n"
               "then unplug the adapter and plug it in again (or remove the package brltty).\r\n";
    case LikelyTaker::ModemManager:
        return "The USB serial adapter " + adapters + " is plugged in but has no serial "
               "device yet: ModemManager probes new ports for about 10 s.\r\n"
               "Wait a moment and try again; the quorix package's udev rule keeps ModemManager "
               "away from the common adapters (ID_MM_DEVICE_IGNORE).\r\n";
    case LikelyTaker::None:
        break;
    }
    return {};
}
