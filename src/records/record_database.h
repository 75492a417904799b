#pragma once

#include "record_entry.h"
#include "server_address.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QSqlError;

// Which records to read: all by default, newest first.
struct RecordFilter {
    QString unit;              // exactly this label; empty: every unit
    std::optional<QDate> since;  // from this day on (UTC)
    QString bench;
    QString outcome;           // a record's outcome word, e.g. "done"
    int limit = 0;             // 0: no limit
};

// The units of one day on one bench, by how they ended.
struct DayYield {
    QDate day;  // UTC
    QString bench;
    int done = 0;
    int refused = 0;
    int failed = 0;  // every other outcome: no answer, device gone, not opened, stopped ...
};

// What waits on the bench to be forwarded to the line's server.
struct WaitingRecords {
    int count = 0;
    QDateTime oldest;      // UTC; invalid when none waits
    QString lastError;     // the last forward's failure, in words; empty after one that worked
    QDateTime lastErrorTime;
};

// A store of records through Qt SQL: the bench's own SQLite file, or the line's PostgreSQL
// server. One connection, used by the thread that opened it only (Qt SQL's rule). The schema is
// made and versioned here: a store of a newer schema is refused and never written to. Every value
// is bound, never pasted into SQL.
class RecordDatabase {
public:
    static constexpr int SchemaVersion = 1;

    // The bench's store: records.sqlite beside the communication log.
    static QString DefaultLocalPath();

    static RecordDatabase Local(const QString& path);
    static RecordDatabase Server(const ServerAddress& address);
    RecordDatabase(RecordDatabase&& other) noexcept;
    RecordDatabase& operator=(RecordDatabase&&) = delete;
    RecordDatabase(const RecordDatabase&) = delete;
    RecordDatabase& operator=(const RecordDatabase&) = delete;
    ~RecordDatabase();

    // Opens the store and makes or checks its schema. False with the reason, which names the
    // store (its file, or the server as ParseServerUrl's shown()) and the cause in words.
    bool open(QString& error);
    // The store as messages name it.
    QString name() const;

    // Adds records, all or none. The local store marks them as waiting for the server; the
    // server keeps a record it has already (by id) as it is, so a forward repeated after a cut
    // makes no second row.
    bool add(const std::vector<RecordEntry>& records, QString& error);

    // Records with their lines, newest first; nothing with the reason.
    std::optional<std::vector<RecordEntry>> find(const RecordFilter& filter, QString& error);
    // Done / refused / failed per day and bench, newest day first.
    std::optional<std::vector<DayYield>> yield(const RecordFilter& filter, QString& error);

    // The local store's records that wait for the server, oldest first.
    std::optional<std::vector<RecordEntry>> waiting(int limit, QString& error);
    bool markForwarded(const QStringList& ids, QString& error);
    WaitingRecords waitingState(QString& error);
    // Kept in the store so that `records status` of another process can say it.
    void noteForwardResult(const QString& errorOrEmpty);

    // The server's tables and a role "bench" may insert and read but not change or delete.
    bool initServer(QString& error);

    // Caps the local store's size as a nearly full disk would (SQLite's page limit): an add past
    // it fails with the words for a full disk. False with the reason when it cannot be set.
    bool limitSize(qint64 bytes, QString& error);

private:
    RecordDatabase(QString connectionName, QString shown, bool isServer);
    bool openLocal(QString& error);
    bool openServer(QString& error);
    bool ready(QString& error) const;  // open, and of the program's schema
    QString failureWords(const QSqlError& failure) const;  // names this store and the cause

    QString connection;  // Qt SQL's connection name, unique per object
    QString shownName;   // the file's path, or the server's URL
    bool server = false;
    bool usable = false;  // opened, and of a schema this program knows
    bool tablesMissing = false;  // a server without the record tables yet (initServer makes them)
    QString openFailure;  // why it is not usable, once open() was tried
};
