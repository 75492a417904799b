/*
 * Helpers for opening a configuration file. They turn a chosen name into an absolute path with a
 * default extension, and they read a file or its bytes into an OpenedFile that starts from the
 * current record. They also build the messages shown for a file that cannot be opened or holds no
 * configuration, and they map the record's cycle onto the fixed list of cycle entries.
 * OpenedValues then copies a record into the page values, keeping the shown cycle when the list
 * has no match for it.
 */
#include "opened_values.h"

#include "shown_text.h"

#include "value_text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <system_error>

namespace {

bool beginsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Comparing as unsigned char keeps std::tolower defined for bytes above 127.
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(prefix[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

std::filesystem::path absoluteName(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path made = std::filesystem::absolute(path, error);
    // If making the path absolute fails, the given path is kept; either way it is normalized, so
    // "a/./b/../c" becomes "a/c".
    return (error ? path : made).lexically_normal();
}

bool hasExtension(const std::filesystem::path& path)
{
    // Any dot in the file name counts as an extension: "plant.v2" is kept as it is, while "plant"
    // becomes "plant.qxc".
    return path.filename().string().find('.') != std::string::npos;
}

}  // namespace

std::string ConfigFileName(const std::string& chosenName)
{
    std::filesystem::path name(chosenName);
    if (!hasExtension(name))
        name += ".qxc";
    return absoluteName(name).string();
}

std::string ExistingConfigFileName(const std::string& chosenName)
{
    std::error_code error;
    const std::filesystem::path name(chosenName);
    // An existing name is opened as given, even without an extension; symlink_status also sees a
    // dangling link. A failed status counts as not existing and falls back to the default
    // extension.
    if (std::filesystem::exists(std::filesystem::symlink_status(name, error)))
        return absoluteName(name).string();
    return ConfigFileName(chosenName);
}

bool OpenedFile::holdsConfiguration() const
{
    // A file holds a configuration when at least one of the nine keys was read from it.
    return std::any_of(entries.begin(), entries.end(),
                       [](const std::optional<std::string>& entry) { return entry.has_value(); });
}

OpenedFile OpenConfigFile(const std::string& chosenName, const ConfigRecord& before)
{
    return ReadConfigFile(ConfigFileName(chosenName), before);
}

OpenedFile ReadConfigFile(const std::string& fileName, const ConfigRecord& before)
{
    OpenedFile opened;
    opened.record = before;
    opened.name = fileName;
    const ini::FileResult read = LoadSavePrint::Load(fileName, opened.record, &opened.entries);
    // On failure the record and the entries go back to their starting state, so a failed open
    // leaves nothing half read.
    if (!read) {
        opened.refusal = CannotOpenMessage(opened.name, read.reason);
        opened.record = before;
        opened.entries = {};
    }
    return opened;
}

// Bytes already in memory have no read failure; the name is only used for display.
OpenedFile ReadConfigBytes(const std::string& shownName, std::string_view bytes,
                           const ConfigRecord& before)
{
    OpenedFile opened;
    opened.record = before;
    opened.name = shownName;
    LoadSavePrint::LoadBytes(bytes, opened.record, &opened.entries);
    return opened;
}

UserMessage CannotOpenMessage(const std::string& name, const std::string& reason)
{
    UserMessage message;
    message.icon = MessageIcon::Information;
    message.buttons = MessageButtons::YesNo;
    message.title = core::translate("OpenedValues", "Info");
    message.text = core::fill(core::translate("OpenedValues", "Can't open \"%1\"!"), {name});
    // A non-empty reason follows the main text after a blank line.
    if (!reason.empty())
        message.text += "\r\n\r\n" + reason;
    return message;
}

UserMessage NoConfigurationMessage(const std::string& name)
{
    return {MessageIcon::Error, MessageButtons::Ok,
            core::translate("OpenedValues", "Quorix Error"),
            core::fill(core::translate("OpenedValues",
                                       "\"%1\" holds no Quorix configuration: no section "
                                       "\"Threshold 1 Upper\", \"Threshold 1 Lower\", "
                                       "\"Threshold 2 Upper\", \"Threshold 2 Lower\", \"Error\" "
                                       "or \"Calibration\" gives one of its keys a value."),
                       {name})};
}

const std::vector<std::string>& CycleEntries()
{
    // Fourteen entries: "-" stands for a cycle of 0, then 5 to 60 in steps of 5, then 90.
    static const std::vector<std::string> entries{"-",  "5",  "10", "15", "20", "25", "30",
                                                  "35", "40", "45", "50", "55", "60", "90"};
    return entries;
}

int MatchCycleEntry(std::string_view text)
{
    const std::vector<std::string>& entries = CycleEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The first entry that begins with the text wins, ignoring case: "3" gives index 6 ("30"),
        // "9" gives "90", and "7" or "-5" give -1.
        if (beginsWithIgnoringCase(entries[i], text))
            return static_cast<int>(i);
    }
    return -1;
}

std::string CycleSelectionText(std::int32_t cycle)
{
    // A cycle of 0 shows as "-", the list's entry for none.
    return cycle == 0 ? std::string("-") : FormatInteger(cycle);
}

TransferValues OpenedValues(const ConfigRecord& record, const TransferValues& shown)
{
    // The page values start from what is shown; only the thresholds, the two error flags and the
    // cycle are replaced, and a cycle with no list match keeps the shown text.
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
