/*
 * Opens and prepares the record store, either a local SQLite file or a PostgreSQL server, each
 * under its own uniquely named Qt connection. Local and Server register that connection only when
 * the driver exists. open then checks the place, reads the stored schema and refuses a newer
 * version or foreign tables; for SQLite it also sets the journal mode and creates or upgrades the
 * schema. A server without tables still opens but is marked, so ready refuses until initServer
 * makes them. The failure of open is kept so later ready calls repeat the real reason, and the
 * destructor unregisters the connection unless the object was moved from.
 */
#include "record_database.h"

#include "record_schema.h"
#include "record_text.h"
#include "record_words.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

const QString SqliteDriver = QStringLiteral("QSQLITE");
const QString ServerDriver = QStringLiteral("QPSQL");
constexpr int BusyMilliseconds = 10000;  // several programs of one bench may write at once
constexpr int ConnectSeconds = 3;         // a dead host never holds a bench longer

QString newConnectionName()
{
    // Qt's connection registry is keyed by name, so each store needs a distinct one; the atomic
    // counter keeps names apart when stores are made on several threads.
    static std::atomic<int> made{0};
    return QStringLiteral("quorix-records-%1").arg(++made);
}

// Write permission as the file's mode gives it: a store someone made read-only stays so, even
// for root.
bool markedWritable(const QFileInfo& info)
{
    return info.permissions().testAnyFlags(QFile::WriteOwner | QFile::WriteGroup
                                           | QFile::WriteOther)
           && info.isWritable();
}

QString serverOptions(const ServerAddress& address)
{
    QString options = address.options;
    // A connect_timeout the caller gave wins. Otherwise it is appended, so "sslmode=require"
    // becomes "sslmode=require;connect_timeout=3" and empty options become "connect_timeout=3".
    if (!options.contains(QLatin1String("connect_timeout="))) {
        if (!options.isEmpty())
            options += u';';
        options += QStringLiteral("connect_timeout=%1").arg(ConnectSeconds);
    }
    return options;
}

// Why the store's file or its folder cannot take records; empty when they can.
QString placeProblem(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const QString shown = QDir::toNativeSeparators(path);
    // A missing folder is created here, so a first run makes the store's folder; only a failed
    // mkpath is reported for it.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return RecordText(core::translate("RecordStore", "%1 cannot be made: its folder %2 "
                                                         "cannot be made"))
            .arg(shown, QDir::toNativeSeparators(folder));
    if (file.exists() && !file.isFile())
        return RecordText(core::translate("RecordStore", "%1 is not a file")).arg(shown);
    if (file.exists() && !markedWritable(file))
        return RecordText(core::translate("RecordStore", "%1 is read-only: no record can be "
                                                         "added")).arg(shown);
    // The folder must be writable too, even when the file is, because SQLite writes its journal
    // files next to the store.
    if (!markedWritable(QFileInfo(folder)))
        return RecordText(core::translate("RecordStore", "%1: its folder %2 is read-only, and "
                                                         "the store keeps its journal beside "
                                                         "it"))
            .arg(shown, QDir::toNativeSeparators(folder));
    return {};
}

}  // namespace

RecordDatabase RecordDatabase::Local(const QString& path)
{
    // Without the driver nothing is registered; openLocal then finds an invalid database and
    // reports the missing driver.
    RecordDatabase store(newConnectionName(), path, false);
    if (QSqlDatabase::isDriverAvailable(SqliteDriver)) {
        QSqlDatabase database = QSqlDatabase::addDatabase(SqliteDriver, store.connection);
        database.setDatabaseName(path);
        // Another program holding the lock makes a writer wait up to 10 s instead of failing at
        // once.
        database.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyMilliseconds));
    }
    return store;
}

RecordDatabase RecordDatabase::Server(const ServerAddress& address)
{
    RecordDatabase store(newConnectionName(), address.shown(), true);
    if (QSqlDatabase::isDriverAvailable(ServerDriver)) {
        QSqlDatabase database = QSqlDatabase::addDatabase(ServerDriver, store.connection);
        database.setHostName(address.host);
        database.setPort(address.port);
        database.setDatabaseName(address.database);
        if (!address.user.isEmpty())
            database.setUserName(address.user);
        database.setConnectOptions(serverOptions(address));
    }
    return store;
}

RecordDatabase::RecordDatabase(QString connectionName, QString shown, bool isServer)
    : connection(std::move(connectionName)), shownName(std::move(shown)), server(isServer)
{
}

// The connection name moves out and the source is left with an empty name, so the source's
// destructor leaves the connection registered; usable is cleared on the source.
RecordDatabase::RecordDatabase(RecordDatabase&& other) noexcept
    : connection(std::exchange(other.connection, QString())),
      shownName(other.shownName),
      server(other.server),
      usable(std::exchange(other.usable, false)),
      tablesMissing(other.tablesMissing),
      openFailure(other.openFailure)
{
}

