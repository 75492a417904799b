#pragma once

#include "exchange_log.h"
#include "exit_codes.h"
#include "message_sink.h"
#include "operation_run.h"

#include <string>
#include <vector>

// One port's operation as the command line reports it.
struct PortReport {
    std::string portName;                   // as given: "COM2" or a device path
    std::vector<ExchangeRecord> exchanges;  // every record of the port, told as it came
    std::vector<UserMessage> messages;      // those the window would have shown in boxes
    OperationResult result;                 // what the reports and the records read
    ExitCode exitCode = ExitCode::Success;  // follows from the outcome, or from the stop signal
};

// The exit status that tells a script how a port's operation ended.
ExitCode ExitCodeOf(Verdict verdict);

// Prints a message of one port to standard error the moment it is shown; safe across threads.
void PrintPortMessage(const std::string& portName, const UserMessage& message);

// Prints one line of a port in the command line's own words, as "quorix-cli: COM2: <text>".
void PrintPortLine(const std::string& portName, const std::string& text);

// Runs the job on every port at once, one thread and connection per port; the reports come back
// in the order of the ports. Once a stop signal has come (StopSignals), no port sends another
// line: each ends after the answer to the line in flight, and closes its port. A log, when
// given, is told every port's records and how its operation ended; it must take them from
// every port's thread at once.
std::vector<PortReport> RunOnPorts(const std::vector<std::string>& portNames,
                                   const DeviceJob& job, ExchangeObserver* log = nullptr);
