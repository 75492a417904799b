#include "opened_values.h"

#include "load_save_print.h"
#include "value_text.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cctype>
#include <cstddef>

namespace {

bool beginsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(prefix[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

// The specified text, and below it why the file could not be read when that is known.
UserMessage cannotOpen(const std::string& name, const std::string& reason)
{
    UserMessage message;
    message.icon = MessageIcon::Information;
    message.buttons = MessageButtons::YesNo;
    message.title = "Info";
    message.text = "Can't open \"" + name + "\"!";
    if (!reason.empty())
        message.text += "\r\n\r\n" + reason;
    return message;
}

}  // namespace

std::string ConfigFileName(const std::string& chosenName)
{
    QString name = QString::fromStdString(chosenName);
    if (!QFileInfo(name).fileName().contains(u'.'))
        name += QStringLiteral(".qxc");
    return QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath()).toStdString();
}

OpenedFile OpenConfigFile(const std::string& chosenName, const ConfigRecord& before)
{
    OpenedFile opened;
    opened.record = before;
    opened.name = ConfigFileName(chosenName);
    const QFileInfo info(QString::fromStdString(opened.name));
    // A folder, a pipe or a device is no configuration file either (reading a pipe would hang).
    if (!info.isFile() || !info.isReadable()) {
        opened.refusal = cannotOpen(opened.name, {});
        return opened;
    }
    const ini::FileResult read = LoadSavePrint::Load(opened.name, opened.record);
    if (!read) {
        opened.refusal = cannotOpen(opened.name, read.reason);
        opened.record = before;
    }
    return opened;
}

const std::vector<std::string>& CycleEntries()
{
    static const std::vector<std::string> entries{"-",  "5",  "10", "15", "20", "25", "30",
                                                  "35", "40", "45", "50", "55", "60", "90"};
    return entries;
}

int MatchCycleEntry(std::string_view text)
{
    const std::vector<std::string>& entries = CycleEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (beginsWithIgnoringCase(entries[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

std::string CycleSelectionText(std::int32_t cycle)
{
    return cycle == 0 ? std::string("-") : FormatInteger(cycle);
}

TransferValues OpenedValues(const ConfigRecord& record, const TransferValues& shown)
{
    TransferValues values = shown;
    for (std::size_t i = 0; i < record.threshold.size(); ++i)
        values.thresholdText[i] = FormatThreshold(record.threshold[i]);
    values.errorEnabled = record.errorEnabled;
    values.errorMemory = record.errorMemory;
    const int entry = MatchCycleEntry(CycleSelectionText(record.cycle));
    if (entry >= 0)
        values.cycleText = CycleEntries()[static_cast<std::size_t>(entry)];
    return values;
}
