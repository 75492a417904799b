#pragma once

#include "exchange_log.h"

#include <cstdint>
#include <vector>

// One operation on a log, from construction to destruction: it runs as the log's current
// operation and collects the records made for it, and only those. A record another control makes
// while this operation waits for an answer is not its record.
class OperationRecords : public ExchangeObserver {
public:
    explicit OperationRecords(ExchangeLog& log);
    ~OperationRecords() override;
    OperationRecords(const OperationRecords&) = delete;
    OperationRecords& operator=(const OperationRecords&) = delete;

    void recordExchange(const ExchangeRecord& record) override;
    const std::vector<ExchangeRecord>& records() const { return collected; }
    std::uint64_t id() const { return operation; }

private:
    ExchangeLog& log;
    std::uint64_t operation;
    std::uint64_t outer;  // the operation that ran before, again current afterwards
    std::vector<ExchangeRecord> collected;
};
