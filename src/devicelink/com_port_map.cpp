#include "com_port_map.h"

#include "com_port.h"
#include "serial_ports.h"
#include "settings_file.h"

#include <QByteArray>
#include <QFileInfo>

#include <set>

namespace {

QByteArray environmentMapping(int comNumber)
{
    return qgetenv(("QUORIX_COM" + std::to_string(comNumber)).c_str());
}

using SettingsText = std::optional<std::string>;

// A mapping is the text after "=" as written: a comma in a device path is part of it.
std::string explicitMapping(const SettingsText& settingsText, int comNumber)
{
    const std::string name = ComPort::fromNumber(comNumber).text();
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

}  // namespace

std::string ResolveComDevice(int comNumber)
{
    if (comNumber < 1)
        return {};
    const SettingsText settingsText = settings::ReadAll();
    std::string mapped = explicitMapping(settingsText, comNumber);
    if (!mapped.empty())
        return mapped;
    std::string native = NativeComDevice(comNumber);
    if (!native.empty())
        return native;
    // COM numbers without a mapping take, in order, the devices no mapping claims; a device
    // mapped to COM12 is COM12's alone, so it is claimed from every name up to the highest.
    std::set<std::string> claimed;
    int unmappedBefore = 0;
    for (int n = 1; n <= ComPort::MaxNumber; ++n) {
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

std::vector<int> ExplicitlyMappedComNumbers()
{
    const SettingsText settingsText = settings::ReadAll();
    std::vector<int> numbers;
    for (int n = 1; n <= ComPort::MaxNumber; ++n) {
        if (!explicitMapping(settingsText, n).empty())
            numbers.push_back(n);
    }
    return numbers;
}
