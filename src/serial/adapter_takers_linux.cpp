// Adapters without a serial device, read from sysfs: a USB device with a known serial chip, or
// an interface bound to a USB serial driver, that has no tty under it or no node in /dev. The
// takers, read from the process names in /proc and the udev rules folders.
#include "adapter_takers_linux.h"

#include "ports_linux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

bool isSerialDriver(const QString& driver, const QString& interfaceFolder)
{
    static const QStringList usbSerial = {QStringLiteral("ftdi_sio"), QStringLiteral("ch341"),
                                          QStringLiteral("cp210x"), QStringLiteral("pl2303")};
    if (usbSerial.contains(driver))
        return true;
    // cdc_acm binds the data interface too; the tty hangs below the control interface only.
    return driver == QLatin1String("cdc_acm")
        && ReadSysfsText(interfaceFolder + QStringLiteral("/bInterfaceClass"))
               == QLatin1String("02");
}

// The tty names below an interface: usb-serial puts ttyUSBn/, cdc_acm puts tty/ttyACMn.
QStringList ttysBelow(const QString& interfaceFolder)
{
    QStringList names = QDir(interfaceFolder).entryList({QStringLiteral("ttyUSB*")}, QDir::Dirs);
    names += QDir(interfaceFolder + QStringLiteral("/tty"))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return names;
}

struct Interfaces {
    bool serial = false;
    bool withNode = false;
};

Interfaces interfacesOf(const QString& deviceFolder, const QString& name,
                        const DeviceRoots& roots)
{
    Interfaces found;
    const QStringList entries =
        QDir(deviceFolder).entryList({name + QStringLiteral(":*")}, QDir::Dirs);
    for (const QString& entry : entries) {
        const QString folder = deviceFolder + '/' + entry;
        const QString driver =
            QFileInfo(QFileInfo(folder + QStringLiteral("/driver")).symLinkTarget()).fileName();
        found.serial = found.serial || isSerialDriver(driver, folder);
        for (const QString& tty : ttysBelow(folder))
            found.withNode = found.withNode || QFileInfo::exists(roots.dev + '/' + tty);
    }
    return found;
}

std::vector<OrphanAdapter> orphansOf(const DeviceRoots& roots)
{
    std::vector<OrphanAdapter> orphans;
    const QDir devices(roots.sys + QStringLiteral("/bus/usb/devices"));
    const QStringList names = devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString folder = QFileInfo(devices.filePath(name)).canonicalFilePath();
        const QString vendor = ReadSysfsText(folder + QStringLiteral("/idVendor"));
        if (name.contains(u':') || vendor.isEmpty())
            continue;
        const std::string usbId =
            (vendor + ':' + ReadSysfsText(folder + QStringLiteral("/idProduct"))).toStdString();
        const Interfaces interfaces = interfacesOf(folder, name, roots);
        if (interfaces.withNode || !(interfaces.serial || IsSerialAdapterChip(usbId)))
            continue;
        const QString maker = ReadSysfsText(folder + QStringLiteral("/manufacturer"));
        const QString product = ReadSysfsText(folder + QStringLiteral("/product"));
        const QString text = product.startsWith(maker) ? product : maker + ' ' + product;
        orphans.push_back({usbId, text.trimmed().toStdString()});
    }
    return orphans;
}

QStringList commandNames(const DeviceRoots& roots)
{
    QStringList names;
    const QDir proc(roots.proc);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.isEmpty() && pid.front().isDigit())
            names.append(ReadSysfsText(proc.filePath(pid) + QStringLiteral("/comm")));
    }
    return names;
}

bool masked(const QString& path)
{
    const QFileInfo entry(path);
    return entry.symLinkTarget() == QLatin1String("/dev/null")
        || (entry.exists() && entry.size() == 0);
}

// brltty's rules start its device service for every adapter they name, unless that service or
// the rules themselves are masked (a link to /dev/null, or an empty file, of the same name in
// /etc/udev/rules.d).
bool brlttyRulesActive(const DeviceRoots& roots)
{
    const QFileInfo service(roots.etc + QStringLiteral("/systemd/system/brltty-udev.service"));
    if (service.symLinkTarget() == QLatin1String("/dev/null"))
        return false;
    const QString etcRules = roots.etc + QStringLiteral("/udev/rules.d");
    for (const QString& folder : {roots.usrLib + QStringLiteral("/udev/rules.d"), etcRules}) {
        const QStringList rules =
            QDir(folder).entryList({QStringLiteral("*brltty*.rules")}, QDir::Files | QDir::System);
        for (const QString& rule : rules) {
            if (!masked(etcRules + '/' + rule))
                return true;
        }
    }
    return false;
}

}  // namespace

bool IsSerialAdapterChip(const std::string& usbId)
{
    // The chips the package's udev rule names (70-quorix-serial-adapters.rules).
    static constexpr std::array chips = {
        "0403:6001", "0403:6010", "0403:6011", "0403:6014", "0403:6015",
        "1a86:7523", "1a86:5523", "1a86:7522", "1a86:55d4",
        "10c4:ea60", "10c4:ea63", "10c4:ea70", "10c4:ea71",
        "067b:2303", "067b:23a3", "067b:23b3", "067b:23c3", "067b:23d3", "067b:23e3", "067b:23f3",
    };
    return std::find(chips.begin(), chips.end(), usbId) != chips.end();
}

TakerFacts GatherTakerFacts(const DeviceRoots& roots)
{
    TakerFacts facts;
    facts.orphans = orphansOf(roots);
    if (facts.orphans.empty())
        return facts;  // nothing to explain: no need to read every process
    const QStringList commands = commandNames(roots);
    facts.brlttyRunning = commands.contains(QStringLiteral("brltty"));
    facts.modemManagerRunning = commands.contains(QStringLiteral("ModemManager"));
    facts.brlttyRules = brlttyRulesActive(roots);
    return facts;
}

TakerFacts GatherTakerFacts() { return GatherTakerFacts(DeviceRoots::current()); }
