#pragma once

#include "exchange_log.h"
#include "message_sink.h"
#include "open_failure_facts.h"
#include "operation_run.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Told of one port's operation as it happens, on that port's own thread: the boxes the window
// would show (MessageSink) and every record of the port's connection.
class PortListener : public MessageSink {
public:
    // facts: those of the failed open for an OpenFailed record, else empty.
    virtual void recorded(const ExchangeRecord& record, const OpenFailureFacts& facts) = 0;
};

// Makes the listener of the port at index; called on that port's thread.
using PortListenerMaker =
    std::function<std::unique_ptr<PortListener>(std::size_t index, const std::string& portName)>;

// One port's operation from its open to its close.
struct PortOperation {
    std::string portName;                   // as given: "COM2" or a device path
    std::vector<ExchangeRecord> exchanges;  // every record of the port, in the order made
    OperationResult result;
};

// Runs the job on every port at once, one thread and connection per port; the operations come
// back in the order of the ports. Once a stop signal has come (StopSignals), no port sends
// another line: each ends after the answer to the line in flight, and closes its port. A log,
// when given, is told every port's records and how its operation ended; it must take them from
// every port's thread at once. A port that does not open gets the window's message for it.
std::vector<PortOperation> RunOperationOnPorts(const std::vector<std::string>& portNames,
                                               const DeviceJob& job, ExchangeObserver* log,
                                               const PortListenerMaker& makeListener);
