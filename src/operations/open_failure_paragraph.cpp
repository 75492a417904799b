/*
 * Writes the translated, multi-line paragraph that explains why a port could not be opened, and
 * decides which permission fix applies, a choice the command line uses too. ExplainOpenFailure
 * first handles the cases of no failure and no valid port. It then takes a sentence for the cause
 * from knownCause, or a general one with the system's reason. After that it adds the system's
 * words with any error code, then notes about a ModemManager probe and about adapters taken by
 * other services. Each sentence comes from a translatable pattern filled by core::fill and ends in
 * CR LF, and subjectOf words the port and its fixes by whether it was a COM name or a device path.
 */
#include "open_failure_words.h"

#include "com_port.h"
#include "shown_text.h"

#include <QtGlobal>

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Each holder reads "program (process pid)", and the holders are joined with ", ".
std::string holdersText(const std::vector<PortHolder>& holders)
{
    std::string text;
    for (const PortHolder& holder : holders) {
        if (!text.empty())
            text += ", ";
        const std::string program = holder.program.empty()
            ? core::translate("OpenFailure", "a program") : holder.program;
        text += core::fill(core::translate("OpenFailure", "%1 (process %2)"),
                           {program, std::to_string(holder.pid)});
    }
    return text;
}

// This follows the same choice as the command line's one-line fix, but in translated, multi-line
// form.
std::string permissionAdvice(const OpenFailureFacts& facts)
{
    const std::string& group = facts.group;
    switch (PermissionFixOf(facts)) {
    case PermissionFix::LogInAgain:
        return core::fill(core::translate("OpenFailure",
                                          "You were added to the group %1 after you logged in:\r\n"
                                          "log out and log in again.\r\n"),
                          {group});
    case PermissionFix::JoinDialout:
        return core::fill(core::translate("OpenFailure",
                                          "To allow it, add yourself to the group dialout:\r\n"
                                          "    sudo adduser %1 dialout\r\n"
                                          "then log out and log in again.\r\n"),
                          {facts.userName});
    case PermissionFix::AskAdministrator:
        break;
    }
    if (!group.empty())
        return core::fill(core::translate("OpenFailure", "Ask the administrator for read and "
                                          "write access to it (group %1).\r\n"),
                          {group});
    return core::translate("OpenFailure",
                           "Ask the administrator for read and write access to it.\r\n");
}

// The port as a sentence names it: its COM name, or "The port" for a device path given as
// the port. Each cause's sentence has its own words around it ("%1 is %2, which ...").
struct Subject {
    std::string name;     // "COM2" or "The port"
    std::string another;  // the fix of a wrong device
    std::string serial;   // the fix of a device that is no serial port
};

Subject subjectOf(const OpenFailureFacts& facts)
{
    // A device path gets the general subject and fixes that name another device; a COM name gets
    // fixes that point to the Properties page.
    if (ComPort::fromText(facts.portName).isDevicePath())
        return {core::translate("OpenFailure", "The port"),
                core::translate("OpenFailure", "name another device"),
                core::translate("OpenFailure", "Name a serial device instead.\r\n")};
    const std::string& com = facts.portName;
    return {com,
            core::fill(core::translate("OpenFailure",
                                       "assign another device to %1 on the Properties page"),
                       {com}),
            core::fill(core::translate("OpenFailure",
                                       "Assign a serial device to %1 on the Properties page.\r\n"),
                       {com})};
}

// One sentence about the port's device: "%1 is %2, which ..." with the port and its device.
std::string aboutDevice(const OpenFailureFacts& facts, const char* pattern,
                        std::string_view more = {})
{
    // The patterns reach this function untranslated, marked by QT_TRANSLATE_NOOP at each caller,
    // and are translated here under the same context. %3 gets more, which is empty for sentences
    // without it.
    return core::fill(core::translate("OpenFailure", pattern),
                      {subjectOf(facts).name, facts.devicePath, more});
}

// The cause and its fix, for the causes with words of their own; empty for the others.
std::string knownCause(const OpenFailureFacts& facts)
{
    const std::string& com = facts.portName;
    const Subject subject = subjectOf(facts);
    const std::string tryAgain = core::translate("OpenFailure",
                                                 "Close that program and try again.\r\n");
    switch (facts.failure.cause) {
    // This sentence names only the COM name, because an unmapped port has no device path.
    case PortError::Unmapped:
        return core::fill(core::translate("OpenFailure",
                                          "%1 stands for no device: no serial device is present "
                                          "for it.\r\nPlug the adapter in, or assign a device "
                                          "to %1 on the Properties page.\r\n"),
                          {com});
    case PortError::NotPresent:
    case PortError::DeviceGone:
        return aboutDevice(facts, QT_TRANSLATE_NOOP("OpenFailure",
                                                    "%1 is %2, which is not present.\r\n"))
            + core::fill(core::translate("OpenFailure", "Plug the adapter in, or %1.\r\n"),
                         {subject.another});
    case PortError::Busy:
        // With no known holders, no programs can be named.
        if (facts.failure.holders.empty())
            return aboutDevice(facts, QT_TRANSLATE_NOOP("OpenFailure",
                                                        "%1 is %2, which another program is "
                                                        "using.\r\n"))
                + tryAgain;
        return aboutDevice(facts,
                           QT_TRANSLATE_NOOP("OpenFailure",
                                             "%1 is %2, which is in use by %3.\r\n"),
                           holdersText(facts.failure.holders))
            + tryAgain;
    case PortError::PermissionDenied:
        return aboutDevice(facts, QT_TRANSLATE_NOOP("OpenFailure",
                                                    "%1 is %2, which you may not open "
                                                    "(permission denied).\r\n"))
            + permissionAdvice(facts);
    case PortError::NotSerialDevice:
        return aboutDevice(facts, QT_TRANSLATE_NOOP("OpenFailure",
                                                    "%1 is %2, which is not a serial "
                                                    "device.\r\n"))
            + subject.serial;
    case PortError::AlreadyOpen:
        return aboutDevice(facts, QT_TRANSLATE_NOOP("OpenFailure",
                                                    "%1 is %2, which this program has open "
                                                    "already.\r\n"));
    // Returning empty tells ExplainOpenFailure to use the general sentence with the system's
    // reason.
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
        // A description, when present, comes first, with the USB id in brackets.
        text += adapter.description.empty() ? adapter.usbId
                                            : adapter.description + " (" + adapter.usbId + ")";
    }
    return text;
}

