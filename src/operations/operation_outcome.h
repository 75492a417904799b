#pragma once

#include "exchange_log.h"

#include <chrono>
#include <string>
#include <vector>

// How a line, or an operation of several lines, ended. The window's result field and the
// command line's report and exit status all read it from here.
enum class Verdict {
    Done,           // answered "OK"; for an operation: every line
    Refused,        // answered, but not "OK"; for an operation: every line answered, some not "OK"
    NoAnswer,       // no answer, an empty one, or the wait was ended; the rest was not sent
    DeviceGone,     // the device hung up or the adapter was pulled; the rest was not sent
    NotOpened,      // the port could not be opened; nothing was sent
    ValuesRefused,  // the values did not pass the check; nothing was sent
};

// Lower case, for reports: "done", "refused", "no answer", "device gone", "not opened",
// "values refused".
const char* VerdictName(Verdict verdict);
// The verdict in the words the window shows: the user's language (VerdictName stays English).
std::string VerdictWords(Verdict verdict);

// What one record says about its line.
Verdict LineVerdict(const ExchangeRecord& record);

// One operation's records, counted.
struct OperationOutcome {
    Verdict verdict = Verdict::NoAnswer;
    int expected = 0;  // lines the operation was to send
    int sent = 0;      // lines that went out
    int answered = 0;  // of those, answered with a line
    int refused = 0;   // of those, answered with something other than "OK"
    std::string portName;
    std::string firstRefusal;  // the first answer other than "OK"
    std::string stopReason;    // why it stopped early: "no answer", "empty answer", ...
    std::string detail;        // the open failure's cause or the refusal's message
    std::chrono::system_clock::time_point when;  // of the last record
};

// The records in the order they were made; expectedLines is how many a complete run sends.
// No records at all count as no answer with nothing sent.
OperationOutcome ClassifyOperation(const std::vector<ExchangeRecord>& records,
                                   int expectedLines);
