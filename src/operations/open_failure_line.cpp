/*
 * Builds the one-line English explanations the command line prints when a port cannot be opened,
 * or when a USB serial adapter has no device. OpenFailureWords chooses cause words and a fix from
 * the failure's cause. It puts the device path in front when the port was a COM name, and it adds
 * the system's own words inside the brackets. The helpers phrase fixes by where the COM mapping
 * came from, and they show the settings file with the home folder as "~". TakerWords names the
 * orphan adapters and the program that most likely holds them.
 */
#include "open_failure_words.h"

#include "com_port.h"
#include "com_port_map.h"
#include "exchange_text.h"
#include "serial_ports.h"
#include "settings_file.h"

#include <QDir>
#include <QFile>

namespace {

// A device as a person types it on this system: where the system names COM ports itself, its
// own name for one ("\\.\COM10"); elsewhere the common USB adapter.
std::string exampleDevice()
{
    const std::string native = NativeComDevice(10);
    return native.empty() ? "/dev/ttyUSB0" : native;
}

// The settings file as a person types it: the home folder as "~".
std::string settingsFileShown()
{
    const std::string path = settings::FilePath();
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    // The size check stops a home of "/" from turning every path into "~", and the slash stops
    // "/home/al" from matching "/home/alex". Example: home "/home/al" and path "/home/al/x.ini"
    // give "~/x.ini".
    if (home.size() > 1 && path.starts_with(home + '/'))
        return "~" + path.substr(home.size());
    return path;
}

std::string comName(int number)
{
    return ComPort::fromNumber(number).text();
}

std::string assignFix(int number)
{
    const std::string device = exampleDevice();
    return "add " + comName(number) + "=" + device + " under [Ports] in " + settingsFileShown()
        + ", or use --port " + device;
}

// How the port comes to stand for `what` instead, wherever its device was set.
std::string otherDeviceFix(int number, const std::string& what)
{
    // A port given as a device path has no COM mapping to change.
    if (number < 1)
        return "use --port with " + what;
    // Each source names the place where the mapping has to change; Automatic falls back to
    // assigning one in the settings file.
    switch (MappingSourceOf(number)) {
    case ComMappingSource::Environment:
        return "set QUORIX_" + comName(number) + " to " + what;
    case ComMappingSource::SettingsFile:
        return "map " + comName(number) + " to " + what + " under [Ports] in "
            + settingsFileShown();
    case ComMappingSource::Automatic:
        break;
    }
    return assignFix(number);
}

std::string busyCause(const std::vector<PortHolder>& holders)
{
    if (holders.empty())
        return "in use by another program";
    std::string text = "in use by ";
    for (std::size_t i = 0; i < holders.size(); ++i) {
        const std::string& program = holders[i].program;
        // Holders are joined with " and ", and an empty program name becomes "a program". Example:
        // "in use by minicom, process 412 and a program, process 90".
        text += (i == 0 ? "" : " and ")
            + (program.empty() ? std::string("a program") : VisibleBytes(program))
            + ", process " + std::to_string(holders[i].pid);
    }
    return text;
}

std::string permissionFix(const OpenFailureFacts& facts)
{
    switch (PermissionFixOf(facts)) {
    case PermissionFix::LogInAgain:
        return "you were added to the group " + facts.group
            + " after you logged in: log out and in again";
    case PermissionFix::JoinDialout:
        return "add yourself to the group dialout: sudo adduser " + facts.userName
            + " dialout, then log out and in again";
    case PermissionFix::AskAdministrator:
        break;
    }
    // When no self-service fix applies, the group is named if it is known.
    if (!facts.group.empty())
        return "ask the administrator for read and write access; it belongs to the group "
            + facts.group;
    return "ask the administrator for read and write access to it";
}

}  // namespace

std::string OpenFailureWords(const OpenFailureFacts& facts)
{
    const int number = ComPort::fromText(facts.portName).number();
    // A COM name says which device it stood for; a device path is that device already.
    const std::string device =
        number > 0 && !facts.devicePath.empty() ? facts.devicePath + ": " : std::string();
    // Where the cause is read from a code that stands for more than one, the system's words.
    const std::string saying = facts.systemWords.empty()
        ? std::string()
        : "the system says: " + facts.systemWords
            + (facts.failure.systemCode != 0
                   ? ", error " + std::to_string(facts.failure.systemCode)
                   : std::string());
    // The fix and the system's words share one bracket, separated by "; ", and there is no bracket
    // when both are empty. Example: "permission denied (ask the administrator ...; the system
    // says: X, error 5)".
    const auto line = [&device, &saying](const std::string& cause, std::string fix) {
        if (!saying.empty())
            fix += (fix.empty() ? "" : "; ") + saying;
        return device + cause + (fix.empty() ? std::string() : " (" + fix + ")");
    };
    const PortFailure& failure = facts.failure;
    switch (failure.cause) {
    case PortError::None:
        return {};
    case PortError::Unmapped:
        return line("no device assigned", assignFix(number));
    case PortError::NotPresent:
    case PortError::DeviceGone:
        return line("not present",
                    "plug the adapter in, or " + otherDeviceFix(number, "another device"));
    case PortError::Busy:
        // Zero or one holder gives "close it"; more than one gives "close them".
        return line(busyCause(failure.holders), failure.holders.size() > 1
                                                    ? "close them and try again"
                                                    : "close it and try again");
    case PortError::PermissionDenied:
        return line("permission denied", permissionFix(facts));
    case PortError::NotSerialDevice:
        return line("not a serial device", otherDeviceFix(number, "a serial device"));
    case PortError::AlreadyOpen:
        // AlreadyOpen has no fix of its own; a bracket appears only if there are system words.
        return line("open already in this program", {});
    default:
        break;
    }
    // For causes without words of their own, the system words come first, then failure.systemText,
    // and "unknown cause" when both are empty.
    const std::string& reason = facts.systemWords.empty() ? failure.systemText
                                                          : facts.systemWords;
    return device + "cannot be opened: "
        + (reason.empty() ? std::string("unknown cause") : reason);
}

std::string TakerWords(const TakerFacts& facts)
{
    std::string adapters;
    // USB ids are joined with ", "; the result is empty when there are no orphans.
    for (const OrphanAdapter& adapter : facts.orphans)
        adapters += (adapters.empty() ? "" : ", ") + adapter.usbId;
    switch (LikelyTakerOf(facts)) {
    case LikelyTaker::Brltty:
        return "USB serial adapter " + adapters + " has no serial device: brltty has most "
               "likely taken it (sudo systemctl mask brltty-udev.service brltty.service, then "
               "plug the adapter in again; or remove the package brltty)";
    case LikelyTaker::ModemManager:
        return "USB serial adapter " + adapters + " has no serial device yet: ModemManager "
               "probes new ports for about 10 s (wait and try again)";
    case LikelyTaker::None:
        break;
    }
    return {};
}