// A port held by ModemManager is only being probed: it lets go after a while.
std::string modemManagerProbe(const OpenFailureFacts& facts)
{
    const std::vector<PortHolder>& holders = facts.failure.holders;
    const bool probing = std::any_of(holders.begin(), holders.end(), [](const PortHolder& holder) {
        // Only the exact program name "ModemManager" counts.
        return holder.program == "ModemManager";
    });
    // The note applies only to a busy port; ModemManager holding it is what makes the wait worth
    // trying.
    if (facts.failure.cause != PortError::Busy || !probing)
        return {};
    return core::translate("OpenFailure",
                           "ModemManager probes every new serial port for about 10 s after it is "
                           "plugged in.\r\nWait a moment and try again. The quorix package's udev "
                           "rule keeps it away from the common adapters "
                           "(ID_MM_DEVICE_IGNORE).\r\n");
}

std::string systemReason(const OpenFailureFacts& facts)
{
    // The system words come first, then the failure's own text, and "unknown cause" when both are
    // empty.
    if (!facts.systemWords.empty())
        return facts.systemWords;
    return facts.failure.systemText.empty() ? core::translate("OpenFailure", "unknown cause")
                                            : facts.failure.systemText;
}

}  // namespace

PermissionFix PermissionFixOf(const OpenFailureFacts& facts)
{
    const std::string& group = facts.group;
    // If the session already has the group, or the group is unknown, membership is not what is
    // missing.
    if (group.empty() || contains(facts.sessionGroups, group))
        return PermissionFix::AskAdministrator;
    // The account has the group but the current session does not. Example: group "dialout",
    // session groups [users], account groups [users, dialout] gives LogInAgain.
    if (contains(facts.accountGroups, group))
        return PermissionFix::LogInAgain;
    // Only dialout gets a self-service fix; any other group means asking the administrator.
    return group == "dialout" ? PermissionFix::JoinDialout : PermissionFix::AskAdministrator;
}

std::string ExplainOpenFailure(const OpenFailureFacts& facts)
{
    const PortFailure& failure = facts.failure;
    if (failure.cause == PortError::None)
        return {};
    // With no valid port selected, no cause is explained; the user is told to choose a port.
    if (!ComPort::fromText(facts.portName).valid())
        return core::translate("OpenFailure",
                               "No COM port is selected: choose one on the Properties page.\r\n");
    std::string text = knownCause(facts);
    // The general sentence already carries the system's reason as %3, so the system words and the
    // notes below are not added.
    if (text.empty())
        return aboutDevice(facts, QT_TRANSLATE_NOOP("OpenFailure",
                                                    "%1 is %2, which could not be opened: "
                                                    "%3.\r\n"),
                           systemReason(facts));
    if (!facts.systemWords.empty()) {
        // The error code is shown only when it is not zero.
        text += failure.systemCode != 0
            ? core::fill(core::translate("OpenFailure", "The system says: %1 (error %2).\r\n"),
                         {facts.systemWords, std::to_string(failure.systemCode)})
            : core::fill(core::translate("OpenFailure", "The system says: %1.\r\n"),
                         {facts.systemWords});
    }
    // Each non-empty note follows after a blank line, because every note already ends in CR LF.
    for (const std::string& more : {modemManagerProbe(facts), ExplainLikelyTaker(facts.takers)}) {
        if (!more.empty())
            text += "\r\n" + more;
    }
    return text;
}

std::string ExplainLikelyTaker(const TakerFacts& facts)
{
    const std::string adapters = adaptersText(facts.orphans);
    // LikelyTaker::None gives an empty string, so ExplainOpenFailure adds nothing.
    switch (LikelyTakerOf(facts)) {
    case LikelyTaker::Brltty:
        return core::fill(
            core::translate("OpenFailure",
                            "The USB serial adapter %1 is plugged in but has no serial device: "
                            "the braille display service brltty has most likely taken it.\r\n"
                            "To free it, run\r\n"
                            "    sudo systemctl mask brltty-udev.service brltty.service\r\n"
                            "then unplug the adapter and plug it in again (or remove the package "
                            "brltty).\r\n"),
            {adapters});
    case LikelyTaker::ModemManager:
        return core::fill(
            core::translate("OpenFailure",
                            "The USB serial adapter %1 is plugged in but has no serial device "
                            "yet: ModemManager probes new ports for about 10 s.\r\n"
                            "Wait a moment and try again; the quorix package's udev rule keeps "
                            "ModemManager away from the common adapters "
                            "(ID_MM_DEVICE_IGNORE).\r\n"),
            {adapters});
    case LikelyTaker::None:
        break;
    }
    return {};
}
