#include "quorix_comm.h"

#include "shown_text.h"

#include "com_port.h"
#include "exchange_text.h"
#include "message_sink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <chrono>
#include <thread>
#include <utility>

namespace {

// Notices a quit request sent to the application while a wait runs.
class QuitWatcher : public QObject {
public:
    QuitWatcher()
    {
        // A wait on another thread (one per port in the command line) cannot watch the
        // application object; the quit request reaches the main thread's waits only.
        auto* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            app->installEventFilter(this);
    }
    bool quitSeen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (DataArrivedEvent::typeOf(event) == QEvent::Quit)
            quitSeen = true;
        return QObject::eventFilter(watched, event);
    }
};

// One step: pending events are handled, then at most stepMs go by unless the loop is quit
// early. Returns false when the event loop refuses to run (the application is quitting).
bool runStep(QEventLoop& loop, int stepMs)
{
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
        return true;
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(stepMs);
    return loop.exec() == 0;
}

// Milliseconds until the deadline, at most one step; 0 when it has passed.
int nextStepMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0,
                                                         QuorixComm::StepMilliseconds));
}

// The cause of a missing answer and what to do about it, in a technician's terms.
std::string explainNoAnswer(const ExchangeRecord& record, bool deviceGone)
{
    const std::string port = record.devicePath.empty() || record.devicePath == record.portName
        ? record.portName : record.portName + " (" + record.devicePath + ')';
    if (deviceGone)
        return core::fill(core::translate("QuorixComm",
                                          "The device behind %1 went away during the exchange: "
                                          "the adapter was unplugged or lost its power.\r\n"
                                          "Plug it in again, then send once more.\r\n"),
                          {port});
    return core::fill(core::translate("QuorixComm",
                                      "Nothing came back on %1 within %2 s of the line \"%3\".\r\n"
                                      "Check that the Quorix is switched on and that its cable "
                                      "is plugged in firmly at both ends, then send once more."
                                      "\r\n"),
                      {port, std::to_string(QuorixComm::AnswerTimeoutMilliseconds / 1000),
                       VisibleBytes(record.sent)});
}

}  // namespace

QuorixComm::QuorixComm(int portIndex, MessageSink& sink) : messages(sink)
{
    SetPort(portIndex);
    SetBaudRate(19200);
    SetDataBits(8);
    SetStopBits(1);
}

QuorixComm::~QuorixComm()
{
    *alive = false;
    if (activeLoop)
        activeLoop->quit();
    Close();  // before this part is gone: the reader calls DataArrived on it
}

void QuorixComm::OnReceive()
{
    char chunk[ChunkSize];
    const int count = GetReceivedCount();
    if (!FetchReceived(chunk))
        return;
    if (captured.size() < MaxCapturedBytes)
        captured.append(chunk, std::min<std::size_t>(count, MaxCapturedBytes - captured.size()));
    if (assembler.feed(chunk, count) == 0)
        return;
    lastLine_ = assembler.completedLine();
    lineReceived_ = true;
    if (activeLoop)
        activeLoop->quit();
}

std::string QuorixComm::SendCommand(const std::string& command)
{
    if (command.empty())
        return lastLine_;
    lineReceived_ = false;
    lastLine_.clear();
    captured.clear();
    ExchangeRecord record = newRecord();
    record.sent = command;
    if (record.sent.size() >= 2 && record.sent.compare(record.sent.size() - 2, 2, "\r\n") == 0)
        record.sent.resize(record.sent.size() - 2);
    const auto started = std::chrono::steady_clock::now();
    Write(command.data(), static_cast<int>(command.size()));

    auto stillAlive = alive;
    // What the wait lets run meanwhile (another control's press) is no part of this operation.
    const std::uint64_t operation = log.setCurrentOperation(0);
    const WaitEnd end = waitForLine();
    if (end == WaitEnd::Deleted)
        return {};
    log.setCurrentOperation(operation);
    record.duration = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    record.received = captured;
    record.outcome = outcomeOf(end);
    if (end == WaitEnd::Line)
        record.answer = lastLine_;
    log.record(record);  // before the message box: the log shows what the box is about
    if (!*stillAlive || end == WaitEnd::Cancelled)
        return {};
    if (end != WaitEnd::Line) {
        // The specified words stay; the second paragraph tells the cause and its fix.
        messages.show({MessageIcon::Error, MessageButtons::Ok,
                       core::translate("QuorixComm", "Quorix Timeout"),
                       core::translate("QuorixComm", "Timeout!\r\n\r\nQuorix doesn't respond "
                                                     "upon configuration data.\r\n")
                           + "\r\n" + explainNoAnswer(record, end == WaitEnd::DeviceGone)});
        if (!*stillAlive)
            return {};
        lastLine_.clear();
    }
    return lastLine_;
}

