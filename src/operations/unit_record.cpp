#include "unit_record.h"

#include "argument_bytes.h"
#include "exchange_text.h"
#include "stop_signals.h"
#include "system_text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace {

QString utcText(std::chrono::system_clock::time_point when)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC)
        .toString(Qt::ISODateWithMs);
}

// What took the place of an answer; empty for an answer.
QString missingAnswer(const ExchangeRecord& record)
{
    switch (record.outcome) {
    case ExchangeRecord::Outcome::TimedOut: return QStringLiteral("no answer");
    case ExchangeRecord::Outcome::DeviceGone: return QStringLiteral("device gone");
    case ExchangeRecord::Outcome::Cancelled: return QStringLiteral("cancelled");
    case ExchangeRecord::Outcome::Answered:
    case ExchangeRecord::Outcome::OpenFailed:
    case ExchangeRecord::Outcome::ValuesRefused: break;
    }
    return {};
}

// The device's answer as a person can read it, or "(no answer)".
QString answerText(const ExchangeRecord& record)
{
    if (record.outcome == ExchangeRecord::Outcome::Answered)
        return FromSystemText(VisibleBytes(record.answer));
    return u'(' + missingAnswer(record) + u')';
}

bool isExchange(const ExchangeRecord& record)
{
    return record.outcome != ExchangeRecord::Outcome::OpenFailed
           && record.outcome != ExchangeRecord::Outcome::ValuesRefused;
}

// "st 1 0.00=OK (12.3 ms); st 2 100.00=OK (11.8 ms)": every line in one cell.
QString linesCell(const OperationResult& result)
{
    QStringList lines;
    for (const ExchangeRecord& record : result.records) {
        if (isExchange(record))
            lines << QStringLiteral("%1=%2 (%3 ms)")
                         .arg(FromSystemText(VisibleBytes(record.sent)), answerText(record),
                              QString::number(DurationMilliseconds(record), 'f', 1));
    }
    return lines.join(QStringLiteral("; "));
}

// RFC 4180, quoted also when a ';' is in it: spreadsheets that split on ';' keep it whole.
// A field that a spreadsheet would run as a formula (a label scanned from "=cmd|..." or typed
// as "+1") starts with an apostrophe, which spreadsheets show as text; the JSON lines keep the
// text as it came.
QByteArray csvField(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    static const QByteArray formulaStarts = QByteArrayLiteral("=+-@\t\r");
    if (!bytes.isEmpty() && formulaStarts.contains(bytes.front()))
        bytes.prepend('\'');
    const bool quote = bytes.contains(',') || bytes.contains('"') || bytes.contains('\r')
                       || bytes.contains('\n') || bytes.contains(';');
    if (!quote)
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

bool hasStandIns(const QString& label)
{
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (StandInByte(label, i))
            return true;
    }
    return false;
}

// The label for a CSV cell: a byte that is not UTF-8, and a control byte that is no line end or
// tab (NUL, an escape from a scanner), as \xNN, the way the report on the terminal shows them.
QString csvLabel(const QString& label)
{
    QString cell;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const char16_t u = label[i].unicode();
        std::optional<unsigned char> byte = StandInByte(label, i);
        if (!byte && ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F))
            byte = static_cast<unsigned char>(u);
        if (byte)
            cell += QStringLiteral("\\x%1").arg(int(*byte), 2, 16, QLatin1Char('0'));
        else
            cell += label[i];
    }
    return cell;
}

// The record's fields in the order of FieldNames: CSV columns and JSON keys alike.
constexpr const char* FieldNames[] = {"time", "unit", "operator", "host", "port", "device",
                                      "adapter", "adapterSerial", "file", "fileSha256", "lines",
                                      "outcome"};
constexpr int UnitField = 1;
constexpr int LinesField = 10;

// The unit's field holds the label as it came (stand-ins and all); each format writes it its way.
QStringList recordFields(const RecordContext& context, const UnitRecord& unit)
{
    const OperationResult& result = *unit.result;
    return {utcText(unit.started),
            unit.unit,
            context.operatorName,
            context.host,
            FromSystemText(unit.portName),
            FromSystemText(result.devicePath),
            FromSystemText(result.adapter.stablePath),
            FromSystemText(result.adapter.serialNumber),
            context.configPath,
            context.configSha256,
            linesCell(result),
            RecordOutcome(result)};
}

QJsonArray linesJson(const OperationResult& result)
{
    QJsonArray lines;
    for (const ExchangeRecord& record : result.records) {
        if (!isExchange(record))
            continue;
        QJsonObject line{{QStringLiteral("sent"), FromSystemText(record.sent)},
                         {QStringLiteral("ms"), DurationMilliseconds(record)}};
        if (record.outcome == ExchangeRecord::Outcome::Answered)
            line.insert(QStringLiteral("answer"), FromSystemText(record.answer));
        else
            line.insert(QStringLiteral("noAnswer"), missingAnswer(record));
        lines.append(line);
    }
    return lines;
}

}  // namespace

QString RecordOutcome(const OperationResult& result)
{
    if (result.stopSignal != 0)
        return QStringLiteral("stopped by ")
               + FromSystemText(StopSignals::name(result.stopSignal));
    return QLatin1String(VerdictName(result.outcome.verdict));
}

QByteArrayList RecordFieldNames()
{
    QByteArrayList names;
    for (const char* name : FieldNames)
        names << name;
    return names;
}

QByteArray CsvRecordHeader()
{
    return RecordFieldNames().join(',') + "\r\n";
}

QByteArray CsvRecord(const RecordContext& context, const UnitRecord& unit)
{
    QStringList texts = recordFields(context, unit);
    texts[UnitField] = csvLabel(texts[UnitField]);
    QByteArrayList fields;
    for (const QString& field : texts)
        fields << csvField(field);
    return fields.join(',') + "\r\n";
}

QByteArray JsonRecord(const RecordContext& context, const UnitRecord& unit)
{
    const QStringList fields = recordFields(context, unit);
    QJsonObject object;
    for (int i = 0; i < fields.size(); ++i) {
        object.insert(QLatin1String(FieldNames[i]),
                      i == LinesField ? QJsonValue(linesJson(*unit.result)) : fields[i]);
    }
    object.insert(QLatin1String(FieldNames[UnitField]), RecordLabelText(unit.unit));
    if (hasStandIns(unit.unit)) {
        const std::string bytes = ArgumentBytes(unit.unit);
        object.insert(QStringLiteral("unitHex"),
                      QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray CsvRecordField(const QString& text)
{
    return csvField(text);
}

QString CsvRecordLabel(const QString& label)
{
    return csvLabel(label);
}

// Each byte that is not UTF-8 as U+FFFD, so that the file stays UTF-8; its bytes go beside it
// (unitHex).
QString RecordLabelText(const QString& label)
{
    QString text = label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (StandInByte(label, i))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}
