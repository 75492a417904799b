/*
 * Decides which store answers a read. When a server is named, this bench's waiting records are
 * forwarded first and the server is read; this bench's own store answers when no server is named
 * or when the server fails. The reading callback runs only on a store that opened, and it can run
 * twice, so anything it captures ends up holding the second store's answer.
 */
#include "store_lookup.h"

#include "record_forwarding.h"

#include <cstdio>

namespace {

// The store is taken by value. read runs only after open succeeds, and both report through the
// same error string.
bool readFrom(RecordDatabase store, const StoreReading& read, QString& error)
{
    return store.open(error) && read(store, error);
}

}  // namespace

bool LookUpRecords(const std::optional<ServerAddress>& server, const StoreReading& read)
{
    const QString localPath = RecordDatabase::DefaultLocalPath();
    QString error;
    if (server) {
        // What this bench has not forwarded yet belongs in the server's answer.
        RecordForwarding(localPath, *server).settle(RecordForwarding::LastChance);
        if (readFrom(RecordDatabase::Server(*server), read, error))
            return true;
        std::fprintf(stderr,
                     "quorix-cli: warning: the record server could not be read: %s; the records "
                     "of this bench's own store follow\n",
                     qPrintable(error));
        // Cleared so that a failure of the local store reports only its own cause.
        error.clear();
    }
    if (readFrom(RecordDatabase::Local(localPath), read, error))
        return true;
    std::fprintf(stderr, "quorix-cli: the records could not be read: %s\n", qPrintable(error));
    return false;
}
