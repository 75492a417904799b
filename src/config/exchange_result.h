#pragma once

#include "operation_outcome.h"

#include <string>
#include <vector>

// How one operation with the device ended, for a status field: the outcome first, in a few
// words that fit the field, and the whole story for its tool tip.
struct ExchangeResult {
    std::string text;    // "7 of 7 refused · 21:09"
    std::string detail;  // "The device refused 7 of 7 lines at 21:09:27; the first answer ..."
    Verdict verdict = Verdict::Done;
    bool failed() const { return verdict != Verdict::Done; }
};

// A transfer of lineCount lines: "7 of 7 sent · 14:32", "7 of 7 refused · 14:32",
// "No answer at line 3 of 7 · 14:32", "Values refused · 14:32", "COM3 not opened · 14:32".
ExchangeResult TransferResult(const std::vector<ExchangeRecord>& records, int lineCount);

// One command line, named by what ("offset receiver +3"): doneText when it was answered "OK",
// else the outcome and what ("No answer: offset receiver +3 · 14:32").
ExchangeResult CommandResult(const std::vector<ExchangeRecord>& records, const std::string& what,
                             const std::string& doneText);

// The commands of the device pages, named and worded here so that LongestResults knows them.
ExchangeResult OffsetResult(const std::vector<ExchangeRecord>& records, bool receiver,
                            int offset);
ExchangeResult RemoveErrorsResult(const std::vector<ExchangeRecord>& records);

// The port could not be opened, now: "COM3 not opened · 14:32"; the cause goes to the detail.
ExchangeResult OpenFailureResult(const std::string& portName, const std::string& cause);

// The longest short text of every kind of result, for sizing a field that shows them whole.
std::vector<std::string> LongestResults();