ExchangeRecord::Outcome QuorixComm::outcomeOf(WaitEnd end)
{
    switch (end) {
    case WaitEnd::Line: return ExchangeRecord::Outcome::Answered;
    case WaitEnd::DeviceGone: return ExchangeRecord::Outcome::DeviceGone;
    case WaitEnd::Cancelled:
    case WaitEnd::Deleted: return ExchangeRecord::Outcome::Cancelled;
    case WaitEnd::TimedOut: break;
    }
    return ExchangeRecord::Outcome::TimedOut;
}

ExchangeRecord QuorixComm::newRecord() const
{
    ExchangeRecord record;
    record.when = std::chrono::system_clock::now();
    record.portName = portName();
    record.devicePath = devicePath();
    record.operation = log.currentOperation();
    return record;
}

QuorixComm::WaitEnd QuorixComm::waitForLine()
{
    auto stillAlive = alive;
    QuitWatcher quit;
    const bool outermost = !waiting;
    QEventLoop* const outerLoop = activeLoop;
    if (outermost)
        cancelRequested = false;
    waiting = true;
    WaitEnd end = WaitEnd::TimedOut;
    // The time-out is wall time: on a loaded machine (or under Wine) a step can take far longer
    // than its StepMilliseconds, and counting steps stretched one second to a minute.
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(AnswerTimeoutMilliseconds);
    for (int stepMs = nextStepMs(deadline); stepMs > 0 && !lineReceived_;
         stepMs = nextStepMs(deadline)) {
        QEventLoop loop;
        activeLoop = &loop;
        const bool ran = runStep(loop, stepMs);
        if (!*stillAlive)
            return WaitEnd::Deleted;
        activeLoop = nullptr;
        if (lineReceived_)
            break;
        if (!ran || quit.quitSeen || cancelRequested || QCoreApplication::closingDown()) {
            end = WaitEnd::Cancelled;
            break;
        }
        if (deviceGone()) {
            end = WaitEnd::DeviceGone;  // no answer can come any more: no need to wait it out
            break;
        }
    }
    if (!lineReceived_ && end == WaitEnd::TimedOut && QCoreApplication::instance()) {
        // A last look: an answer that has arrived while the last step ran is no time-out.
        QCoreApplication::processEvents();
        if (!*stillAlive)
            return WaitEnd::Deleted;
    }
    if (lineReceived_ && end != WaitEnd::Cancelled)
        end = WaitEnd::Line;
    activeLoop = outerLoop;
    waiting = !outermost;
    if (outermost)
        cancelRequested = false;
    return end;
}

void QuorixComm::ShowOpenError(int index, const OpenFailureWording& wording)
{
    ExchangeRecord record = newRecord();
    const ComPort shown = ComPort::fromIndex(index);
    record.portName = shown.text();
    record.outcome = ExchangeRecord::Outcome::OpenFailed;
    record.detail = openFailureInEnglish();
    if (std::string inWords = openFailure(); inWords != record.detail)
        record.shownDetail = std::move(inWords);
    log.record(record);
    messages.show(wording(shown, *this));
}

void QuorixComm::recordRefusal(const std::string& message, const std::string& shownMessage)
{
    ExchangeRecord record = newRecord();
    record.outcome = ExchangeRecord::Outcome::ValuesRefused;
    record.detail = message;
    if (!shownMessage.empty() && shownMessage != message)
        record.shownDetail = shownMessage;
    log.record(record);
}

void QuorixComm::CancelWait()
{
    if (!waiting)
        return;
    cancelRequested = true;
    if (activeLoop)
        activeLoop->quit();
}
