#include "session_log.h"

void SessionLog::recordExchange(const ExchangeRecord& record)
{
    if (kept.size() >= MaxRecords)
        kept.pop_front();
    kept.push_back(record);
    emit recordAdded(record);
}

void SessionLog::clear()
{
    kept.clear();
    emit cleared();
}
