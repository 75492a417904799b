/*
 * Keeps the SQL that differs between the local SQLite file and the PostgreSQL server behind
 * SqlDialect, with helpers that bind and run statements. Times go in as UTC ISO text from
 * TimeValueText and come back through timeRead() as that text (SQLite) or as epoch milliseconds
 * (server); TimeFromColumn tells the two apart by the value's type. SqlTransaction begins a write
 * transaction when it is built and rolls it back when it is destroyed, unless commit() succeeded
 * first.
 */
#include "record_sql.h"

QString SqlDialect::timeValue() const
{
    return server ? QStringLiteral("CAST(? AS timestamptz)") : QStringLiteral("?");
}

// The server's time as milliseconds since 1970: no time zone of the session comes into it.
QString SqlDialect::timeRead(const QString& column) const
{
    if (!server)
        return column;
    // Rounding before the cast keeps the nearest millisecond rather than cutting it off: 1.2346 s
    // after the epoch gives 1234.6, and so 1235.
    return QStringLiteral("CAST(round(extract(epoch FROM %1) * 1000) AS bigint)").arg(column);
}

QString SqlDialect::dayText(const QString& column) const
{
    if (!server)
        return QStringLiteral("substr(%1, 1, 10)").arg(column);
    // AT TIME ZONE 'UTC' yields a UTC wall time, so the day does not depend on the session's zone;
    // SQLite's ISO text begins with its UTC date, the first 10 characters.
    return QStringLiteral("to_char(%1 AT TIME ZONE 'UTC', 'YYYY-MM-DD')").arg(column);
}

QString SqlDialect::flagValue() const
{
    return server ? QStringLiteral("(CAST(? AS integer) <> 0)") : QStringLiteral("?");
}

QString SqlDialect::beginWrite() const
{
    // SQLite takes the write lock at once, so a second writer waits its busy time instead of
    // failing when it would upgrade a read lock.
    return server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

QDateTime TimeFromColumn(const QVariant& value)
{
    // A string is SQLite's stored ISO text; any other value is the millisecond count that the
    // server form of timeRead() gives.
    if (value.typeId() == QMetaType::QString)
        return QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toUTC();
    return QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

void BindAll(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
}

bool RunBound(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        return false;
    BindAll(query, values);
    return query.exec();
}

bool RunPlain(QSqlQuery& query, const QString& sql)
{
    return query.exec(sql);
}

QVariant TextValue(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QString TimeValueText(const QDateTime& time)
{
    const QDateTime when = time.isValid() ? time : QDateTime::currentDateTimeUtc();
    return when.toUTC().toString(Qt::ISODateWithMs);
}

SqlTransaction::SqlTransaction(QSqlDatabase connection, const SqlDialect& dialect)
    : database(std::move(connection))
{
    QSqlQuery query(database);
    open = query.exec(dialect.beginWrite());
    if (!open)
        failure = query.lastError();
}

SqlTransaction::~SqlTransaction()
{
    if (open) {
        QSqlQuery query(database);
        query.exec(QStringLiteral("ROLLBACK"));
    }
}

bool SqlTransaction::commit()
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        failure = query.lastError();
        return false;
    }
    // Only a successful COMMIT clears open, so after a failed one the destructor still sends
    // ROLLBACK.
    open = false;
    return true;
}
