#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The SQL that differs between the bench's SQLite file and the line's PostgreSQL server. Both
// keep times as UTC: SQLite as ISO text (which sorts as time does), the server as timestamptz.
struct SqlDialect {
    bool server = false;

    QString timeValue() const;  // a bound time, as the column takes it
    QString timeRead(const QString& column) const;  // a time column, as TimeFromColumn takes it
    QString dayText(const QString& column) const;   // its UTC day, yyyy-MM-dd
    QString flagValue() const;  // a bound 0 or 1, as the column of a yes or no takes it
    QString beginWrite() const;  // a transaction that may write
};

// A time column's value as read through timeRead(): UTC.
QDateTime TimeFromColumn(const QVariant& value);

// Binds values in order to a prepared statement.
void BindAll(QSqlQuery& query, const QVariantList& values);
// A statement with its values bound in order; false with the statement's error.
bool RunBound(QSqlQuery& query, const QString& sql, const QVariantList& values);
// A statement without values.
bool RunPlain(QSqlQuery& query, const QString& sql);

// A text value never bound as null: the columns hold text, empty when there is none.
QVariant TextValue(const QString& text);
// A time as bound through timeValue(): UTC ISO text with milliseconds; now when it is invalid.
QString TimeValueText(const QDateTime& time);

// Ends a transaction with a rollback unless it was committed.
class SqlTransaction {
public:
    SqlTransaction(QSqlDatabase connection, const SqlDialect& dialect);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    bool begun() const { return open; }
    bool commit();
    QSqlError error() const { return failure; }

private:
    QSqlDatabase database;
    bool open = false;
    QSqlError failure;
};
