/*
 * Finds which of the nine configuration keys a file left without a usable value. Each key index
 * has a kind of number, and a value text is checked against that kind. ShownFound and
 * RecordValueText give the texts that a message about such keys shows.
 */
#include "unread_keys.h"

#include "entry_reader.h"
#include "exchange_text.h"
#include "number_scan.h"
#include "value_text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t FirstFlag = 4;
constexpr std::size_t FirstWhole = 6;
constexpr std::size_t LongestShownFound = 32;

bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

ValueKind KindOfKey(std::size_t index)
{
    // Indices 0 to 3 are thresholds, 4 and 5 are flags, and 6 and up are whole numbers.
    if (index < FirstFlag)
        return ValueKind::Decimal;
    return index < FirstWhole ? ValueKind::Flag : ValueKind::Whole;
}

bool IsValueOfKind(ValueKind kind, std::string_view value)
{
    const NumberScan scan = ScanNumber(value);
    // Anything but white space after the number makes the text no value: "12x" fails, while "12 "
    // passes.
    if (!scan.found || !std::all_of(value.begin() + scan.end, value.end(), isWhite))
        return false;
    switch (kind) {
    case ValueKind::Decimal:
        return true;
    case ValueKind::Flag:
        // Compared as numbers, so "1.0" is a flag and "2" is not.
        return scan.value == 0.0 || scan.value == 1.0;
    case ValueKind::Whole:
        // "30.0" counts as whole, but "30.5" does not.
        return std::trunc(scan.value) == scan.value;
    }
    return false;
}

std::vector<UnreadKey> UnreadKeys(const LoadSavePrint::ReadEntries& entries)
{
    std::vector<UnreadKey> unread;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) {
            unread.push_back({i, std::nullopt});
            continue;
        }
        // An entry is kept only when it has a key and a value part.
        const std::string value = SplitEntry(*entries[i]).at(1);
        if (!IsValueOfKind(KindOfKey(i), value))
            unread.push_back({i, value});
    }
    return unread;
}

std::string ShownFound(std::string_view found)
{
    if (found.size() <= LongestShownFound)
        return VisibleBytes(found);
    // A 40-byte value shows its first 32 bytes, escaped, followed by "...".
    return VisibleBytes(found.substr(0, LongestShownFound)) + "...";
}

std::string RecordValueText(const ConfigRecord& record, std::size_t index)
{
    switch (index) {
    case 0: case 1: case 2: case 3:
        return FormatThreshold(record.threshold[index]);
    case 4:
        return FormatFlag(record.errorEnabled);
    case 5:
        return FormatFlag(record.errorMemory);
    case 6:
        return FormatInteger(record.cycle);
    case 7:
        return FormatInteger(record.receiverOffset);
    // Every index past 7 gives the transmitter offset.
    default:
        return FormatInteger(record.transmitterOffset);
    }
}
