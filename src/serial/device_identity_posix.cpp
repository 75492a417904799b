// Devices on POSIX: the device number of a device node, the file of anything else, or the path
// made canonical when nothing is there.
#include "device_identity.h"

#include <sys/stat.h>

std::optional<DeviceIdentity> DeviceIdentityOf(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return DeviceIdentity{0, info.st_rdev, 0, {}};
        return DeviceIdentity{1, info.st_dev, info.st_ino, {}};
    }
    return DeviceIdentity{2, 0, 0, CanonicalPath(path)};
}
