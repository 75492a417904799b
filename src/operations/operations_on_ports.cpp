#include "operations_on_ports.h"

#include "com_port.h"
#include "open_failure.h"
#include "open_failure_words.h"
#include "quorix_comm.h"
#include "receive_forwarder.h"
#include "shared_holder_scan.h"

#include <QEventLoop>

#include <chrono>
#include <system_error>
#include <thread>

namespace {

// Keeps every record of the port's connection and tells its listener, with the facts of a
// failed open looked up while they are fresh.
class PortRecorder : public ExchangeObserver {
public:
    PortRecorder(PortOperation& kept, PortListener& told, const QuorixComm& connection)
        : operation(kept), listener(told), comm(connection)
    {
    }
    void recordExchange(const ExchangeRecord& record) override
    {
        operation.exchanges.push_back(record);
        const bool openFailed = record.outcome == ExchangeRecord::Outcome::OpenFailed;
        listener.recorded(record, openFailed ? GatherOpenFailure(comm) : OpenFailureFacts());
    }

private:
    PortOperation& operation;
    PortListener& listener;
    const QuorixComm& comm;
};

// The window's message for a COM name; a device path gets the same words and cause.
void openFailed(QuorixComm& comm, const std::string& portName, MessageSink& messages)
{
    const int comNumber = ComPort::fromText(portName).number();
    if (comNumber > 0) {
        comm.ShowOpenError(comNumber - 1, OpenFailureMessage);
        return;
    }
    ExchangeRecord record;
    record.when = std::chrono::system_clock::now();
    record.portName = portName;
    record.devicePath = portName;
    record.outcome = ExchangeRecord::Outcome::OpenFailed;
    record.detail = comm.openFailure();
    comm.exchangeLog().record(record);
    messages.show(OpenFailureMessage(ComPort::fromText(portName), comm));
}

// One port from open to close, on the calling thread (which runs its own event loop).
PortOperation runOnPort(std::size_t index, const std::string& portName, const DeviceJob& job,
                        SharedHolderScan& holders, ExchangeObserver* log,
                        const PortListenerMaker& makeListener)
{
    PortOperation operation;
    operation.portName = portName;
    const std::unique_ptr<PortListener> listener = makeListener(index, portName);
    QuorixComm comm(0, *listener);
    comm.SetHolderScan(&holders);
    const int comNumber = ComPort::fromText(portName).number();
    if (comNumber > 0)
        comm.SetPort(comNumber - 1);
    else
        comm.SetDevicePath(portName);
    ReceiveForwarder forwarder(comm);
    comm.SetNotifyWindow(&forwarder);
    // Qt makes the event dispatcher of a thread it adopts at its first event loop. Made now,
    // before the port's reader thread starts, its wake-up descriptor is seen by ThreadSanitizer
    // as made before the reader wakes it.
    const QEventLoop dispatcherFirst;
    PortRecorder recorder(operation, *listener, comm);
    comm.exchangeLog().addObserver(log);
    comm.exchangeLog().addObserver(&recorder);
    OperationRun run(comm, job);
    if (comm.Open()) {
        run.send();
        comm.Close();
    } else {
        openFailed(comm, portName, *listener);
    }
    comm.SetNotifyWindow(nullptr);
    comm.exchangeLog().removeObserver(&recorder);
    operation.result = run.finish();
    comm.exchangeLog().removeObserver(log);
    return operation;
}

}  // namespace

std::vector<PortOperation> RunOperationOnPorts(const std::vector<std::string>& portNames,
                                               const DeviceJob& job, ExchangeObserver* log,
                                               const PortListenerMaker& makeListener)
{
    std::vector<PortOperation> operations(portNames.size());
    // One look for programs holding the devices, taken once every port has its device.
    SharedHolderScan holders(portNames.size());
    // Standard threads, joined: the join makes each operation visible to this thread in a way
    // that ThreadSanitizer sees too (Qt adopts each thread, so it runs its own event loop).
    std::vector<std::thread> threads;
    std::vector<std::size_t> unstarted;
    for (std::size_t i = 0; i < portNames.size(); ++i) {
        try {
            threads.emplace_back([&operations, &portNames, &job, &holders, &makeListener, log, i] {
                operations[i] = runOnPort(i, portNames[i], job, holders, log, makeListener);
            });
        } catch (const std::system_error&) {
            holders.withdraw();  // not among the ports opening together
            unstarted.push_back(i);
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i : unstarted)  // no thread to be had: these run here, after the others
        operations[i] = runOnPort(i, portNames[i], job, holders, log, makeListener);
    return operations;
}
