/*
 * Runs one job over a connection that is already open and turns what the connection's log recorded
 * meanwhile into one result. OperationRun starts capturing records when it is constructed. send
 * pushes the optional configuration and then each line, stopping at a stop signal or an empty
 * reply. finish reads the captured records, writes the concluding line to the connection's log and
 * fills the result. send must come before finish, and RunOperation calls them in that order.
 */
#include "operation_run.h"

#include "operation_conclusion.h"
#include "quorix_comm.h"
#include "stop_signals.h"

#include <utility>

int DeviceJob::expectedLines() const
{
    // A configuration counts as TransferLineCount lines ahead of the single lines; with a
    // configuration and two lines the count is TransferLineCount + 2.
    return (configuration ? TransferLineCount : 0) + static_cast<int>(lines.size());
}

OperationRun::OperationRun(QuorixComm& connection, DeviceJob operationJob)
    : comm(connection), job(std::move(operationJob)), records(connection.exchangeLog())
{
}

void OperationRun::send(const ShowStatus& status)
{
    if (job.identifyAdapter)
        adapter = AdapterOf(comm.devicePath());
    const SendLine sendLine = [this](const std::string& line) {
        // The signal is checked before each line goes out and kept, so stoppedBy reports it even
        // when no record shows it. An empty string stands for no answer, which ends send.
        stopSeen = StopSignals::received();
        return stopSeen != 0 ? std::string() : comm.SendCommand(line);
    };
    // A null status becomes a no-op, so TransferConfiguration always gets something callable.
    const ShowStatus shown = status ? status : [](const std::string&) {};
    if (job.configuration
        && TransferConfiguration(*job.configuration, comm, sendLine, comm.messageSink(), shown)
               != TransferOutcome::Completed)
        return;
    for (const std::string& line : job.lines) {
        if (sendLine(line).empty())
            return;
    }
}

// A stop signal ends a wait in the window (the program quits on it) and the command line's
// sending before its next line; a line answered after it came is not stopped by it.
int OperationRun::stoppedBy() const
{
    if (stopSeen != 0)
        return stopSeen;
    const std::vector<ExchangeRecord>& made = records.records();
    const bool waitEnded =
        !made.empty() && made.back().outcome == ExchangeRecord::Outcome::Cancelled;
    return waitEnded ? StopSignals::received() : 0;
}

OperationResult OperationRun::finish()
{
    const int stop = stoppedBy();
    const std::vector<ExchangeRecord>& made = records.records();
    ConcludeOperation(comm.exchangeLog(), made, job.expectedLines(),
                      stop != 0 ? StopSignals::name(stop) : std::string());
    // words, when set, decide how the result reads. The fields below then overwrite whatever
    // either path filled in.
    OperationResult result =
        job.words ? job.words(made) : TransferResult(made, job.expectedLines());
    result.records = made;
    result.outcome = ClassifyOperation(made, job.expectedLines());
    result.devicePath = comm.devicePath();
    result.adapter = adapter;
    result.stopSignal = stop;
    return result;
}

OperationResult RunOperation(QuorixComm& comm, DeviceJob job, const ShowStatus& status)
{
    OperationRun run(comm, std::move(job));
    run.send(status);
    return run.finish();
}
