/*
 * Hands exchange records and operation conclusions to the observers in the order they were added,
 * and keeps the running operation's id so that a record made without one is stamped with it.
 * Observers are held as plain pointers; adding a null pointer or one already present changes
 * nothing.
 */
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
    ExchangeRecord made = record;
    // Only a record still marked 0 takes the running id; a record that already names its operation
    // keeps it.
    if (made.operation == 0)
        made.operation = current;  // made outside the connection, by the operation that runs
    const auto listening = observers;  // an observer may remove itself while being told
    for (auto* observer : listening)
        observer->recordExchange(made);
}

void ExchangeLog::conclude(const ExchangeConclusion& conclusion)
{
    const auto listening = observers;
    for (auto* observer : listening)
        observer->recordConclusion(conclusion);
}

std::uint64_t ExchangeLog::setCurrentOperation(std::uint64_t id)
{
    const std::uint64_t replaced = current;
    current = id;
    return replaced;
}
