#pragma once

#include "exchange_log.h"
#include "line_assembler.h"
#include "message_sink.h"
#include "rs232.h"

#include <functional>
#include <memory>
#include <string>

class ComPort;
class QEventLoop;

// The connection to the device: 19200 8N1, answer lines, send-and-wait.
class QuorixComm : public Rs232Class {
public:
    static constexpr int WaitSteps = 200;
    static constexpr int StepMilliseconds = 5;
    // How long send-and-wait waits for an answer line before it reports a time-out: wall time,
    // taken in steps of StepMilliseconds that let the window go on.
    static constexpr int AnswerTimeoutMilliseconds = WaitSteps * StepMilliseconds;

    QuorixComm(int portIndex, MessageSink& messages);
    ~QuorixComm() override;

    void OnReceive();  // fetch the announced chunk and assemble lines (UI thread)
    // Writes the line and waits for the answer line; empty after a time-out (with its message).
    std::string SendCommand(const std::string& command);
    // Words the message of a port that did not open, from the port the user chose and the
    // connection that tried it: made above the connection, which knows only the facts.
    using OpenFailureWording = std::function<UserMessage(const ComPort& shown,
                                                         const Rs232Class& port)>;
    // Shows the open-failure message as wording words it; the failure and its cause go to the
    // exchange log first.
    void ShowOpenError(int index, const OpenFailureWording& wording);
    // Records that nothing was sent because the values were refused with this message (in
    // English; the user was shown shownMessage, when it is another).
    void recordRefusal(const std::string& message, const std::string& shownMessage = {});
    // Every exchange, open failure and refusal is reported here.
    ExchangeLog& exchangeLog() { return log; }
    // Where this connection's messages go, and those of the operations over it.
    MessageSink& messageSink() { return messages; }

    // Ends a running wait at once, without the time-out message (window closing, quit).
    void CancelWait();
    bool isWaiting() const { return waiting; }
    const std::string& lastLine() const { return lastLine_; }
    bool lineReceived() const { return lineReceived_; }

private:
    enum class WaitEnd { Line, TimedOut, DeviceGone, Cancelled, Deleted };
    WaitEnd waitForLine();
    static ExchangeRecord::Outcome outcomeOf(WaitEnd end);
    ExchangeRecord newRecord() const;

    static constexpr std::size_t MaxCapturedBytes = 1024;
    MessageSink& messages;
    std::string lastLine_;
    bool lineReceived_ = false;
    std::string captured;  // the bytes of the running exchange, for its record
    ExchangeLog log;
    LineAssembler assembler;
    bool waiting = false;
    bool cancelRequested = false;
    QEventLoop* activeLoop = nullptr;
    // Cleared by the destructor: a wait that outlives its connection checks it before touching
    // anything of it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
