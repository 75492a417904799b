#pragma once

#include "record_database.h"
#include "record_entry.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// The records as a table for a person, one row each: time, unit, outcome, bench, operator, port.
QString RecordsTable(const std::vector<RecordEntry>& records);
// The records as CSV by the record files' rules (RFC 4180, UTF-8, CR LF, a header row), with
// the bench, the values sent, the program's version and the record's id beside their columns.
QByteArray RecordsCsv(const std::vector<RecordEntry>& records);

// Done / refused / failed per day and bench, as a table or as JSON.
QString YieldTable(const std::vector<DayYield>& days);
QJsonObject YieldJson(const QString& source, const std::vector<DayYield>& days);
