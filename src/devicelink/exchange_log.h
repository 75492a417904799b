#pragma once

#include <chrono>
#include <string>
#include <vector>

// One exchange with the device (or the reason none took place), as observers see it.
struct ExchangeRecord {
    enum class Outcome {
        Answered,       // answer holds the line exactly as received, without its line end
        TimedOut,       // no answer within the answer time-out
        DeviceGone,     // the device hung up or the adapter was pulled
        OpenFailed,     // the port could not be opened; detail holds the cause
        ValuesRefused,  // nothing sent: the values were refused; detail holds the message
        Cancelled,      // the wait was ended by closing the window or quitting
    };

    std::chrono::system_clock::time_point when;
    std::string portName;    // "COM2", or the device path when the caller named one
    std::string devicePath;  // what the port name resolved to; empty when it resolved to nothing
    std::string sent;        // the line as sent, without CR LF; empty for OpenFailed/ValuesRefused
    Outcome outcome = Outcome::Answered;
    std::string answer;
    std::string received;    // every byte that arrived during the wait, as it came (line ends too)
    std::string detail;
    std::chrono::microseconds duration{0};  // from the write to the answer or the end of the wait
};

// Receives every record; called on the thread that runs the exchange and must not block it.
class ExchangeObserver {
public:
    virtual ~ExchangeObserver() = default;
    virtual void recordExchange(const ExchangeRecord& record) = 0;
};

// Hands each record to every observer in the order they were added. Observers are not owned and
// must be removed before they are destroyed.
class ExchangeLog {
public:
    void addObserver(ExchangeObserver* observer);
    void removeObserver(ExchangeObserver* observer);
    void record(const ExchangeRecord& record);

private:
    std::vector<ExchangeObserver*> observers;
};
