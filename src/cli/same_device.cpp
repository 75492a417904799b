#include "same_device.h"

#include "com_port.h"
#include "com_port_map.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What makes a device itself, whatever it is called: the device number of a device node, the
// file of anything else, or the path made canonical when nothing is there.
using Identity = std::tuple<int, unsigned long long, unsigned long long, std::string>;

std::optional<Identity> identityOf(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return Identity{0, info.st_rdev, 0, {}};
        return Identity{1, info.st_dev, info.st_ino, {}};
    }
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return Identity{2, 0, 0, error ? path : canonical.string()};
}

// The device as the message names it: where its links lead.
QString shown(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return QString::fromStdString(error ? path : canonical.string());
}

std::string deviceOf(const QString& port)
{
    const std::string name = port.toStdString();
    const int comNumber = ComPort::fromText(name).number();
    return comNumber > 0 ? ResolveComDevice(comNumber) : name;
}

}  // namespace

QString SameDeviceNamedTwice(const QStringList& ports)
{
    std::vector<std::optional<Identity>> identities;
    for (const QString& port : ports) {
        const std::string device = deviceOf(port);
        identities.push_back(identityOf(device));
        for (std::size_t earlier = 0; earlier + 1 < identities.size(); ++earlier) {
            if (!identities[earlier] || identities[earlier] != identities.back())
                continue;
            return QStringLiteral("%1 and %2 are the same device (%3): name it once")
                .arg(ports[qsizetype(earlier)], port, shown(device));
        }
    }
    return {};
}
