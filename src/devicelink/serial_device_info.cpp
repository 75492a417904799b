/*
 * Describes serial device nodes from what the device folder and sysfs show, so a technician can
 * tell them apart. ListSerialDevices takes each node SerialDeviceNodes gives and fills in its
 * by-id link, its description and whether it is an active console. Each lookup first reduces a
 * path to a node name by following only links that stay inside roots.dev. That name then indexes
 * class/tty under roots.sys, whose device link is climbed to the USB device folder for maker,
 * product and serial. A missing file or link gives an empty string, so a node sysfs knows nothing
 * of is still listed, with empty fields.
 */
#include "serial_device_info.h"

#include "ports_linux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int UsbLevelsAbove = 4;  // tty -> interface -> device, with a little room

QString readTrimmed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that cannot be opened gives an empty string, which callers read as "unknown"; at most
    // 4096 bytes are read.
    return QString::fromUtf8(file.read(4096)).trimmed();
}

constexpr int MaxLinkSteps = 8;

// The name of the node a path leads to, following links only within the device folder (a
// by-id link leads to ttyUSB0; a scratch ttyUSB0 that links to a pseudo-terminal stays itself).
QString nodeName(const QString& devicePath, const DeviceRoots& roots)
{
    // The trailing slash keeps a sibling such as "/dev2/x" from passing the startsWith test for
    // "/dev".
    const QString devFolder = QFileInfo(roots.dev).absoluteFilePath() + '/';
    QFileInfo node(devicePath);
    // The step bound ends a link cycle: after MaxLinkSteps hops the name of the node reached so
    // far is used.
    for (int step = 0; step < MaxLinkSteps && node.isSymLink(); ++step) {
        const QFileInfo target(node.symLinkTarget());
        // A link leading out of the device folder is not followed, so the link's own name is kept.
        if (!target.absoluteFilePath().startsWith(devFolder))
            break;
        node = target;
    }
    return node.fileName();
}

// The USB device folder above a tty's device folder: the first that has an idVendor.
QString usbDeviceFolder(const QString& ttyName, const DeviceRoots& roots)
{
    // canonicalFilePath is empty when the device link is missing, as for a pseudo-terminal, and
    // then the loop does not run.
    QString folder =
        QFileInfo(roots.sys + QStringLiteral("/class/tty/") + ttyName + QStringLiteral("/device"))
            .canonicalFilePath();
    for (int level = 0; level < UsbLevelsAbove && !folder.isEmpty(); ++level) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor")))
            return folder;
        // Climbs one folder per level: from a tty's device folder through its interface to the USB
        // device, which is the first folder with an idVendor.
        folder = QFileInfo(folder).path();
    }
    return {};
}

QString usbDescription(const QString& folder)
{
    const QString maker = readTrimmed(folder + QStringLiteral("/manufacturer"));
    const QString product = readTrimmed(folder + QStringLiteral("/product"));
    const QString serial = readTrimmed(folder + QStringLiteral("/serial"));
    // With maker "FTDI" and product "FT232R USB UART" this gives "FTDI FT232R USB UART"; a product
    // already starting with the maker is kept as it is, and an empty maker also keeps the product
    // alone.
    QString text = product.startsWith(maker) ? product : (maker + ' ' + product).trimmed();
    if (text.isEmpty()) {
        // With neither maker nor product readable, the vendor and product ids are shown instead.
        text = QStringLiteral("USB device %1:%2")
                   .arg(readTrimmed(folder + QStringLiteral("/idVendor")),
                        readTrimmed(folder + QStringLiteral("/idProduct")));
    }
    if (!serial.isEmpty())
        text += QStringLiteral(", serial ") + serial;
    return text;
}

}  // namespace

QString DeviceDescription(const QString& devicePath, const DeviceRoots& roots)
{
    const QString name = nodeName(devicePath, roots);
    const QString usb = usbDeviceFolder(name, roots);
    // A USB adapter is described as such even when its node is named like a UART.
    if (!usb.isEmpty())
        return usbDescription(usb);
    // A ttyS node counts only when SysfsDescribesDev(roots) holds and its type attribute is
    // nonzero; a missing type reads as 0 and gives no description.
    if (name.startsWith(QLatin1String("ttyS")) && SysfsDescribesDev(roots)
        && readTrimmed(roots.sys + QStringLiteral("/class/tty/") + name + QStringLiteral("/type"))
                   .toInt()
               != 0)
        return QStringLiteral("Built-in serial port");
    return {};
}

QString StablePathOf(const QString& devicePath, const DeviceRoots& roots)
{
    // A path that does not resolve gives no stable path, and the by-id folder is not searched.
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    if (target.isEmpty())
        return {};
    const QDir byId(roots.byIdFolder());
    // Entries come in name order, so when several links lead to the same node the first by name is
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
    // The attribute is space-separated, so "tty0 ttyS0" gives two names; an empty file gives an
    // empty list.
    return readTrimmed(roots.sys + QStringLiteral("/class/tty/console/active"))
        .split(' ', Qt::SkipEmptyParts);
}

bool IsActiveConsole(const QString& devicePath, const DeviceRoots& roots)
{
    // Compares node names, so a by-id link to a console node counts as that console.
    return ActiveConsoles(roots).contains(nodeName(devicePath, roots));
}

std::vector<SerialDeviceInfo> ListSerialDevices(const DeviceRoots& roots)
{
    // The consoles are read once for the whole list rather than once per node.
    const QStringList consoles = ActiveConsoles(roots);
    std::vector<SerialDeviceInfo> devices;
    for (const std::string& node : SerialDeviceNodes(roots, true)) {
        SerialDeviceInfo info;
        info.path = QString::fromStdString(node);
        info.stablePath = StablePathOf(info.path, roots);
        info.description = DeviceDescription(info.path, roots);
        info.console = consoles.contains(nodeName(info.path, roots));
        devices.push_back(info);
    }
    return devices;
}
