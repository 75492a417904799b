#pragma once

#include "record_entry.h"

#include <QJsonObject>
#include <QString>

#include <vector>

// A unit's records as history prints them: a block per record, newest first, each with its
// lines sent and their answers; or the same facts as JSON. source names the store they came from.
QString HistoryText(const QString& unit, const QString& source,
                    const std::vector<RecordEntry>& records);
QJsonObject HistoryJson(const QString& unit, const QString& source,
                        const std::vector<RecordEntry>& records);

// A record's time as every report gives it: UTC, ISO 8601, to the millisecond.
QString RecordTimeText(const QDateTime& time);
