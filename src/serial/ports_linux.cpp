// Serial devices on Linux: UARTs among /dev/ttyS*, then USB adapters (/dev/ttyUSB*, /dev/ttyACM*),
// described from sysfs.
#include "ports_linux.h"
#include "serial_ports.h"
#include "unique_fd_posix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace {

// Counts folders tried by usbDeviceFolder, from the tty's canonical device folder upward.
constexpr int UsbLevelsAbove = 4;  // tty -> interface -> device, with a little room
// Bounds link following, so a cycle of links still ends.
constexpr int MaxLinkSteps = 8;

// Whether a node has a real UART behind it (a /dev/ttyS* node exists for every possible port).
bool hasUart(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the port from
    // becoming this process's controlling terminal.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return false;
    struct serial_struct info {};
    // PORT_UNKNOWN is the type the driver reports when no UART answers behind the node.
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
    // The suffix must be digits only, so a bare "ttyS" with an empty suffix is skipped.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    std::vector<std::pair<int, QString>> found;
    const QStringList names = QDir(dir).entryList({prefix + '*'}, QDir::System | QDir::Files);
    for (const QString& name : names) {
        QString suffix = name.mid(prefix.size());
        if (!digits.match(suffix).hasMatch() || (needUart && !uartBehind(roots, name)))
            continue;
        found.emplace_back(suffix.toInt(), name);
    }
    // Sorting by the number puts ttyS2 before ttyS10, which name order would not.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& entry : found)
        paths.push_back((dir + '/' + entry.second).toStdString());
    return paths;
}

// The name of the node a path leads to, following links only within the device folder (a
// by-id link leads to ttyUSB0; a scratch ttyUSB0 that links to a pseudo-terminal stays itself).
QString nodeName(const QString& devicePath, const DeviceRoots& roots)
{
    const QString devFolder = QFileInfo(roots.dev).absoluteFilePath() + '/';
    QFileInfo node(devicePath);
    // Stops at the first link that leads outside the device folder, or after MaxLinkSteps, keeping
    // the last node reached.
    for (int step = 0; step < MaxLinkSteps && node.isSymLink(); ++step) {
        const QFileInfo target(node.symLinkTarget());
        if (!target.absoluteFilePath().startsWith(devFolder))
            break;
        node = target;
    }
    return node.fileName();
}

// The USB device folder above a tty's device folder: the first that has an idVendor.
QString usbDeviceFolder(const QString& ttyName, const DeviceRoots& roots)
{
    QString folder =
        QFileInfo(roots.sys + QStringLiteral("/class/tty/") + ttyName + QStringLiteral("/device"))
            .canonicalFilePath();
    // Each step moves to the parent folder and stops at the first one holding idVendor; an empty
    // canonical path, for a tty with no device link, finds nothing.
    for (int level = 0; level < UsbLevelsAbove && !folder.isEmpty(); ++level) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor")))
            return folder;
        folder = QFileInfo(folder).path();
    }
    return {};
}

QString usbDescription(const QString& folder)
{
    const QString maker = ReadSysfsText(folder + QStringLiteral("/manufacturer"));
    const QString product = ReadSysfsText(folder + QStringLiteral("/product"));
    const QString serial = ReadSysfsText(folder + QStringLiteral("/serial"));
    // A product that already begins with the maker is used alone. With maker "Acme" and product
    // "Cable" the text is "Acme Cable". An empty maker always yields the product alone.
    QString text = product.startsWith(maker) ? product : (maker + ' ' + product).trimmed();
    if (text.isEmpty()) {
        // With neither maker nor product known, the vendor and product ids name the device.
        text = QStringLiteral("USB device %1:%2")
                   .arg(ReadSysfsText(folder + QStringLiteral("/idVendor")),
                        ReadSysfsText(folder + QStringLiteral("/idProduct")));
    }
    if (!serial.isEmpty())
        text += QStringLiteral(", serial ") + serial;
    return text;
}

QString describe(const QString& devicePath, const DeviceRoots& roots)
{
    const QString name = nodeName(devicePath, roots);
    const QString usb = usbDeviceFolder(name, roots);
    if (!usb.isEmpty())
        return usbDescription(usb);
    // A ttyS node counts as built-in only where sysfs describes it and gives a non-zero UART type.
    if (name.startsWith(QLatin1String("ttyS")) && SysfsDescribesDev(roots)
        && ReadSysfsText(roots.sys + QStringLiteral("/class/tty/") + name + QStringLiteral("/type"))
                   .toInt()
               != 0)
        return QCoreApplication::translate("PortList", "Built-in serial port");
    return {};
}

}  // namespace

