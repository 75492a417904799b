/*
 * Writes or clears one COMn key in the settings file's [Ports] group. Numbers below 1 are refused
 * with a translated message, and the write is skipped when the stored value already matches.
 */
#include "port_assignment.h"

#include "shown_text.h"

#include "com_port.h"
#include "settings_file.h"

#include <optional>

ini::FileResult AssignComDevice(int comNumber, const std::string& devicePath)
{
    if (comNumber < 1)
        return {false,
                core::fill(core::translate("PortAssignment", "There is no COM%1."),
                           {std::to_string(comNumber)}),
                {}};
    const std::string key = ComPort::fromNumber(comNumber).text();
    const auto text = settings::ReadAll();
    const auto current = settings::Value(text, "Ports", key);
    // With an empty path, no change is needed when the key is missing; otherwise, none is needed
    // when the stored path is equal.
    if (devicePath.empty() ? !current : current == devicePath)
        return {};  // nothing to change: the file is left alone
    return settings::Write("Ports", key,
                           devicePath.empty() ? std::nullopt
                                              : std::optional<std::string>(devicePath));
}
