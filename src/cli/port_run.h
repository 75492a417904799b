#pragma once

#include "exchange_log.h"
#include "exit_codes.h"
#include "message_sink.h"
#include "operation_outcome.h"
#include "transfer.h"

#include <optional>
#include <string>
#include <vector>

// What one device is sent: a whole configuration (as the send button does) and/or single lines.
struct DeviceJob {
    std::optional<TransferValues> configuration;  // checked already
    std::vector<std::string> lines;               // after the configuration, e.g. "sc 1 5\r\n"
};

// Everything that happened on one port.
struct PortReport {
    std::string portName;    // as given: "COM2" or a device path
    std::string devicePath;  // what it resolved to; empty when nothing
    std::vector<ExchangeRecord> exchanges;  // OpenFailed alone when the port did not open
    std::vector<UserMessage> messages;      // those the window would have shown in boxes
    OperationOutcome outcome;               // the exchanges, judged as the window judges them
    ExitCode exitCode = ExitCode::Success;  // follows from the outcome, or from stopSignal
    int stopSignal = 0;  // the stop signal that ended the job before its last line; 0 when none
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
