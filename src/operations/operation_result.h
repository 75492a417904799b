#pragma once

#include "adapter_identity.h"
#include "operation_outcome.h"

#include <string>
#include <vector>

// How one operation with the device ended. For a status field: the outcome first, in the words
// of its verdict and short enough for the field; the clock time to add where there is room;
// the whole story, to the second, for its tool tip. For reports and records: its lines, counted,
// the port and the adapter it went through, and the stop signal that ended it early.
struct OperationResult {
    std::string text;    // "7 of 7 refused"
    std::string detail;  // "The device answered every line but refused 7 of 7 (first answer ..."
    std::string clock;   // "21:09"; empty when nothing happened
    Verdict verdict = Verdict::Done;
    bool failed() const { return verdict != Verdict::Done; }

    std::vector<ExchangeRecord> records{};  // OpenFailed alone when the port did not open
    OperationOutcome outcome{};             // the records, judged as the window judges them
    std::string devicePath{};               // what the port resolved to; empty when nothing
    AdapterIdentity adapter{};              // read when the port opened, if asked for
    int stopSignal = 0;  // the stop signal that ended it before its last line; 0 when none
};

// A transfer of lineCount lines: "7 of 7 sent", "7 of 7 refused", "No answer at line 3",
// "Device gone at line 4", "Values refused", "COM3 not opened".
OperationResult TransferResult(const std::vector<ExchangeRecord>& records, int lineCount);

// One command line, named by what ("receiver +3"): doneText when it was answered "OK",
// else the outcome and what ("Receiver +3 refused", "No answer: receiver +3").
OperationResult CommandResult(const std::vector<ExchangeRecord>& records, const std::string& what,
                             const std::string& doneText);

// The commands of the device pages, named and worded here so that LongestResults knows them.
OperationResult OffsetResult(const std::vector<ExchangeRecord>& records, bool receiver,
                            int offset);
OperationResult RemoveErrorsResult(const std::vector<ExchangeRecord>& records);

// The port could not be opened, now: "COM3 not opened"; the cause goes to the detail.
OperationResult OpenFailureResult(const std::string& portName, const std::string& cause);

// The longest text of every kind of result, for sizing a field that shows them whole.
std::vector<std::string> LongestResults();
// The texts of a transfer stopped at a line, every way it can stop: a field has room for the
// time beside them, which tells one failed transfer from the next.
std::vector<std::string> StoppedTransferResults();
