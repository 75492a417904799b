#include "com_port_map.h"

#include "serial_device_info.h"
#include "serial_port_impl.h"
#include "settings_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace {

constexpr int HighestMappedCom = 8;

QByteArray environmentMapping(int comNumber)
{
    return qgetenv(("QUORIX_COM" + std::to_string(comNumber)).c_str());
}

using SettingsText = std::optional<std::string>;

// A mapping is the text after "=" as written: a comma in a device path is part of it.
std::string explicitMapping(const SettingsText& settingsText, int comNumber)
{
    const std::string name = "COM" + std::to_string(comNumber);
    QByteArray fromEnv = environmentMapping(comNumber);
    if (!fromEnv.isEmpty())
        return fromEnv.toStdString();
    return settings::Value(settingsText, "Ports", name).value_or(std::string());
}

// The path a node finally stands for, so a symlink and its target count as one device.
std::string canonical(const std::string& path)
{
    QString resolved = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved.toStdString();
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

std::string ResolveComDevice(int comNumber)
{
    if (comNumber < 1)
        return {};
    const SettingsText settingsText = settings::ReadAll();
    std::string mapped = explicitMapping(settingsText, comNumber);
    if (!mapped.empty())
        return mapped;
    // COM numbers without a mapping take, in order, the devices no mapping claims.
    std::set<std::string> claimed;
    int unmappedBefore = 0;
    for (int n = 1; n <= std::max(comNumber, HighestMappedCom); ++n) {
        std::string path = explicitMapping(settingsText, n);
        if (!path.empty())
            claimed.insert(canonical(path));
        else if (n < comNumber)
            ++unmappedBefore;
    }
    for (const std::string& device : PresentSerialDevices()) {
        if (claimed.count(canonical(device)) != 0)
            continue;
        if (unmappedBefore-- == 0)
            return device;
    }
    return {};
}

ComMappingSource MappingSourceOf(int comNumber)
{
    if (comNumber >= 1 && !environmentMapping(comNumber).isEmpty())
        return ComMappingSource::Environment;
    if (comNumber >= 1 && !explicitMapping(settings::ReadAll(), comNumber).empty())
        return ComMappingSource::SettingsFile;
    return ComMappingSource::Automatic;
}
