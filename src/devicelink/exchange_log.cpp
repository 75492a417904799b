#include "exchange_log.h"

#include <algorithm>

void ExchangeLog::addObserver(ExchangeObserver* observer)
{
    if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void ExchangeLog::removeObserver(ExchangeObserver* observer)
{
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void ExchangeLog::record(const ExchangeRecord& record)
{
    const auto current = observers;  // an observer may remove itself while being told
    for (auto* observer : current)
        observer->recordExchange(record);
}
