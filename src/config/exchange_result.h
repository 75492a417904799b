#pragma once

#include "exchange_log.h"

#include <string>
#include <vector>

// How one operation with the device ended, in a few words for a status field.
struct ExchangeResult {
    std::string text;
    bool failed = false;
};

// Collects the records a log receives from construction to destruction: one operation's.
class OperationRecords : public ExchangeObserver {
public:
    explicit OperationRecords(ExchangeLog& log);
    ~OperationRecords() override;
    OperationRecords(const OperationRecords&) = delete;
    OperationRecords& operator=(const OperationRecords&) = delete;

    void recordExchange(const ExchangeRecord& record) override;
    const std::vector<ExchangeRecord>& records() const { return collected; }

private:
    ExchangeLog& log;
    std::vector<ExchangeRecord> collected;
};

// A transfer of lineCount lines: "Sent 7/7 at 14:32:05", "Stopped at line 3: no answer",
// "Values refused"; answers other than "OK" are counted and make it a failure.
ExchangeResult TransferResult(const std::vector<ExchangeRecord>& records, int lineCount);

// One command: doneText when it was answered "OK", else what failed and why
// ("Offset receiver +3: no answer").
ExchangeResult CommandResult(const std::vector<ExchangeRecord>& records, const std::string& what,
                             const std::string& doneText);

// The port could not be opened: "COM3 could not be opened".
ExchangeResult OpenFailureResult(const std::string& portName);
