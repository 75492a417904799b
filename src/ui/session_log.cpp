/*
 * Stores each exchange and conclusion in a bounded deque, then emits its signal; once MaxRecords
 * entries are held, every new entry drops the oldest.
 */
#include "session_log.h"

void SessionLog::recordExchange(const ExchangeRecord& record)
{
    keep(record);
    emit recordAdded(record);
}

void SessionLog::recordConclusion(const ExchangeConclusion& conclusion)
{
    keep(conclusion);
    emit conclusionAdded(conclusion);
}

void SessionLog::clear()
{
    kept.clear();
    emit cleared();
}

void SessionLog::keep(SessionEntry entry)
{
    if (kept.size() >= MaxRecords)
        kept.pop_front();
    kept.push_back(std::move(entry));
}
