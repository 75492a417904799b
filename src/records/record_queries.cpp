/*
 * Runs the record store's SQL for both kinds of store: adding records with their lines in one
 * transaction, reading them back by filter, counting the yield per day and bench, and keeping the
 * local store's forwarding state. Every public method first asks ready(), so none touches a store
 * that is closed or has another schema. They reach the connection by name through
 * QSqlDatabase::database without reopening it. SqlDialect, chosen by whether the store is the
 * server, supplies the forms of times, days and flags. The forwarding methods act only on the
 * local store and return at once on the server.
 */
#include "record_database.h"

#include "record_filter_sql.h"
#include "record_sql.h"
#include "record_words.h"

#include <QDir>

namespace {

// The column order is fixed for reads and writes alike: recordValues binds these positions and
// recordFromRow reads them, from 0 for id to 14 for version. %1 is the time column, either as
// written or as the dialect reads it. The values column is quoted because it is an SQL keyword.
const QString RecordColumns = QStringLiteral(
    "id, %1, unit, operator, host, bench, port, device, adapter, adapter_serial, file, "
    "file_sha256, \"values\", outcome, version");

QVariantList recordValues(const RecordEntry& record)
{
    return {TextValue(record.id),        TimeValueText(record.time),
            TextValue(record.unit),      TextValue(record.operatorName),
            TextValue(record.host),      TextValue(record.bench),
            TextValue(record.port),      TextValue(record.device),
            TextValue(record.adapter),   TextValue(record.adapterSerial),
            TextValue(record.file),      TextValue(record.fileSha256),
            TextValue(record.values),    TextValue(record.outcome),
            TextValue(record.version)};
}

RecordEntry recordFromRow(const QSqlQuery& query)
{
    RecordEntry record;
    record.id = query.value(0).toString();
    record.time = TimeFromColumn(query.value(1));
    record.unit = query.value(2).toString();
    record.operatorName = query.value(3).toString();
    record.host = query.value(4).toString();
    record.bench = query.value(5).toString();
    record.port = query.value(6).toString();
    record.device = query.value(7).toString();
    record.adapter = query.value(8).toString();
    record.adapterSerial = query.value(9).toString();
    record.file = query.value(10).toString();
    record.fileSha256 = query.value(11).toString();
    record.values = query.value(12).toString();
    record.outcome = query.value(13).toString();
    record.version = query.value(14).toString();
    return record;
}

// One prepared statement serves every record: each record gets its id bound and its lines read in
// position order, and finish() frees the result before the next record's exec.
bool readLines(QSqlDatabase database, std::vector<RecordEntry>& records, QSqlError& error)
{
    QSqlQuery query(database);
    if (!query.prepare(QStringLiteral("SELECT sent, answer, answered, ms FROM record_lines "
                                      "WHERE record_id = ? ORDER BY position"))) {
        error = query.lastError();
        return false;
    }
    for (RecordEntry& record : records) {
        query.bindValue(0, record.id);
        if (!query.exec()) {
            error = query.lastError();
            return false;
        }
        while (query.next()) {
            record.lines.push_back({query.value(0).toString(), query.value(1).toString(),
                                    query.value(2).toBool(), query.value(3).toLongLong()});
        }
        query.finish();
    }
    return true;
}

// Records with their lines, as the statement's tail (WHERE, ORDER BY, LIMIT) chooses them.
std::optional<std::vector<RecordEntry>> readRecords(QSqlDatabase database,
                                                    const SqlDialect& dialect,
                                                    const BoundSql& tail, QSqlError& error)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    const QString head = QStringLiteral("SELECT ")
                         + RecordColumns.arg(dialect.timeRead(QStringLiteral("time")))
                         + QStringLiteral(" FROM records");
    if (!RunBound(query, {head + tail.text, tail.values})) {
        error = query.lastError();
        return std::nullopt;
    }
    std::vector<RecordEntry> records;
    while (query.next())
        records.push_back(recordFromRow(query));
    // The records' result is freed before readLines runs its own statement on the same connection.
    query.finish();
    if (!readLines(database, records, error))
        return std::nullopt;
    return records;
}

