/*
 * Produces the listing of the ports command. It surveys the COM names, the serial devices for
 * those names, and the facts about services that may hold adapters. From these three results it
 * builds either readable text or a JSON document, through paired functions that report the same
 * facts. The chosen form goes to standard output in the local encoding, and the command always
 * ends with Success.
 */
#include "ports_listing.h"

#include "adapter_takers.h"
#include "cli_text.h"
#include "open_failure_words.h"
#include "port_survey.h"
#include "standard_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text phrase for what gave a COM name its device; an environment mapping of "COM9" reads "set by
// QUORIX_COM9".
QString sourceText(const ComEntry& com)
{
    switch (com.source) {
    case ComMappingSource::Environment:
        return QStringLiteral("set by QUORIX_") + com.name;
    case ComMappingSource::SettingsFile:
        return QStringLiteral("assigned in the settings file");
    case ComMappingSource::Automatic:
        // Automatic breaks out to the shared return below, so a value outside the enumerators also
        // reads "automatic".
        break;
    }
    return QStringLiteral("automatic");
}

// The same mapping source as a fixed camelCase token for JSON, with "automatic" as the fallback
// after the switch.
QString sourceJson(ComMappingSource source)
{
    switch (source) {
    case ComMappingSource::Environment: return QStringLiteral("environment");
    case ComMappingSource::SettingsFile: return QStringLiteral("settingsFile");
    case ComMappingSource::Automatic: break;
    }
    return QStringLiteral("automatic");
}

// "free" when nobody holds the device; otherwise e.g. "in use by minicom (process 1234), a program
// (process 99)", where "a program" stands in for an empty program name.
QString holdersText(const std::vector<PortHolder>& holders)
{
    if (holders.empty())
        return QStringLiteral("free");
    QStringList names;
    for (const PortHolder& holder : holders) {
        names.append(QStringLiteral("%1 (process %2)")
                         .arg(holder.program.empty() ? QStringLiteral("a program")
                                                   : FromSystemText(holder.program))
                         .arg(holder.pid));
    }
    return QStringLiteral("in use by ") + names.join(QStringLiteral(", "));
}

// One line per COM name, fields two blanks apart, e.g. "COM1  /dev/ttyS0  (missing)  description".
QString comLine(const ComEntry& com)
{
    const QString device = FromSystemText(com.path);
    QString line = com.name + QStringLiteral("  ")
                   + (device.isEmpty() ? QStringLiteral("(no device)") : device);
    // "(missing)" is added only when a device path is mapped but absent; a name with no path shows
    // "(no device)" and no mark.
    if (!device.isEmpty() && !com.present)
        line += QStringLiteral("  (missing)");
    if (!com.description.isEmpty())
        line += QStringLiteral("  ") + com.description;
    // COM1 to COM8 read as they always have; a higher name says what gave it its device.
    if (com.beyondWindowList)
        line += QStringLiteral("  (%1)").arg(sourceText(com));
    return line + QLatin1Char('\n');
}

// A head line of path, COM names, console mark, holders and description, followed by indented
// lines for the by-id path, the USB id with serial number, and a console note.
QString deviceLines(const DeviceEntry& device)
{
    const SerialDeviceInfo& info = device.info;
    QStringList fields{FromSystemText(info.path)};
    // Several COM names for one device are joined with commas and no blanks, so the field stays
    // one column.
    if (!device.comNames.isEmpty())
        fields.append(device.comNames.join(QLatin1Char(',')));
    if (info.console)
        fields.append(QStringLiteral("console"));
    fields.append(holdersText(device.holders));
    if (!info.description.empty())
        fields.append(FromSystemText(info.description));
    QString text = fields.join(QStringLiteral("  ")) + QLatin1Char('\n');
    if (!info.stablePath.empty())
        text += QStringLiteral("    by-id: %1\n").arg(FromSystemText(info.stablePath));
    if (!info.usbId.empty()) {
        text += QStringLiteral("    USB: %1").arg(FromSystemText(info.usbId));
        // The serial number is printed only on the USB line, so it never appears without a USB id.
        if (!info.serialNumber.empty())
            text += QStringLiteral(", serial number ") + FromSystemText(info.serialNumber);
        text += QLatin1Char('\n');
    }
    if (info.console)
        text += QStringLiteral("    the kernel's console: never numbered as a COM name\n");
    return text;
}

// Picked by the present flag alone, whatever the entry's path, in the order of the survey.
QStringList comsWithoutDevice(const std::vector<ComEntry>& coms)
{
    QStringList names;
    for (const ComEntry& com : coms) {
        if (!com.present)
            names.append(com.name);
    }
    return names;
}

// Carriage returns are removed so that the explanation's lines end like every other line of the
// listing.
QString takerText(const TakerFacts& takers)
{
    return FromSystemText(ExplainLikelyTaker(takers)).remove(QLatin1Char('\r'));
}

