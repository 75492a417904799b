#include "port_run.h"

#include "cli_text.h"
#include "exchange_failure_words.h"
#include "exchange_text.h"
#include "open_failure_words.h"
#include "operations_on_ports.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace {

std::mutex stderrLock;

// The port's boxes and records: the boxes kept for the report, and a failure printed at once;
// a box is not printed when the command line has just said the same in its own words. Never
// waits for anyone.
class PortTeller : public PortListener {
public:
    PortTeller(std::string name, std::vector<UserMessage>& kept)
        : portName(std::move(name)), messages(kept)
    {
    }
    void recorded(const ExchangeRecord& record, const OpenFailureFacts& facts) override
    {
        const bool openFailed = record.outcome == ExchangeRecord::Outcome::OpenFailed;
        const std::string words =
            openFailed ? OpenFailureWords(facts) : ExchangeFailureWords(record);
        if (!words.empty())
            PrintPortLine(portName, words);
        const std::string taker = TakerWords(facts.takers);
        if (!taker.empty())
            PrintPortLine(portName, taker);
        toldAlready = !words.empty();  // set anew by every record
    }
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
    std::vector<std::vector<UserMessage>> messages(portNames.size());
    const std::vector<PortOperation> operations = RunOperationOnPorts(
        portNames, job, log, [&messages](std::size_t index, const std::string& portName) {
            return std::make_unique<PortTeller>(portName, messages[index]);
        });
    std::vector<PortReport> reports;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const PortOperation& operation = operations[i];
        PortReport report{operation.portName, operation.exchanges, std::move(messages[i]),
                          operation.result};
        report.exitCode = report.result.stopSignal != 0
                              ? ExitCode(InterruptedExitBase + report.result.stopSignal)
                              : ExitCodeOf(report.result.outcome.verdict);
        tellRefusals(report);
        reports.push_back(std::move(report));
    }
    return reports;
}
