/*
 * Builds a scratch copy of dev, sys, proc, etc and usr/lib below a temporary folder, and points
 * the QUORIX_*_DIR variables at those folders for as long as the object lives. Each path helper
 * maps a name below one of these roots. The add and set methods lay out plain files and symbolic
 * links the way devfs and sysfs show devices, USB adapters, processes and configuration files.
 * Each of them stops at its first failed step and returns false, leaving whatever it had already
 * made in place.
 */
#include "scratch_machine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScratchMachine::ScratchMachine()
{
    // When any root folder cannot be made, the constructor returns before setting any variable;
    // isValid only looks at the temporary folder, not at these folders.
    if (!folder.isValid() || !QDir().mkpath(dev()) || !QDir().mkpath(sys("class/tty"))
        || !QDir().mkpath(proc()) || !QDir().mkpath(etc()) || !QDir().mkpath(usrLib()))
        return;
    // QFile::encodeName gives the path in the local 8-bit encoding that environment variables use;
    // every variable is set only after all the folders exist.
    devVariable.emplace("QUORIX_DEV_DIR", QFile::encodeName(dev()));
    sysVariable.emplace("QUORIX_SYS_DIR", QFile::encodeName(sys()));
    procVariable.emplace("QUORIX_PROC_DIR", QFile::encodeName(proc()));
    etcVariable.emplace("QUORIX_ETC_DIR", QFile::encodeName(etc()));
    usrLibVariable.emplace("QUORIX_USR_LIB_DIR", QFile::encodeName(usrLib()));
}

QString ScratchMachine::dev(const QString& name) const
{
    // An empty name gives the root itself; otherwise, for example, dev("ttyUSB0") is <temporary
    // folder>/dev/ttyUSB0.
    return folder.filePath(name.isEmpty() ? QStringLiteral("dev") : QStringLiteral("dev/") + name);
}

QString ScratchMachine::sys(const QString& name) const
{
    return folder.filePath(name.isEmpty() ? QStringLiteral("sys") : QStringLiteral("sys/") + name);
}

QString ScratchMachine::proc(const QString& name) const
{
    return folder.filePath(name.isEmpty() ? QStringLiteral("proc") : "proc/" + name);
}

QString ScratchMachine::etc(const QString& name) const
{
    return folder.filePath(name.isEmpty() ? QStringLiteral("etc") : "etc/" + name);
}

QString ScratchMachine::usrLib(const QString& name) const
{
    return folder.filePath(name.isEmpty() ? QStringLiteral("usr/lib") : "usr/lib/" + name);
}