QString ReadSysfsText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 4096 bytes are read and trimmed; an unreadable file gives an empty string.
    return QString::fromUtf8(file.read(4096)).trimmed();
}

bool SysfsDescribesDev(const DeviceRoots& roots)
{
    // sysfs is trusted for the device folder only when that folder is the real /dev, or when sysfs
    // is also a substitute tree. A substitute device folder with the real /sys is not described by
    // it.
    return roots.dev == QLatin1String("/dev") || roots.sys != QLatin1String("/sys");
}

std::vector<std::string> SerialDeviceNodes(const DeviceRoots& roots, bool withConsoles)
{
    // The list holds ttyS nodes that have a UART, then ttyUSB and then ttyACM nodes, each group in
    // numeric order.
    std::vector<std::string> all = devicesOf(roots, QStringLiteral("ttyS"), true);
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        auto more = devicesOf(roots, QString::fromLatin1(prefix), false);
        all.insert(all.end(), more.begin(), more.end());
    }
    if (!withConsoles) {
        // Commands written to the kernel's console would reach whoever reads it, not a device.
        const QStringList consoles = ActiveConsoles(roots);
        std::erase_if(all, [&](const std::string& node) {
            // Consoles are matched by the node's file name, the form in which the active console
            // list names them.
            return consoles.contains(QFileInfo(QString::fromStdString(node)).fileName());
        });
    }
    return all;
}

QString StablePathOf(const QString& devicePath, const DeviceRoots& roots)
{
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    // A path that does not resolve has no stable path.
    if (target.isEmpty())
        return {};
    const QDir byId(roots.byIdFolder());
    // Links are taken in name order, so when several lead to the same node the first by name is
    // returned.
    const QStringList links = byId.entryList(QDir::System | QDir::Files, QDir::Name);
    for (const QString& link : links) {
        const QString path = byId.filePath(link);
        if (QFileInfo(path).canonicalFilePath() == target)
            return path;
    }
    return {};
}

QStringList ActiveConsoles(const DeviceRoots& roots)
{
    if (!SysfsDescribesDev(roots))
        return {};
    // The active file lists console names separated by spaces; an unreadable file gives an empty
    // list.
    return ReadSysfsText(roots.sys + QStringLiteral("/class/tty/console/active"))
        .split(' ', Qt::SkipEmptyParts);
}

std::vector<std::string> PresentSerialDevices()
{
    return SerialDeviceNodes(DeviceRoots::current(), false);
}

// No COM numbering exists here, so no number maps to a device.
std::string NativeComDevice(int) { return {}; }

bool SerialDevicePresent(const std::string& path)
{
    // Only existence is checked; the node need not be a serial device.
    return !path.empty() && QFileInfo::exists(QString::fromStdString(path));
}

std::string DeviceDescription(const std::string& path)
{
    return describe(QString::fromStdString(path), DeviceRoots::current()).toStdString();
}

std::vector<SerialDeviceInfo> ListSerialDevices()
{
    const DeviceRoots roots = DeviceRoots::current();
    const QStringList consoles = ActiveConsoles(roots);
    std::vector<SerialDeviceInfo> devices;
    // Consoles stay in this list and are flagged in info.console, not dropped.
    for (const std::string& node : SerialDeviceNodes(roots, true)) {
        const QString path = QString::fromStdString(node);
        SerialDeviceInfo info;
        info.path = node;
        info.stablePath = StablePathOf(path, roots).toStdString();
        info.description = describe(path, roots).toStdString();
        info.console = consoles.contains(nodeName(path, roots));
        const QString usb = usbDeviceFolder(nodeName(path, roots), roots);
        if (!usb.isEmpty()) {
            // The id reads "vendor:product" as sysfs gives the two values.
            info.usbId = (ReadSysfsText(usb + QStringLiteral("/idVendor")) + ':'
                          + ReadSysfsText(usb + QStringLiteral("/idProduct")))
                             .toStdString();
            info.serialNumber = ReadSysfsText(usb + QStringLiteral("/serial")).toStdString();
        }
        devices.push_back(info);
    }
    return devices;
}
