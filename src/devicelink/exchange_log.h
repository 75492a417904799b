#pragma once

#include <chrono>
#include <cstdint>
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
    std::string detail;       // in English, as files and reports say it
    std::string shownDetail;  // the same in the window's language; empty when no other
    std::chrono::microseconds duration{0};  // from the write to the answer or the end of the wait
    std::uint64_t operation = 0;  // the operation that made it (see ExchangeLog); 0 = none

    const std::string& detailShown() const { return shownDetail.empty() ? detail : shownDetail; }
};

// How an operation of one or more exchanges ended, in the words of the layer that judges it:
// one line in a log, after the operation's records.
struct ExchangeConclusion {
    std::chrono::system_clock::time_point when;
    std::string portName;
    std::string devicePath;
    std::string text;       // "outcome: done (7 of 7 lines sent)", in English for every file
    std::string shownText;  // the same in the window's language; empty when no other
    bool failed = false;  // anything but done; stands out as an answer other than "OK" does
    std::uint64_t operation = 0;

    const std::string& textShown() const { return shownText.empty() ? text : shownText; }
};

// Receives every record; called on the thread that runs the exchange and must not block it.
class ExchangeObserver {
public:
    virtual ~ExchangeObserver() = default;
    virtual void recordExchange(const ExchangeRecord& record) = 0;
    // Only the logs a person reads want the end of an operation besides its records.
    virtual void recordConclusion(const ExchangeConclusion& /*conclusion*/) {}
};

// Hands each record to every observer in the order they were added. Observers are not owned and
// must be removed before they are destroyed.
//
// It also knows which operation runs, so that a record can say who made it: a wait for an
// answer keeps the window live, and another control may record its own failure meanwhile.
class ExchangeLog {
public:
    void addObserver(ExchangeObserver* observer);
    void removeObserver(ExchangeObserver* observer);
    void record(const ExchangeRecord& record);  // one without an operation: the running one's
    void conclude(const ExchangeConclusion& conclusion);

    std::uint64_t newOperation() { return ++lastOperation; }  // never 0
    std::uint64_t currentOperation() const { return current; }
    // Makes id the running operation (0: none) and returns the one it replaces.
    std::uint64_t setCurrentOperation(std::uint64_t id);

private:
    std::vector<ExchangeObserver*> observers;
    std::uint64_t lastOperation = 0;
    std::uint64_t current = 0;
};