bool ScratchMachine::writeFile(const QString& path, const QByteArray& content) const
{
    // The parent folders are made first, so nested names such as "udev/rules.d/x.rules" work;
    // Truncate replaces an existing file, and success needs every byte written, which holds
    // trivially for empty content.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

bool ScratchMachine::addNode(const QString& name) const
{
    // An empty regular file takes the place of a device node.
    return writeFile(dev(name), {});
}

bool ScratchMachine::addLink(const QString& name, const QString& target) const
{
    const QString path = dev(name);
    // QFile::link makes a symbolic link and never overwrites an existing entry, so adding the same
    // name twice fails.
    return QDir().mkpath(QFileInfo(path).path()) && QFile::link(target, path);
}

bool ScratchMachine::remove(const QString& name) const
{
    return QFile::remove(dev(name));
}

bool ScratchMachine::addUsbAdapter(const QString& tty, const QString& vendorId,
                                   const QString& productId, const QString& maker,
                                   const QString& product, const QString& serial) const
{
    // As the kernel lays it out: usb device / interface / port, and the tty's device link.
    const QString usb = sys(QStringLiteral("devices/pci0000:00/usb1/1-") + tty);
    // For tty "ttyUSB0" the device folder is sys/devices/pci0000:00/usb1/1-ttyUSB0 and the port
    // folder is 1-ttyUSB0/1-1:1.0/ttyUSB0 below it.
    const QString port = usb + QStringLiteral("/1-1:1.0/") + tty;
    // idVendor and idProduct are always written, each with a trailing newline as sysfs shows it.
    bool ok = QDir().mkpath(port) && writeFile(usb + "/idVendor", vendorId.toUtf8() + '\n')
        && writeFile(usb + "/idProduct", productId.toUtf8() + '\n');
    const std::pair<const char*, QString> attributes[] = {
        {"manufacturer", maker}, {"product", product}, {"serial", serial}};
    // Because of ok && ..., nothing more is written once an earlier step has failed.
    for (const auto& [file, value] : attributes) {
        if (!value.isEmpty())
            ok = ok && writeFile(usb + '/' + file, value.toUtf8() + '\n');
    }
    const QString classEntry = sys(QStringLiteral("class/tty/") + tty);
    // The class entry's device link points at the port folder, so following it from
    // sys/class/tty/<tty> reaches the port inside the USB device's interface.
    return ok && QDir().mkpath(classEntry) && QFile::link(port, classEntry + "/device");
}

bool ScratchMachine::setUartType(const QString& tty, int type) const
{
    // For example, setUartType("ttyS0", 4) writes "4\n" to sys/class/tty/ttyS0/type, creating the
    // folder.
    return writeFile(sys(QStringLiteral("class/tty/%1/type").arg(tty)),
                     QByteArray::number(type) + '\n');
}

bool ScratchMachine::setActiveConsoles(const QByteArray& names) const
{
    // The names are written exactly as given, with a newline added.
    return writeFile(sys(QStringLiteral("class/tty/console/active")), names + '\n');
}

bool ScratchMachine::addUsbSerial(const QString& usbName, const QString& usbId,
                                  const QString& driver, const QString& tty) const
{
    // As the kernel lays it out: the device, its interface with the driver's link, below it
    // ttyUSBn/ (usb-serial) or tty/ttyACMn (cdc_acm); /sys/bus/usb/devices links to both.
    const QString device = sys(QStringLiteral("devices/pci0000:00/usb2/") + usbName);
    const QString interface = device + '/' + usbName + QStringLiteral(":1.0");
    // usbId needs exactly one colon (two parts, like "abcd:1234"); anything else fails before
    // anything is created.
    const QStringList ids = usbId.split(u':');
    // The trailing slash lets listing + usbName name the link directly.
    const QString listing = sys(QStringLiteral("bus/usb/devices/"));
    // Interface class "02" is written for cdc_acm and "ff" for any other driver, including none;
    // the two links fail when the same usbName is added twice.
    bool ok = ids.size() == 2 && QDir().mkpath(interface) && QDir().mkpath(listing)
        && writeFile(device + "/idVendor", ids[0].toUtf8() + '\n')
        && writeFile(device + "/idProduct", ids[1].toUtf8() + '\n')
        && writeFile(interface + "/bInterfaceClass",
                     driver == QLatin1String("cdc_acm") ? "02\n" : "ff\n")
        && QFile::link(device, listing + usbName)
        && QFile::link(interface, listing + usbName + QStringLiteral(":1.0"));
    // An empty driver leaves the interface with no driver link.
    if (ok && !driver.isEmpty()) {
        const QString driverFolder = sys(QStringLiteral("bus/usb/drivers/") + driver);
        ok = QDir().mkpath(driverFolder) && QFile::link(driverFolder, interface + "/driver");
    }
    // Without a tty only the sysfs part is made, and the result is returned as it stands.
    if (!ok || tty.isEmpty())
        return ok;
    // ttyACM names go below interface/tty/, others straight below the interface: "1-2" with
    // "ttyACM0" gives usb2/1-2/1-2:1.0/tty/ttyACM0, and addNode then adds an empty dev/ttyACM0.
    const QString ttyFolder = interface
        + (tty.startsWith(QLatin1String("ttyACM")) ? QStringLiteral("/tty/") : QStringLiteral("/"))
        + tty;
    return QDir().mkpath(ttyFolder) && addNode(tty);
}

bool ScratchMachine::addProcess(int pid, const QByteArray& command) const
{
    // proc/<pid>/comm holds the command followed by a newline.
    return writeFile(proc(QString::number(pid) + QStringLiteral("/comm")), command + '\n');
}

bool ScratchMachine::addEtcFile(const QString& name, const QByteArray& content) const
{
    return writeFile(etc(name), content);
}

bool ScratchMachine::addUsrLibFile(const QString& name, const QByteArray& content) const
{
    return writeFile(usrLib(name), content);
}
