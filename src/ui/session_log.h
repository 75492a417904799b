#pragma once

#include "exchange_log.h"

#include <QObject>

#include <deque>
#include <variant>

// A line of the log window: an exchange, or the end of an operation.
using SessionEntry = std::variant<ExchangeRecord, ExchangeConclusion>;

// The records of this session and the ends of its operations, for the log window; the oldest go
// beyond MaxRecords.
class SessionLog : public QObject, public ExchangeObserver {
    Q_OBJECT
public:
    static constexpr std::size_t MaxRecords = 10000;

    void recordExchange(const ExchangeRecord& record) override;
    void recordConclusion(const ExchangeConclusion& conclusion) override;
    const std::deque<SessionEntry>& entries() const { return kept; }
    void clear();

signals:
    void recordAdded(const ExchangeRecord& record);  // emitted at once, on the exchange's thread
    void conclusionAdded(const ExchangeConclusion& conclusion);  // the same
    void cleared();

private:
    void keep(SessionEntry entry);

    std::deque<SessionEntry> kept;
};