RecordDatabase::~RecordDatabase()
{
    if (connection.isEmpty() || !QSqlDatabase::contains(connection))
        return;
    {
        // The handle lives in its own scope so that it is gone before removeDatabase, which Qt
        // expects when a connection is removed.
        QSqlDatabase database = QSqlDatabase::database(connection, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

QString RecordDatabase::name() const
{
    return server ? shownName : QDir::toNativeSeparators(shownName);
}

bool RecordDatabase::open(QString& error)
{
    // A successful open is not repeated, while a failed one is attempted again on the next call.
    if (usable)
        return true;
    usable = server ? openServer(error) : openLocal(error);
    // Cleared on success, so ready only reports a reason from the latest attempt.
    openFailure = usable ? QString() : error;
    return usable;
}

bool RecordDatabase::openLocal(QString& error)
{
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    if (!database.isValid()) {
        error = RecordText(core::translate("RecordStore", "%1: Qt's SQLite driver (QSQLITE) "
                                                          "is not installed")).arg(name());
        return false;
    }
    // Checked before database.open(), which would otherwise create the file in a place that cannot
    // take records.
    error = placeProblem(shownName);
    if (!error.isEmpty())
        return false;
    if (!database.open()) {
        error = LocalStoreFailure(shownName, database.lastError());
        return false;
    }
    const SqlDialect dialect{false};
    QSqlError failure;
    const std::optional<StoredSchema> schema = ReadStoredSchema(database, dialect, failure);
    // A newer version is refused first, and tables with no version mean the file belongs to
    // something else; a failed read replaces either message below.
    if (schema && schema->version > SchemaVersion)
        error = NewerSchemaWords(name(), schema->version, SchemaVersion);
    else if (schema && !schema->tables.isEmpty() && !schema->hasVersion())
        error = NotAStoreWords(
            shownName, RecordText(core::translate("RecordStore", "it holds other tables")));
    if (!schema)
        error = LocalStoreFailure(shownName, failure);
    if (!error.isEmpty()) {
        database.close();
        return false;
    }
    // A commit goes to the journal without waiting for the disk (a wait per unit cost more
    // than the unit's own record file): a killed program loses nothing, and a power cut at most
    // the last units, as it may of the record file, never the store as a whole.
    QSqlQuery journal(database);
    if (!RunPlain(journal, QStringLiteral("PRAGMA journal_mode = WAL"))
        || !RunPlain(journal, QStringLiteral("PRAGMA synchronous = NORMAL")))
        failure = journal.lastError();
    journal.finish();
    if (!failure.isValid() && schema->version < SchemaVersion)
        MakeSchema(database, dialect, SchemaVersion, failure);
    if (failure.isValid()) {
        error = LocalStoreFailure(shownName, failure);
        database.close();
        return false;
    }
    return true;
}

bool RecordDatabase::openServer(QString& error)
{
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    if (!database.isValid()) {
        error = RecordText(core::translate("RecordStore", "record server %1: Qt's PostgreSQL "
                                                          "driver (QPSQL) is not installed"))
                    .arg(name());
        return false;
    }
    // An open that already succeeded on this connection is reused rather than opened again.
    if (!database.isOpen() && !database.open()) {
        error = ServerFailure(name(), database.lastError());
        return false;
    }
    QSqlError failure;
    const std::optional<StoredSchema> schema = ReadStoredSchema(database, {true}, failure);
    if (!schema)
        error = ServerFailure(name(), failure);
    else if (schema->version > SchemaVersion)
        error = NewerSchemaWords(
            RecordText(core::translate("RecordStore", "record server %1")).arg(name()),
            schema->version,
                                 SchemaVersion);
    if (!error.isEmpty()) {
        database.close();
        return false;
    }
    // A server without a version is not set up automatically as a local file is; tablesMissing
    // makes ready refuse until initServer runs.
    tablesMissing = !schema->hasVersion();
    return true;
}

bool RecordDatabase::ready(QString& error) const
{
    if (!usable) {
        error = openFailure.isEmpty()
                    ? RecordText(core::translate("RecordStore", "%1 is not open")).arg(name())
                                      : openFailure;
        return false;
    }
    if (tablesMissing) {
        error = RecordText(core::translate("RecordStore", "record server %1 has no record "
                                                          "tables yet: `quorix-cli records "
                                                          "init-server %1` makes them"))
                    .arg(name());
        return false;
    }
    return true;
}

bool RecordDatabase::initServer(QString& error)
{
    if (!server) {
        error = RecordText(core::translate("RecordStore", "%1 is the bench's own store, not "
                                                          "the line's server")).arg(name());
        return false;
    }
    // open is called directly, not ready, so a server whose tables are missing can still be opened
    // here to make them.
    if (!usable && !open(error))
        return false;
    QSqlError failure;
    if (!MakeSchema(QSqlDatabase::database(connection, false), {true}, SchemaVersion, failure)) {
        error = ServerFailure(name(), failure);
        return false;
    }
    tablesMissing = false;
    return true;
}

bool RecordDatabase::limitSize(qint64 bytes, QString& error)
{
    if (server) {
        error = RecordText(core::translate("RecordStore", "only the bench's own store has a "
                                                          "size limit"));
        return false;
    }
    if (!ready(error))
        return false;
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    QSqlQuery query(database);
    if (!RunPlain(query, QStringLiteral("PRAGMA page_size")) || !query.next()) {
        error = LocalStoreFailure(shownName, query.lastError());
        return false;
    }
    // The floor of 1 page and the guarded divisor keep a zero page size or a tiny limit from
    // giving 0. For example, 1000000 bytes with 4096-byte pages gives 244 pages.
    const qint64 pages = std::max<qint64>(1, bytes / std::max(1, query.value(0).toInt()));
    query.finish();
    if (!RunPlain(query, QStringLiteral("PRAGMA max_page_count = %1").arg(pages))) {
        error = LocalStoreFailure(shownName, query.lastError());
        return false;
    }
    return true;
}
