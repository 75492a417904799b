/*
 * Keeps a command's unit records in the bench's local record database and, when a server is given,
 * forwards them from there. The database is opened lazily by ready(): first in the constructor, so
 * that a failure is reported before any unit, and again on each keep while it is still closed.
 * warn prints at most once for each UnitStore, and finish gives the forwarding a last bounded wait
 * at the command's end.
 */
#include "unit_store.h"

#include "record_entry.h"

#include <cstdio>
#include <utility>

UnitStore::UnitStore(QStringList lines, const std::optional<ServerAddress>& server)
    : values(std::move(lines)), bench(BenchName())
{
    // The result is ignored here; a failure has already been warned. Forwarding is set up even
    // when the local store did not open.
    ready();  // a store that fails is named before the first unit
    if (server)
        forwarding = std::make_unique<RecordForwarding>(RecordDatabase::DefaultLocalPath(),
                                                        *server);
}

void UnitStore::keep(const RecordContext& context, const std::vector<UnitRecord>& units)
{
    std::vector<RecordEntry> entries;
    for (const UnitRecord& unit : units)
        entries.push_back(MakeRecordEntry(context, unit, bench, values));
    // The entries are built first; while the store cannot be opened they are dropped without a
    // further word.
    if (!ready())
        return;
    QString error;
    if (!store->add(entries, error)) {
        warn(error);
        return;
    }
    // Forwarding is kicked only after a successful add, so each stored batch prompts a send.
    if (forwarding)
        forwarding->kick();
}

void UnitStore::finish()
{
    if (!forwarding)
        return;
    // This waits at most RecordForwarding::LastChance; allWent means nothing is left to warn
    // about.
    const RecordForwarding::Outcome outcome = forwarding->settle(RecordForwarding::LastChance);
    if (outcome.allWent)
        return;
    const QString cause =
        outcome.error.isEmpty()
            ? QStringLiteral("the record server did not take them within %1 s")
                  .arg(RecordForwarding::LastChance.count() / 1000)
            : outcome.error;
    // A negative waiting count means the number is unknown, so the wording drops it; 1 gives "1
    // record waits" and 3 gives "3 records wait".
    const QString count = outcome.waiting < 0 ? QStringLiteral("records wait")
                          : outcome.waiting == 1 ? QStringLiteral("1 record waits")
                              : QStringLiteral("%1 records wait").arg(outcome.waiting);
    std::fprintf(stderr,
                 "quorix-cli: warning: %s on this bench: %s (they go with the next unit, or "
                 "with quorix-cli records sync)\n",
                 qPrintable(count), qPrintable(cause));
}

bool UnitStore::ready()
{
    // store stays empty after a failed open, so the next call tries again.
    if (store)
        return true;
    RecordDatabase opened = RecordDatabase::Local(RecordDatabase::DefaultLocalPath());
    QString error;
    if (!opened.open(error)) {
        warn(error);
        return false;
    }
    store.emplace(std::move(opened));
    return true;
}

void UnitStore::warn(const QString& error)
{
    // std::exchange returns the previous flag, so only the first failure of this object prints.
    if (std::exchange(warned, true))
        return;
    std::fprintf(stderr, "quorix-cli: warning: the record store was not written: %s\n",
                 qPrintable(error));
}
