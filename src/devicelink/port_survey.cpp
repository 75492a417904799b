/*
 * Builds the port listing in two passes: one entry per COM name, each resolved to a device path,
 * then a device list that groups those names under the devices they reach. SurveyDevices takes the
 * result of SurveyComNames, matches names to devices by device identity, and attaches the holders
 * found for each device path.
 */
#include "port_survey.h"

#include "com_port.h"
#include "device_identity.h"
#include "port_holders.h"
#include "system_text.h"

#include <optional>

namespace {

ComEntry comEntry(int number)
{
    ComEntry entry;
    entry.name = QString::fromStdString(ComPort::fromNumber(number).text());
    entry.path = ResolveComDevice(number);
    entry.present = SerialDevicePresent(entry.path);
    if (entry.present)
        entry.description = FromSystemText(DeviceDescription(entry.path));
    entry.source = MappingSourceOf(number);
    entry.beyondWindowList = number > ComPort::WindowPorts;
    return entry;
}

}  // namespace

std::vector<ComEntry> SurveyComNames()
{
    std::vector<ComEntry> entries;
    for (int number = 1; number <= ComPort::WindowPorts; ++number)
        entries.push_back(comEntry(number));
    // Numbers up to WindowPorts are already listed by the first loop, so only explicit mappings
    // above it are added.
    for (int number : ExplicitlyMappedComNumbers()) {
        if (number > ComPort::WindowPorts)
            entries.push_back(comEntry(number));
    }
    return entries;
}

std::vector<DeviceEntry> SurveyDevices(const std::vector<ComEntry>& coms)
{
    std::vector<DeviceEntry> devices;
    // Kept parallel to devices: identities[i] belongs to devices[i], so the search below compares
    // them by index.
    std::vector<std::optional<DeviceIdentity>> identities;
    for (const SerialDeviceInfo& info : ListSerialDevices()) {
        devices.push_back({info, {}, {}});
        identities.push_back(DeviceIdentityOf(info.path));
    }
    for (const ComEntry& com : coms) {
        if (!com.present)
            continue;
        const std::optional<DeviceIdentity> identity = DeviceIdentityOf(com.path);
        std::size_t at = 0;
        // A COM whose identity is unknown (nullopt) never matches a listed device, so it always
        // gets an entry of its own.
        while (at < devices.size() && !(identity && identities[at] == identity))
            ++at;
        if (at == devices.size()) {
            SerialDeviceInfo info;
            info.path = com.path;
            info.description = com.description.toStdString();
            devices.push_back({info, {}, {}});
            identities.push_back(identity);
        }
        devices[at].comNames.append(com.name);
    }
    std::vector<std::string> paths;
    for (const DeviceEntry& device : devices)
        paths.push_back(device.info.path);
    const std::vector<std::vector<PortHolder>> holders = OtherHoldersOf(paths);
    // Both bounds are checked, so a shorter holders result leaves the remaining devices with no
    // holders.
    for (std::size_t index = 0; index < devices.size() && index < holders.size(); ++index)
        devices[index].holders = holders[index];
    return devices;
}