// The sections come in a fixed order: the COM lines, the devices present (or "none"), the COM
// names without a device, then the taker explanation when there is one.
QString listingText(const std::vector<ComEntry>& coms, const std::vector<DeviceEntry>& devices,
                    const TakerFacts& takers)
{
    QString text;
    for (const ComEntry& com : coms)
        text += comLine(com);
    text += devices.empty() ? QStringLiteral("\nSerial devices present: none\n")
                            : QStringLiteral("\nSerial devices present:\n");
    for (const DeviceEntry& device : devices)
        text += deviceLines(device);
    const QStringList missing = comsWithoutDevice(coms);
    text += QStringLiteral("\nCOM names with no device: %1\n")
                .arg(missing.isEmpty() ? QStringLiteral("none") : missing.join(u' '));
    const QString taker = takerText(takers);
    if (!taker.isEmpty())
        text += QLatin1Char('\n') + taker;
    return text;
}

// Every key is written even when its value is unknown, as an empty string, so a script always
// finds the same keys; busy is derived from whether any holder was found.
QJsonObject deviceJson(const DeviceEntry& device)
{
    const SerialDeviceInfo& info = device.info;
    QJsonArray holders;
    for (const PortHolder& holder : device.holders)
        holders.append(QJsonObject{{QStringLiteral("pid"), holder.pid},
                                   {QStringLiteral("program"), FromSystemText(holder.program)}});
    return {{QStringLiteral("path"), FromSystemText(info.path)},
            {QStringLiteral("byId"), FromSystemText(info.stablePath)},
            {QStringLiteral("description"), FromSystemText(info.description)},
            {QStringLiteral("usbId"), FromSystemText(info.usbId)},
            {QStringLiteral("serialNumber"), FromSystemText(info.serialNumber)},
            {QStringLiteral("comNames"), QJsonArray::fromStringList(device.comNames)},
            {QStringLiteral("console"), info.console},
            {QStringLiteral("busy"), !device.holders.empty()},
            {QStringLiteral("users"), holders}};  // the key scripts read since the start
}

// Null when no taker is likely. Any taker other than Brltty is reported as ModemManager.
QJsonValue takerJson(const TakerFacts& takers)
{
    const LikelyTaker taker = LikelyTakerOf(takers);
    if (taker == LikelyTaker::None)
        return QJsonValue::Null;
    QJsonArray adapters;
    for (const OrphanAdapter& adapter : takers.orphans)
        adapters.append(
            QJsonObject{{QStringLiteral("usbId"), FromSystemText(adapter.usbId)},
                        {QStringLiteral("description"), FromSystemText(adapter.description)}});
    return QJsonObject{{QStringLiteral("service"), taker == LikelyTaker::Brltty
                                                       ? QStringLiteral("brltty")
                                                       : QStringLiteral("ModemManager")},
                       {QStringLiteral("adapters"), adapters},
                       {QStringLiteral("text"), takerText(takers)}};
}

// The top-level object names the command, so a reader of mixed outputs can tell this document
// apart.
QJsonObject listingJson(const std::vector<ComEntry>& coms,
                        const std::vector<DeviceEntry>& devices, const TakerFacts& takers)
{
    QJsonArray ports;
    for (const ComEntry& com : coms)
        ports.append(QJsonObject{{QStringLiteral("port"), com.name},
                                 {QStringLiteral("device"), FromSystemText(com.path)},
                                 {QStringLiteral("present"), com.present},
                                 {QStringLiteral("description"), com.description},
                                 {QStringLiteral("mapping"), sourceJson(com.source)}});
    QJsonArray present;
    for (const DeviceEntry& device : devices)
        present.append(deviceJson(device));
    return {{QStringLiteral("command"), QStringLiteral("ports")},
            {QStringLiteral("ports"), ports},
            {QStringLiteral("devices"), present},
            {QStringLiteral("comNamesWithoutDevice"),
             QJsonArray::fromStringList(comsWithoutDevice(coms))},
            {QStringLiteral("likelyTaker"), takerJson(takers)}};
}

}  // namespace

// The three surveys run in order because SurveyDevices takes the COM entries that SurveyComNames
// returned.
ExitCode RunPorts(const CliRequest& request)
{
    const std::vector<ComEntry> coms = SurveyComNames();
    const std::vector<DeviceEntry> devices = SurveyDevices(coms);
    const TakerFacts takers = GatherTakerFacts();
    // The JSON bytes are UTF-8; they are decoded into a QString so that both forms leave through
    // the same local-encoding write.
    const QString text = request.json
        ? QString::fromUtf8(QJsonDocument(listingJson(coms, devices, takers)).toJson())
        : listingText(coms, devices, takers);
    WriteOut(text.toLocal8Bit());
    return ExitCode::Success;
}
