#pragma once

#include "operation_result.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <chrono>
#include <string>

// What stays the same for every unit of one call: who configured them, where, and with what.
struct RecordContext {
    QString operatorName;  // the login name
    QString host;
    QString configPath;    // the configuration file as opened; "standard input" for -
    QString configSha256;  // of the bytes that were read, in lower-case hex
};

// One device's part in one call: when it began, the unit's label, and what happened on its port.
struct UnitRecord {
    std::chrono::system_clock::time_point started;
    QString unit;  // empty when the unit has no label; a byte not UTF-8 as in ArgumentWords
    std::string portName;  // as given: "COM2" or a device path
    const OperationResult* result = nullptr;
};

// The record's outcome: the verdict's words, or "stopped by SIGINT" when a stop signal ended the
// unit before its last line.
QString RecordOutcome(const OperationResult& result);

// The names of the record's fields: the CSV columns and the JSON keys, in the columns' order.
QByteArrayList RecordFieldNames();
// The header row of a CSV record file and one record as a row; both end in CR LF (RFC 4180).
// A label's control bytes and bytes that are not UTF-8 are written as \xNN.
QByteArray CsvRecordHeader();
QByteArray CsvRecord(const RecordContext& context, const UnitRecord& unit);
// One CSV field as the record files write it: quoted when it holds a comma, quote, semicolon or
// line end, and with an apostrophe before a first character a spreadsheet would run as a formula.
QByteArray CsvRecordField(const QString& text);
// A label as a CSV record writes it: its bytes that are not UTF-8 and its control bytes as \xNN.
QString CsvRecordLabel(const QString& label);
// The label as JSON lines and the record store keep it: a byte that is not UTF-8 as U+FFFD.
QString RecordLabelText(const QString& label);
// One record as one line of JSON, ending in LF. A label that is not UTF-8 is written with
// U+FFFD for each such byte, and its bytes in hex beside it ("unitHex").
QByteArray JsonRecord(const RecordContext& context, const UnitRecord& unit);
