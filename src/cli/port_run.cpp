#include "port_run.h"

#include "quorix_comm.h"
#include "receive_forwarder.h"

#include <QThread>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

std::mutex stderrLock;

// The port's messages: printed at once and kept for the report. Never waits for anyone.
class PortMessages : public MessageSink {
public:
    PortMessages(std::string name, std::vector<UserMessage>& kept)
        : portName(std::move(name)), messages(kept)
    {
    }
    MessageAnswer show(const UserMessage& message) override
    {
        PrintPortMessage(portName, message);
        messages.push_back(message);
        return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }

private:
    std::string portName;
    std::vector<UserMessage>& messages;
};

// Keeps every record of the port's connection for its report.
class PortRecorder : public ExchangeObserver {
public:
    explicit PortRecorder(PortReport& kept) : report(kept) {}
    void recordExchange(const ExchangeRecord& record) override
    {
        report.exchanges.push_back(record);
    }

private:
    PortReport& report;
};

// The window's message for a COM name (a path gets the same words), then the cause it keeps to
// the log, so that a technician on a shell learns it at once.
void openFailed(QuorixComm& comm, PortReport& report, MessageSink& messages)
{
    report.exitCode = ExitCode::OpenFailed;
    if (report.portName.starts_with('/')) {
        ExchangeRecord record;
        record.when = std::chrono::system_clock::now();
        record.portName = report.portName;
        record.devicePath = report.portName;
        record.outcome = ExchangeRecord::Outcome::OpenFailed;
        record.detail = comm.openFailure();
        comm.exchangeLog().record(record);
        messages.show({MessageIcon::Error, MessageButtons::Ok, "Quorix Error",
                       "Couldn't open " + report.portName + "."});
    } else {
        comm.ShowOpenError(std::stoi(report.portName.substr(3)) - 1);
    }
    messages.show({MessageIcon::Error, MessageButtons::Ok, "Cause", comm.openFailure()});
}

// One port from open to close, on the calling thread (which runs its own event loop).
PortReport runOnPort(const std::string& portName, const DeviceJob& job)
{
    PortReport report;
    report.portName = portName;
    PortMessages messages(portName, report.messages);
    QuorixComm comm(0, messages);
    if (portName.starts_with('/'))
        comm.SetDevicePath(portName);
    else
        comm.SetPort(std::stoi(portName.substr(3)) - 1);
    ReceiveForwarder forwarder(comm);
    comm.SetNotifyWindow(&forwarder);
    PortRecorder recorder(report);
    comm.exchangeLog().addObserver(&recorder);
    const bool opened = comm.Open();
    report.devicePath = comm.devicePath();
    if (!opened) {
        openFailed(comm, report, messages);
        comm.exchangeLog().removeObserver(&recorder);
        return report;
    }
    const SendLine send = [&](const std::string& line) {
        std::string answer = comm.SendCommand(line);
        if (answer.empty())
            report.exitCode = ExitCode::NoAnswer;
        return answer;
    };
    bool going = true;
    if (job.configuration) {
        const TransferOutcome outcome =
            TransferConfiguration(*job.configuration, send, messages, [](const std::string&) {});
        going = outcome == TransferOutcome::Completed;
    }
    for (const std::string& line : job.lines) {
        if (!going || send(line).empty())
            break;
    }
    comm.Close();
    comm.SetNotifyWindow(nullptr);
    comm.exchangeLog().removeObserver(&recorder);
    return report;
}

std::string oneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
            continue;
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

}  // namespace

void PrintPortMessage(const std::string& portName, const UserMessage& message)
{
    const std::lock_guard<std::mutex> hold(stderrLock);
    std::fprintf(stderr, "quorix-cli: %s%s%s: %s\n", portName.c_str(),
                 portName.empty() ? "" : ": ", message.title.c_str(),
                 oneLine(message.text).c_str());
}

std::vector<PortReport> RunOnPorts(const std::vector<std::string>& portNames,
                                   const DeviceJob& job)
{
    std::vector<PortReport> reports(portNames.size());
    std::vector<std::unique_ptr<QThread>> threads;
    for (std::size_t i = 0; i < portNames.size(); ++i) {
        threads.emplace_back(QThread::create(
            [&reports, &portNames, &job, i] { reports[i] = runOnPort(portNames[i], job); }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    return reports;
}
