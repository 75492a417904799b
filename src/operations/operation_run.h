#pragma once

#include "operation_records.h"
#include "operation_result.h"
#include "transfer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QuorixComm;

// What one device is sent: a whole configuration (as the send button does) and/or single lines.
struct DeviceJob {
    std::optional<TransferValues> configuration;  // checked before its first line goes out
    std::vector<std::string> lines;               // after the configuration, e.g. "sc 1 5\r\n"
    // For a production record: the adapter's by-id name and serial number, read at the open.
    bool identifyAdapter = false;
    // The result in the window's words, from the operation's records; unset: as a transfer of
    // the job's lines ("9 of 9 sent").
    std::function<OperationResult(const std::vector<ExchangeRecord>&)> words;

    int expectedLines() const;
};

// One operation on a device, from its first record to its result. Every record its connection's
// log makes meanwhile is the operation's (OperationRecords), the failed open's too.
class OperationRun {
public:
    OperationRun(QuorixComm& comm, DeviceJob job);

    // Sends the job over the connection, which is open: stops where the window's transfer stops,
    // and before the next line once a stop signal has come (StopSignals).
    // A refusal of the values is shown through the connection's messages.
    void send(const ShowStatus& status = {});
    // Ends it: the outcome line in the connection's log, then the one result that the window,
    // the reports and the records read.
    OperationResult finish();

private:
    int stoppedBy() const;

    QuorixComm& comm;
    DeviceJob job;
    OperationRecords records;
    AdapterIdentity adapter;
    int stopSeen = 0;  // the stop signal seen before a line
};

// The whole operation over a connection the caller opened and closes: send, then finish.
OperationResult RunOperation(QuorixComm& comm, DeviceJob job, const ShowStatus& status = {});
