/*
 * Finds a port's adapter by matching its device identity against each listed serial device; the
 * first match wins, else both fields stay empty.
 */
#include "adapter_identity.h"

#include "device_identity.h"
#include "serial_ports.h"

AdapterIdentity AdapterOf(const std::string& devicePath)
{
    const std::optional<DeviceIdentity> wanted = DeviceIdentityOf(devicePath);
    if (!wanted)
        return {};
    for (const SerialDeviceInfo& device : ListSerialDevices()) {
        if (DeviceIdentityOf(device.path) == wanted)
            return {device.stablePath, device.serialNumber};
    }
    return {};
}
