#pragma once

#include "unit_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// One line of a unit's exchange as a record keeps it.
struct RecordLine {
    QString sent;
    QString answer;  // as received; empty when there was none
    bool answered = false;
    qint64 milliseconds = 0;
};

// A unit's record as the stores keep it. Made once on the bench and the same in every store:
// the local one and the line's server find it again by its id.
struct RecordEntry {
    QString id;      // made on the bench: a UUID without braces
    QDateTime time;  // when the unit began, UTC
    QString unit;
    QString operatorName;
    QString host;
    QString bench;
    QString port;
    QString device;
    QString adapter;        // the adapter's by-id name; empty when unknown
    QString adapterSerial;  // its USB serial number; empty when unknown
    QString file;
    QString fileSha256;
    QString values;   // the lines the configuration sends, one per line
    QString outcome;  // the record files' outcome: "done", "refused", "stopped by SIGINT", ...
    QString version;  // of the program that made it
    std::vector<RecordLine> lines;
};

// The record of one unit: context and unit as the record files have them, with the bench's
// name and the lines the configuration sends. A fresh id every call.
RecordEntry MakeRecordEntry(const RecordContext& context, const UnitRecord& unit,
                            const QString& bench, const QStringList& values);

// A unit label as the stores keep it: a byte that was not UTF-8 (a stand-in of ArgumentWords)
// becomes U+FFFD, as in the JSON-lines record. Look a label up in this form.
QString StoredLabel(const QString& label);
