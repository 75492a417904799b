/*
 * Formats a unit's records for history, either as plain text or as JSON. The text passes every
 * stored string through TerminalText, so control characters show as \xNN, while the JSON carries
 * the strings unchanged. Each record's lines keep their stored order. RecordTimeText gives every
 * time in both forms as UTC ISO 8601 to the millisecond.
 */
#include "history_report.h"

#include "cli_text.h"

#include <QJsonArray>

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + TerminalText(text) + QLatin1Char('"');
}

QString countOf(std::size_t count)
{
    // One record gives "1 record" and three give "3 records"; an empty list never reaches here
    // because HistoryText handles it first.
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}

// "  > "st 1 0.00"  < "OK"  (8 ms)", as the communication log shows an exchange.
QString lineText(const RecordLine& line)
{
    // An unanswered line shows a marker rather than empty quotes, so no answer and an empty answer
    // look different.
    const QString answer = line.answered ? quoted(line.answer) : QStringLiteral("(no answer)");
    return QStringLiteral("  > %1  < %2  (%3 ms)\n")
        .arg(quoted(line.sent), answer, QString::number(line.milliseconds));
}

QString recordText(const RecordEntry& record)
{
    QString text = QStringLiteral("%1  %2  bench %3 (%4), operator %5\n")
                       .arg(RecordTimeText(record.time), TerminalText(record.outcome),
                            TerminalText(record.bench), TerminalText(record.host),
                            TerminalText(record.operatorName));
    QString port = QStringLiteral("  port ") + TerminalText(record.port);
    // The device is shown only when it differs from the port name, for example "port COM5
    // (/dev/ttyUSB0)".
    if (record.device != record.port)
        port += QStringLiteral(" (%1)").arg(TerminalText(record.device));
    if (!record.adapter.isEmpty())
        port += QStringLiteral(", adapter ") + TerminalText(record.adapter);
    if (!record.adapterSerial.isEmpty())
        port += QStringLiteral(", serial number ") + TerminalText(record.adapterSerial);
    text += port + QLatin1Char('\n');
    text += QStringLiteral("  file %1, SHA-256 %2\n")
                .arg(TerminalText(record.file), TerminalText(record.fileSha256));
    text += QStringLiteral("  record %1, version %2\n")
                .arg(TerminalText(record.id), TerminalText(record.version));
    for (const RecordLine& line : record.lines)
        text += lineText(line);
    return text;
}

QJsonObject lineJson(const RecordLine& line)
{
    QJsonObject object{{QStringLiteral("sent"), line.sent},
                       {QStringLiteral("answered"), line.answered},
                       {QStringLiteral("ms"), double(line.milliseconds)}};
    // The answer key is left out when there was no answer, which keeps that case apart from an
    // empty answer.
    if (line.answered)
        object.insert(QStringLiteral("answer"), line.answer);
    return object;
}

QStringList valueLines(const RecordEntry& record)
{
    // Blank lines are dropped, so a trailing newline adds no empty entry.
    return record.values.split(u'\n', Qt::SkipEmptyParts);
}

QJsonObject recordJson(const RecordEntry& record)
{
    QJsonArray lines;
    for (const RecordLine& line : record.lines)
        lines.append(lineJson(line));
    return {{QStringLiteral("id"), record.id},
            {QStringLiteral("time"), RecordTimeText(record.time)},
            {QStringLiteral("unit"), record.unit},
            {QStringLiteral("operator"), record.operatorName},
            {QStringLiteral("host"), record.host},
            {QStringLiteral("bench"), record.bench},
            {QStringLiteral("port"), record.port},
            {QStringLiteral("device"), record.device},
            {QStringLiteral("adapter"), record.adapter},
            {QStringLiteral("adapterSerial"), record.adapterSerial},
            {QStringLiteral("file"), record.file},
            {QStringLiteral("fileSha256"), record.fileSha256},
            {QStringLiteral("values"), QJsonArray::fromStringList(valueLines(record))},
            {QStringLiteral("outcome"), record.outcome},
            {QStringLiteral("version"), record.version},
            {QStringLiteral("lines"), lines}};
}

}  // namespace

QString RecordTimeText(const QDateTime& time)
{
    // Converted to UTC first, so times stored with any offset print on one clock.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QString HistoryText(const QString& unit, const QString& source,
                    const std::vector<RecordEntry>& records)
{
    // An empty list gives a single line that names the unit and the source.
    if (records.empty())
        return QStringLiteral("no records of %1 in %2\n").arg(quoted(unit), TerminalText(source));
    QString text = QStringLiteral("%1 of %2 in %3, newest first\n")
                       .arg(countOf(records.size()), quoted(unit), TerminalText(source));
    // A blank line separates the header from the first record and each record from the next.
    for (const RecordEntry& record : records)
        text += QLatin1Char('\n') + recordText(record);
    return text;
}

QJsonObject HistoryJson(const QString& unit, const QString& source,
                        const std::vector<RecordEntry>& records)
{
    QJsonArray array;
    for (const RecordEntry& record : records)
        array.append(recordJson(record));
    return {{QStringLiteral("unit"), unit},
            {QStringLiteral("source"), source},
            {QStringLiteral("records"), array}};
}