bool insertLines(QSqlQuery& query, const RecordEntry& record)
{
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        const RecordLine& line = record.lines[i];
        // The position is the line's index, so readLines gets the lines back in the order they
        // were made; answered goes in as 0 or 1 for the dialect's flag form.
        BindAll(query, {record.id, qlonglong(i), TextValue(line.sent), TextValue(line.answer),
                        int(line.answered), line.milliseconds});
        // Stops at the first failing line; the caller reads the reason from the same query.
        if (!query.exec())
            return false;
    }
    return true;
}

}  // namespace

// A server is named by its shown URL, a local store by its file path.
QString RecordDatabase::failureWords(const QSqlError& failure) const
{
    return server ? ServerFailure(name(), failure) : LocalStoreFailure(shownName, failure);
}

bool RecordDatabase::add(const std::vector<RecordEntry>& records, QString& error)
{
    if (!ready(error))
        return false;
    // An empty list succeeds without starting a transaction.
    if (records.empty())
        return true;
    const SqlDialect dialect{server};
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    const auto fail = [&](const QSqlError& failure) {
        error = failureWords(failure);
        return false;
    };
    SqlTransaction transaction(database, dialect);
    if (!transaction.begun())
        return fail(transaction.error());
    QSqlQuery recordInsert(database);
    QSqlQuery lineInsert(database);
    // A record the store has already (by id) stays as it is: a forward repeated after a cut.
    const QString recordSql =
        QStringLiteral("INSERT INTO records (%1) VALUES (?, %2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?) ON CONFLICT (id) DO NOTHING")
            .arg(RecordColumns.arg(QStringLiteral("time")), dialect.timeValue());
    const QString lineSql = QStringLiteral("INSERT INTO record_lines (record_id, position, sent, "
                                           "answer, answered, ms) VALUES (?, ?, ?, ?, %1, ?)")
                                .arg(dialect.flagValue());
    if (!recordInsert.prepare(recordSql))
        return fail(recordInsert.lastError());
    if (!lineInsert.prepare(lineSql))
        return fail(lineInsert.lastError());
    // Every failure below returns before commit(), so the batch is committed only when all its
    // records and lines went in.
    for (const RecordEntry& record : records) {
        BindAll(recordInsert, recordValues(record));
        if (!recordInsert.exec())
            return fail(recordInsert.lastError());
        // numRowsAffected() is 1 only for a new row. When ON CONFLICT skips a known id it is 0 and
        // the lines are left alone, so a repeated forward makes no second set of lines.
        if (recordInsert.numRowsAffected() == 1 && !insertLines(lineInsert, record))
            return fail(lineInsert.lastError());
    }
    if (!transaction.commit())
        return fail(transaction.error());
    return true;
}

std::optional<std::vector<RecordEntry>> RecordDatabase::find(const RecordFilter& filter,
                                                             QString& error)
{
    if (!ready(error))
        return std::nullopt;
    const SqlDialect dialect{server};
    // The id breaks ties between records with the same time, so the order is the same on every
    // read.
    const BoundSql tail =
        FilterSql(filter, dialect, QStringLiteral(" ORDER BY time DESC, id DESC"));
    QSqlError failure;
    auto records = readRecords(QSqlDatabase::database(connection, false), dialect, tail, failure);
    if (!records)
        error = failureWords(failure);
    return records;
}

std::optional<std::vector<DayYield>> RecordDatabase::yield(const RecordFilter& filter,
                                                           QString& error)
{
    if (!ready(error))
        return std::nullopt;
    const SqlDialect dialect{server};
    // The third sum counts every outcome other than done and refused as failed, the same split
    // that YieldOf makes.
    const QString head =
        QStringLiteral("SELECT %1, bench, SUM(CASE WHEN outcome = 'done' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN outcome = 'refused' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN outcome IN ('done', 'refused') THEN 0 ELSE 1 END) "
                       "FROM records")
            .arg(dialect.dayText(QStringLiteral("time")));
    const BoundSql tail =
        FilterSql(filter, dialect, QStringLiteral(" GROUP BY 1, 2 ORDER BY 1 DESC, 2"));
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (!RunBound(query, {head + tail.text, tail.values})) {
        error = failureWords(query.lastError());
        return std::nullopt;
    }
    std::vector<DayYield> days;
    while (query.next()) {
        // The day column is read back as ISO date text.
        days.push_back({QDate::fromString(query.value(0).toString(), Qt::ISODate),
                        query.value(1).toString(), query.value(2).toInt(),
                        query.value(3).toInt(), query.value(4).toInt()});
    }
    return days;
}

