// Serial devices on Linux: UARTs among /dev/ttyS*, then USB adapters (/dev/ttyUSB*, /dev/ttyACM*).
#include "ports_linux.h"
#include "serial_device_info.h"
#include "serial_ports.h"
#include "unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace {

// Whether a node has a real UART behind it (a /dev/ttyS* node exists for every possible port).
bool hasUart(const std::string& path)
{
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return false;
    struct serial_struct info {};
    return ioctl(fd.get(), TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
}

bool uartBehind(const DeviceRoots& roots, const QString& name)
{
    if (SysfsDescribesDev(roots)) {
        // sysfs tells without opening the port (an open would raise DTR on a live line).
        QFile type(roots.sys + QStringLiteral("/class/tty/%1/type").arg(name));
        if (type.open(QIODevice::ReadOnly))
            return type.readAll().trimmed().toInt() != 0;
    }
    return hasUart((roots.dev + '/' + name).toStdString());
}

std::vector<std::string> devicesOf(const DeviceRoots& roots, const QString& prefix,
                                   bool needUart)
{
    const QString& dir = roots.dev;
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    std::vector<std::pair<int, QString>> found;
    const QStringList names = QDir(dir).entryList({prefix + '*'}, QDir::System | QDir::Files);
    for (const QString& name : names) {
        QString suffix = name.mid(prefix.size());
        if (!digits.match(suffix).hasMatch() || (needUart && !uartBehind(roots, name)))
            continue;
        found.emplace_back(suffix.toInt(), name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& entry : found)
        paths.push_back((dir + '/' + entry.second).toStdString());
    return paths;
}

}  // namespace

bool SysfsDescribesDev(const DeviceRoots& roots)
{
    return roots.dev == QLatin1String("/dev") || roots.sys != QLatin1String("/sys");
}

std::vector<std::string> SerialDeviceNodes(const DeviceRoots& roots, bool withConsoles)
{
    std::vector<std::string> all = devicesOf(roots, QStringLiteral("ttyS"), true);
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        auto more = devicesOf(roots, QString::fromLatin1(prefix), false);
        all.insert(all.end(), more.begin(), more.end());
    }
    if (!withConsoles) {
        // Commands written to the kernel's console would reach whoever reads it, not a device.
        const QStringList consoles = ActiveConsoles(roots);
        std::erase_if(all, [&](const std::string& node) {
            return consoles.contains(QFileInfo(QString::fromStdString(node)).fileName());
        });
    }
    return all;
}

std::vector<std::string> PresentSerialDevices()
{
    return SerialDeviceNodes(DeviceRoots::current(), false);
}

std::string NativeComDevice(int) { return {}; }
