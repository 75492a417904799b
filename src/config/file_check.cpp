#include "file_check.h"

#include "value_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr int LowestOffset = -127;
constexpr int HighestOffset = 127;

// Where an entry sits among those read: the keys in the order written, the four thresholds first
// by their index.
constexpr std::size_t CycleEntry = 6;
constexpr std::size_t ReceiverEntry = 7;
constexpr std::size_t TransmitterEntry = 8;

const char* const ThresholdNames[4] = {"upper threshold of comparator 1",
                                       "lower threshold of comparator 1",
                                       "upper threshold of comparator 2",
                                       "lower threshold of comparator 2"};

// The value text of an entry as written, after its first "=".
std::string_view valueText(const std::string& entry)
{
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos)
        return {};
    return std::string_view(entry).substr(equals + 1);
}

// A comma in an entry separates: "Percent=55,5" reads as 55.
void addCommaFindings(const OpenedFile& file, std::vector<std::string>& findings)
{
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::string>& entry = file.entries[i];
        if (!entry)
            continue;
        const std::string_view written = valueText(*entry);
        const std::string hint = DecimalCommaHint(written);
        if (hint.empty())
            continue;
        findings.push_back("The file gives the " + std::string(ThresholdNames[i]) + " as \""
                           + std::string(written) + "\", which reads as "
                           + FormatThreshold(file.record.threshold[i]) + ".\r\n\r\n" + hint);
    }
}

void addCycleFinding(const OpenedFile& file, const TransferValues& values,
                     std::vector<std::string>& findings)
{
    if (!file.entries[CycleEntry])
        return;
    const std::string text = CycleSelectionText(file.record.cycle);
    const int entry = MatchCycleEntry(text);
    if (entry >= 0 && CycleEntries()[static_cast<std::size_t>(entry)] == text)
        return;
    findings.push_back("The file's error removal cycle of " + FormatInteger(file.record.cycle)
                       + " seconds is not in the list (0 for none, 5 to 60 in steps of 5, 90): "
                       + (entry >= 0 ? "the list selects \"" : "the list keeps \"")
                       + values.cycleText + "\".");
}

void addOffsetFinding(const OpenedFile& file, std::size_t key, const char* name,
                      std::int32_t value, std::vector<std::string>& findings)
{
    if (!file.entries[key] || (value >= LowestOffset && value <= HighestOffset))
        return;
    findings.push_back("The file's " + std::string(name) + " offset of " + FormatInteger(value)
                       + " lies outside -127 to 127.");
}

}  // namespace

std::vector<std::string> FileFindings(const OpenedFile& file, const TransferValues& values)
{
    std::vector<std::string> findings = ThresholdRefusals(values);
    addCommaFindings(file, findings);
    addCycleFinding(file, values, findings);
    addOffsetFinding(file, ReceiverEntry, "receiver", file.record.receiverOffset, findings);
    addOffsetFinding(file, TransmitterEntry, "transmitter", file.record.transmitterOffset,
                     findings);
    return findings;
}