std::optional<std::vector<RecordEntry>> RecordDatabase::waiting(int limit, QString& error)
{
    // Records wait only in the local store, so the server always answers with none.
    if (server)
        return std::vector<RecordEntry>{};
    if (!ready(error))
        return std::nullopt;
    QSqlError failure;
    auto records = readRecords(
        QSqlDatabase::database(connection, false), SqlDialect{false},
        {QStringLiteral(" WHERE forwarded IS NULL ORDER BY time, id LIMIT ?"),
         {limit > 0 ? limit : -1}},
        failure);
    if (!records)
        error = LocalStoreFailure(shownName, failure);
    return records;
}

bool RecordDatabase::markForwarded(const QStringList& ids, QString& error)
{
    // A server store, or an empty list of ids, succeeds with no work.
    if (server || ids.isEmpty())
        return true;
    if (!ready(error))
        return false;
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    SqlTransaction transaction(database, SqlDialect{false});
    QSqlQuery query(database);
    // One time serves the whole batch, so its records share the same forwarded moment.
    const QString now = TimeValueText(QDateTime::currentDateTimeUtc());
    bool done = transaction.begun()
                && query.prepare(QStringLiteral("UPDATE records SET forwarded = ? WHERE id = ?"));
    // The loop ends at the first failing update, and a false done leaves the commit undone.
    for (qsizetype i = 0; done && i < ids.size(); ++i) {
        BindAll(query, {now, ids[i]});
        done = query.exec();
    }
    if (done && transaction.commit())
        return true;
    // The transaction's error wins when it has one, otherwise the failing statement's error is
    // used; a failed begin or commit therefore reports through the transaction.
    const QSqlError failure = transaction.error().isValid() ? transaction.error()
                                                             : query.lastError();
    error = LocalStoreFailure(shownName, failure);
    return false;
}

WaitingRecords RecordDatabase::waitingState(QString& error)
{
    WaitingRecords state;
    if (server || !ready(error))
        return state;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    // count(*) gives a row even when nothing waits, so next() fails only on an error.
    if (!RunPlain(query, QStringLiteral("SELECT count(*), min(time) FROM records WHERE "
                                        "forwarded IS NULL"))
        || !query.next()) {
        error = LocalStoreFailure(shownName, query.lastError());
        return state;
    }
    state.count = query.value(0).toInt();
    // min(time) is NULL when nothing waits, so oldest stays invalid then.
    if (state.count > 0)
        state.oldest = TimeFromColumn(query.value(1));
    query.finish();
    // The forward_state row is optional: when it is missing or cannot be read, lastError stays
    // empty and error is not set.
    if (RunPlain(query, QStringLiteral("SELECT last_error, error_time FROM forward_state "
                                       "WHERE id = 1"))
        && query.next()) {
        state.lastError = query.value(0).toString();
        if (!query.value(1).isNull())
            state.lastErrorTime = TimeFromColumn(query.value(1));
    }
    return state;
}

void RecordDatabase::noteForwardResult(const QString& errorOrEmpty)
{
    QString error;
    // Uses its own error string and drops the result, since the method returns nothing.
    if (server || !ready(error))
        return;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    // A forward that went through stores the empty text and a NULL time, which clears the last
    // failure.
    const QVariant when = errorOrEmpty.isEmpty()
                              ? QVariant()
                              : QVariant(TimeValueText(QDateTime::currentDateTimeUtc()));
    // An upsert on the single row with id 1: excluded holds the values just offered, so a later
    // note replaces an earlier one.
    RunBound(query,
             QStringLiteral("INSERT INTO forward_state (id, last_error, error_time) VALUES (1, ?, "
                            "?) ON CONFLICT (id) DO UPDATE SET last_error = excluded.last_error, "
                            "error_time = excluded.error_time"),
             {TextValue(errorOrEmpty), when});
}
