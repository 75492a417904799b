/*
 * Collects the findings that the person at the screen should read about an opened configuration
 * file, each one translated in the "FileCheck" context and filled by core::fill. The order is
 * fixed: keys left unread, then threshold refusals of the page values, decimal commas in the four
 * thresholds, a cycle not in the list, and then the receiver and transmitter offsets. Apart from
 * the refusals, each check looks only at keys the file actually gave, that is, slots of
 * file.entries that hold a value.
 */
#include "file_check.h"

#include "shown_text.h"

#include <QtGlobal>

#include "unread_keys.h"
#include "value_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The inclusive range an offset must lie in; -127 and 127 themselves pass and 128 is reported.
constexpr int LowestOffset = -127;
constexpr int HighestOffset = 127;

// Where an entry sits among those read: the keys in the order written, the four thresholds first
// by their index.
constexpr std::size_t CycleEntry = 6;
constexpr std::size_t ReceiverEntry = 7;
constexpr std::size_t TransmitterEntry = 8;

// Indexed like the threshold slots 0 to 3; QT_TRANSLATE_NOOP only marks the text, and it is
// translated where it is used.
const char* const ThresholdNames[4] = {
    QT_TRANSLATE_NOOP("FileCheck", "upper threshold of comparator 1"),
    QT_TRANSLATE_NOOP("FileCheck", "lower threshold of comparator 1"),
    QT_TRANSLATE_NOOP("FileCheck", "upper threshold of comparator 2"),
    QT_TRANSLATE_NOOP("FileCheck", "lower threshold of comparator 2")};

// The value text of an entry as written, after its first "=".
std::string_view valueText(const std::string& entry)
{
    // An entry without "=" gives an empty view; the view points into the entry, which must outlive
    // it.
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos)
        return {};
    return std::string_view(entry).substr(equals + 1);
}

// A comma in an entry separates: "Percent=55,5" reads as 55.
void addCommaFindings(const OpenedFile& file, std::vector<std::string>& findings)
{
    // Only slots 0 to 3, the thresholds, are checked for a decimal comma.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::string>& entry = file.entries[i];
        if (!entry)
            continue;
        const std::string_view written = valueText(*entry);
        const std::string hint = DecimalCommaHint(written);
        // An empty hint means the written value has no comma to explain.
        if (hint.empty())
            continue;
        findings.push_back(
            core::fill(core::translate("FileCheck",
                                       "The file gives the %1 as \"%2\", which reads as "
                                       "%3.\r\n\r\n%4"),
                       {core::translate("FileCheck", ThresholdNames[i]), written,
                        FormatThreshold(file.record.threshold[i]), hint}));
    }
}

void addCycleFinding(const OpenedFile& file, const TransferValues& values,
                     std::vector<std::string>& findings)
{
    // A cycle the file does not give is never reported, whatever value the record carries.
    if (!file.entries[CycleEntry])
        return;
    const std::string text = CycleSelectionText(file.record.cycle);
    const int entry = MatchCycleEntry(text);
    // The cycle 30 matches "30" exactly and passes. The cycle 3 gives "3", which prefix-matches
    // "30", so the "selects" wording is used. The cycle 7 matches no entry and gets the "keeps"
    // wording. In both wordings %2 is values.cycleText.
    if (entry >= 0 && CycleEntries()[static_cast<std::size_t>(entry)] == text)
        return;
    const char* const pattern =
        entry >= 0 ? QT_TRANSLATE_NOOP("FileCheck",
                                       "The file's error removal cycle of %1 seconds is not in "
                                       "the list (0 for none, 5 to 60 in steps of 5, 90): the "
                                       "list selects \"%2\".")
                   : QT_TRANSLATE_NOOP("FileCheck",
                                       "The file's error removal cycle of %1 seconds is not in "
                                       "the list (0 for none, 5 to 60 in steps of 5, 90): the "
                                       "list keeps \"%2\".");
    findings.push_back(core::fill(core::translate("FileCheck", pattern),
                                  {FormatInteger(file.record.cycle), values.cycleText}));
}

void addOffsetFinding(const OpenedFile& file, std::size_t key, const char* pattern,
                      std::int32_t value, std::vector<std::string>& findings)
{
    // Reported only when the key was given and its value lies outside -127 to 127.
    if (!file.entries[key] || (value >= LowestOffset && value <= HighestOffset))
        return;
    findings.push_back(core::fill(core::translate("FileCheck", pattern), {FormatInteger(value)}));
}

const char* kindWords(ValueKind kind)
{
    // Whole, and any kind not listed here, fall through to "no whole number".
    switch (kind) {
    case ValueKind::Decimal:
        return QT_TRANSLATE_NOOP("FileCheck", "no decimal number");
    case ValueKind::Flag:
        return QT_TRANSLATE_NOOP("FileCheck", "no flag (0 or 1)");
    case ValueKind::Whole:
        break;
    }
    return QT_TRANSLATE_NOOP("FileCheck", "no whole number");
}

}  // namespace

std::vector<std::string> UnreadKeyFindings(const OpenedFile& file)
{
    std::vector<std::string> findings;
    for (const UnreadKey& unread : UnreadKeys(file.entries)) {
        // unread.index is a key's position in the written order, so KeyPlaces gives its section
        // and key name; taken is the value the record now holds.
        const LoadSavePrint::KeyPlace& place = LoadSavePrint::KeyPlaces()[unread.index];
        const std::string taken = RecordValueText(file.record, unread.index);
        // A key missing from the file and a key whose value is not of its kind get different
        // wordings; the second one quotes what the file wrote.
        if (!unread.found) {
            findings.push_back(core::fill(
                core::translate("FileCheck",
                                "The file gives no \"%1\" in section \"%2\": it reads as %3."),
                {place.key, place.section, taken}));
            continue;
        }
        findings.push_back(core::fill(
            core::translate("FileCheck", "The file gives \"%1\" in section \"%2\" as \"%3\", "
                                         "which is %4: it reads as %5."),
            {place.key, place.section, ShownFound(*unread.found),
             core::translate("FileCheck", kindWords(KindOfKey(unread.index))), taken}));
    }
    return findings;
}

std::vector<std::string> FileFindings(const OpenedFile& file, const TransferValues& values)
{
    // The unread keys come first, then the refusals of the page values, then the checks on the
    // file's own entries.
    std::vector<std::string> findings = UnreadKeyFindings(file);
    const std::vector<std::string> refusals = ThresholdRefusals(values);
    findings.insert(findings.end(), refusals.begin(), refusals.end());
    addCommaFindings(file, findings);
    addCycleFinding(file, values, findings);
    addOffsetFinding(file, ReceiverEntry,
                     QT_TRANSLATE_NOOP("FileCheck", "The file's receiver offset of %1 lies "
                                                    "outside -127 to 127."),
                     file.record.receiverOffset, findings);
    addOffsetFinding(file, TransmitterEntry,
                     QT_TRANSLATE_NOOP("FileCheck", "The file's transmitter offset of %1 lies "
                                                    "outside -127 to 127."),
                     file.record.transmitterOffset, findings);
    return findings;
}
