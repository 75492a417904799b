#pragma once

#include "exchange_log.h"

#include <QObject>

#include <deque>

// The records of this session, for the log window; the oldest go beyond MaxRecords.
class SessionLog : public QObject, public ExchangeObserver {
    Q_OBJECT
public:
    static constexpr std::size_t MaxRecords = 10000;

    void recordExchange(const ExchangeRecord& record) override;
    const std::deque<ExchangeRecord>& records() const { return kept; }
    void clear();

signals:
    void recordAdded(const ExchangeRecord& record);  // emitted at once, on the exchange's thread
    void cleared();

private:
    std::deque<ExchangeRecord> kept;
};
