/*
 * Finds two port names among those given that lead to one device. Each name is turned into a
 * device path, COM names through the COM map and anything else taken as a path. DeviceIdentityOf
 * then gives each path an identity, and the identities are compared pairwise. The message shows
 * the shared device through CanonicalPath.
 */
#include "same_device.h"

#include "com_port.h"
#include "com_port_map.h"
#include "device_identity.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The device as the message names it: where its links lead.
QString shown(const std::string& path)
{
    return QString::fromStdString(CanonicalPath(path));
}

// A name that ComPort parses to a number above zero is looked up through ResolveComDevice. Any
// other name is used as the path itself.
std::string deviceOf(const QString& port)
{
    const std::string name = port.toStdString();
    const int comNumber = ComPort::fromText(name).number();
    return comNumber > 0 ? ResolveComDevice(comNumber) : name;
}

}  // namespace

QString SameDeviceNamedTwice(const QStringList& ports)
{
    std::vector<std::optional<DeviceIdentity>> identities;
    for (const QString& port : ports) {
        const std::string device = deviceOf(port);
        identities.push_back(DeviceIdentityOf(device));
        // Each new identity is checked against all earlier ones, so the first repeat in
        // command-line order is the one reported. An earlier name with no identity never matches.
        for (std::size_t earlier = 0; earlier + 1 < identities.size(); ++earlier) {
            if (!identities[earlier] || identities[earlier] != identities.back())
                continue;
            return QStringLiteral("%1 and %2 are the same device (%3): name it once")
                .arg(ports[qsizetype(earlier)], port, shown(device));
        }
    }
    return {};
}
