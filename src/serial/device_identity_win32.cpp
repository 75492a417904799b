// Devices on Windows: a COM port by its number, whether named "COM3" or "\\.\com3"; anything
// else by its canonical path, in any case.
#include "device_identity.h"

#include "com_port.h"

#include <algorithm>
#include <cctype>

std::optional<DeviceIdentity> DeviceIdentityOf(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    const std::string prefix = "\\\\.\\";
    const bool prefixed = path.compare(0, prefix.size(), prefix) == 0;
    const std::string name = prefixed ? path.substr(prefix.size()) : path;
    if (const int number = ComPort::fromText(name).number())
        return DeviceIdentity{0, (unsigned long long)number, 0, {}};
    std::string canonical = CanonicalPath(path);
    std::transform(canonical.begin(), canonical.end(), canonical.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return DeviceIdentity{2, 0, 0, canonical};
}
