#pragma once

#include "config_record.h"
#include "load_save_print.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The nine keys' kinds of number: what the program itself writes for each.
enum class ValueKind {
    Decimal,  // a threshold in percent: 80.50
    Flag,     // 0 or 1
    Whole,    // the cycle and the offsets: 30, -12
};

// A key the file gives no value, or a value that is no number of its kind: number reading then
// leaves the record's member as it was, or makes 0 (or the number's beginning) of the text.
struct UnreadKey {
    std::size_t index = 0;             // in the order the keys are written
    std::optional<std::string> found;  // the value as written; nothing when the file has none
};

ValueKind KindOfKey(std::size_t index);
// Whether the value text is a number of the kind: blanks around it, and a number overflowing
// or outside the value's range still count (ranges are checked apart).
bool IsValueOfKind(ValueKind kind, std::string_view value);
// Every key of the nine, in their order, that the entries read from a file leave unread.
std::vector<UnreadKey> UnreadKeys(const LoadSavePrint::ReadEntries& entries);
// What the file holds, fit for a message: control bytes escaped, a long text cut short.
std::string ShownFound(std::string_view found);
// The key's value in the record, as the file would hold it ("0.00", "1", "-12").
std::string RecordValueText(const ConfigRecord& record, std::size_t index);
