#include "port_run.h"

#include "cli_text.h"
#include "com_port.h"
#include "exchange_failure_words.h"
#include "exchange_text.h"
#include "open_failure.h"
#include "open_failure_words.h"
#include "quorix_comm.h"
#include "receive_forwarder.h"
#include "shared_holder_scan.h"
#include "stop_signals.h"

#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

std::mutex stderrLock;

// The port's messages: kept for the report, and printed at once unless the command line has
// just said the same in its own words. Never waits for anyone.
class PortMessages : public MessageSink {
public:
    PortMessages(std::string name, std::vector<UserMessage>& kept)
        : portName(std::move(name)), messages(kept)
    {
    }
    // Whether the box that follows a record is told already (set anew by every record).
    void setToldAlready(bool told) { toldAlready = told; }
    MessageAnswer show(const UserMessage& message) override
    {
        if (!std::exchange(toldAlready, false))
            PrintPortMessage(portName, message);
        messages.push_back(message);
        return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }

private:
    std::string portName;
    std::vector<UserMessage>& messages;
    bool toldAlready = false;
};

// Keeps every record of the port's connection for its report and tells a failure at once.
class PortRecorder : public ExchangeObserver {
public:
    PortRecorder(PortReport& kept, PortMessages& told, const QuorixComm& connection)
        : report(kept), messages(told), comm(connection)
    {
    }
    void recordExchange(const ExchangeRecord& record) override
    {
        report.exchanges.push_back(record);
        const bool openFailed = record.outcome == ExchangeRecord::Outcome::OpenFailed;
        const OpenFailureFacts facts = openFailed ? GatherOpenFailure(comm) : OpenFailureFacts();
        const std::string words =
            openFailed ? OpenFailureWords(facts) : ExchangeFailureWords(record);
        if (!words.empty())
            PrintPortLine(report.portName, words);
        const std::string taker = TakerWords(facts.takers);
        if (!taker.empty())
            PrintPortLine(report.portName, taker);
        messages.setToldAlready(!words.empty());
    }

private:
    PortReport& report;
    PortMessages& messages;
    const QuorixComm& comm;
};

// The window's message for a COM name; a device path gets the same words and cause. The
// failure is told on standard error when it is recorded.
void openFailed(QuorixComm& comm, PortReport& report, MessageSink& messages)
{
    const int comNumber = ComPort::fromText(report.portName).number();
    if (comNumber > 0) {
        comm.ShowOpenError(comNumber - 1, OpenFailureMessage);
        return;
    }
    ExchangeRecord record;
    record.when = std::chrono::system_clock::now();
    record.portName = report.portName;
    record.devicePath = report.portName;
    record.outcome = ExchangeRecord::Outcome::OpenFailed;
    record.detail = comm.openFailure();
    comm.exchangeLog().record(record);
    messages.show(OpenFailureMessage(ComPort::fromText(report.portName), comm));
}

// Refusals bring no box in the window, so the command line says them once per port, on
// standard error like every other failure, where a script's --json does not hide them.
void tellRefusals(const PortReport& report)
{
    const OperationOutcome& outcome = report.result.outcome;
    if (outcome.refused == 0)
        return;
    PrintPortLine(report.portName,
                  "the device refused " + std::to_string(outcome.refused) + " of "
                      + std::to_string(outcome.answered)
                      + (outcome.answered == 1 ? " line" : " lines") + " (first answer \""
                      + VisibleBytes(outcome.firstRefusal) + "\")");
}

// One port from open to close, on the calling thread (which runs its own event loop).
PortReport runOnPort(const std::string& portName, const DeviceJob& job, SharedHolderScan& holders,
                     ExchangeObserver* log)
{
    PortReport report;
    report.portName = portName;
    PortMessages messages(portName, report.messages);
    QuorixComm comm(0, messages);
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
    PortRecorder recorder(report, messages, comm);
    comm.exchangeLog().addObserver(log);
    comm.exchangeLog().addObserver(&recorder);
    OperationRun run(comm, job);
    if (comm.Open()) {
        run.send();
        comm.Close();
    } else {
        openFailed(comm, report, messages);
    }
    comm.SetNotifyWindow(nullptr);
    comm.exchangeLog().removeObserver(&recorder);
    report.result = run.finish();
    comm.exchangeLog().removeObserver(log);
    report.exitCode = report.result.stopSignal != 0
                          ? ExitCode(InterruptedExitBase + report.result.stopSignal)
                          : ExitCodeOf(report.result.outcome.verdict);
    tellRefusals(report);
    return report;
}

}  // namespace

ExitCode ExitCodeOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Done: return ExitCode::Success;
    case Verdict::Refused: return ExitCode::DeviceRefused;
    case Verdict::NoAnswer:
    case Verdict::DeviceGone: return ExitCode::NoAnswer;
    case Verdict::NotOpened: return ExitCode::OpenFailed;
    case Verdict::ValuesRefused: return ExitCode::Refused;
    }
    return ExitCode::NoAnswer;
}

void PrintPortMessage(const std::string& portName, const UserMessage& message)
{
    const std::lock_guard<std::mutex> hold(stderrLock);
    // File names and device paths in it are the user's bytes: no escape sequence gets through.
    const QByteArray text = TerminalText(FromSystemText(OneLine(message.text))).toLocal8Bit();
    std::fprintf(stderr, "quorix-cli: %s%s%s: %s\n", portName.c_str(),
                 portName.empty() ? "" : ": ", message.title.c_str(), text.constData());
}

void PrintPortLine(const std::string& portName, const std::string& text)
{
    const std::lock_guard<std::mutex> hold(stderrLock);
    std::fprintf(stderr, "quorix-cli: %s: %s\n", portName.c_str(), text.c_str());
}

std::vector<PortReport> RunOnPorts(const std::vector<std::string>& portNames,
                                   const DeviceJob& job, ExchangeObserver* log)
{
    std::vector<PortReport> reports(portNames.size());
    // One look for programs holding the devices, taken once every port has its device.
    SharedHolderScan holders(portNames.size());
    // Standard threads, joined: the join makes each report visible to this thread in a way that
    // ThreadSanitizer sees too (Qt adopts each thread, so it runs its own event loop).
    std::vector<std::thread> threads;
    std::vector<std::size_t> unstarted;
    for (std::size_t i = 0; i < portNames.size(); ++i) {
        try {
            threads.emplace_back([&reports, &portNames, &job, &holders, log, i] {
                reports[i] = runOnPort(portNames[i], job, holders, log);
            });
        } catch (const std::system_error&) {
            holders.withdraw();  // not among the ports opening together
            unstarted.push_back(i);
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i : unstarted)  // no thread to be had: these run here, after the others
        reports[i] = runOnPort(portNames[i], job, holders, log);
    return reports;
}
