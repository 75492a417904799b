/*
 * Renders record entries and yields per day for the records commands. Record entries become an
 * aligned table or CSV rows with a fixed header, and day yields become an aligned table or a JSON
 * object. The text cells pass through TerminalText, but the CSV cells go through CsvRecordField
 * instead.
 */
#include "records_report.h"

#include "cli_text.h"
#include "history_report.h"
#include "unit_record.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace {

using Row = QStringList;

// Columns as wide as their widest cell, two blanks apart; numbers to the right.
QString table(const std::vector<Row>& rows, const std::vector<bool>& rightAligned)
{
    // One width per column, taken from the length of rightAligned; every row must hold at least
    // that many cells, because the cells are indexed without a check.
    std::vector<qsizetype> widths(rightAligned.size(), 0);
    for (const Row& row : rows)
        for (std::size_t column = 0; column < widths.size(); ++column)
            widths[column] = std::max(widths[column], row[qsizetype(column)].size());
    QString text;
    for (const Row& row : rows) {
        QString line;
        for (std::size_t column = 0; column < widths.size(); ++column) {
            const QString& cell = row[qsizetype(column)];
            const qsizetype width = widths[column];
            // Two blanks separate the columns, and no blanks come before the first.
            line += column == 0 ? QString() : QStringLiteral("  ");
            line += rightAligned[column] ? cell.rightJustified(width) : cell.leftJustified(width);
        }
        // Trailing blanks from padding the last left-aligned column are trimmed, so no line ends
        // in spaces.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + QLatin1Char('\n');
    }
    return text;
}

// An empty label is shown as "(no label)" so that the unit column is never blank.
QString shownLabel(const QString& label)
{
    return label.isEmpty() ? QStringLiteral("(no label)") : TerminalText(label);
}

// "st 1 0.00=OK (8 ms); st 2 100.00=(no answer) (1000 ms)", as a record file's lines cell.
QString linesCell(const RecordEntry& record)
{
    QStringList lines;
    for (const RecordLine& line : record.lines) {
        // A line with no answer reads "(no answer)" instead of an empty answer.
        const QString answer =
            line.answered ? TerminalText(line.answer) : QStringLiteral("(no answer)");
        lines << QStringLiteral("%1=%2 (%3 ms)")
                     .arg(TerminalText(line.sent), answer, QString::number(line.milliseconds));
    }
    return lines.join(QStringLiteral("; "));
}

}  // namespace

QString RecordsTable(const std::vector<RecordEntry>& records)
{
    // The header row doubles as the width seed; all six columns are left-aligned.
    std::vector<Row> rows{{"time", "unit", "outcome", "bench", "operator", "port"}};
    for (const RecordEntry& record : records)
        rows.push_back({RecordTimeText(record.time), shownLabel(record.unit),
                        TerminalText(record.outcome), TerminalText(record.bench),
                        TerminalText(record.operatorName), TerminalText(record.port)});
    return table(rows, std::vector<bool>(6, false));
}

QByteArray RecordsCsv(const std::vector<RecordEntry>& records)
{
    // Sixteen column names in the order of the cells below; the two lists must change together.
    QByteArray text = "time,unit,operator,host,bench,port,device,adapter,adapterSerial,file,"
                      "fileSha256,lines,outcome,values,version,id\r\n";
    for (const RecordEntry& record : records) {
        const QStringList cells{RecordTimeText(record.time),
                                CsvRecordLabel(record.unit),
                                record.operatorName,
                                record.host,
                                record.bench,
                                record.port,
                                record.device,
                                record.adapter,
                                record.adapterSerial,
                                record.file,
                                record.fileSha256,
                                linesCell(record),
                                record.outcome,
                                record.values.split(u'\n', Qt::SkipEmptyParts).join("; "),
                                record.version,
                                record.id};
        QByteArrayList fields;
        for (const QString& cell : cells)
            fields << CsvRecordField(cell);
        // Rows end in CRLF like the header.
        text += fields.join(',') + "\r\n";
    }
    return text;
}

QString YieldTable(const std::vector<DayYield>& days)
{
    std::vector<Row> rows{{"day", "bench", "done", "refused", "failed"}};
    for (const DayYield& day : days)
        rows.push_back({day.day.toString(Qt::ISODate), TerminalText(day.bench),
                        QString::number(day.done), QString::number(day.refused),
                        QString::number(day.failed)});
    // The three counts are right-aligned; the day and bench stay left.
    return table(rows, {false, false, true, true, true});
}

// The counts stay JSON numbers, and the days are ISO dates beside the given source.
QJsonObject YieldJson(const QString& source, const std::vector<DayYield>& days)
{
    QJsonArray array;
    for (const DayYield& day : days)
        array.append(QJsonObject{{QStringLiteral("day"), day.day.toString(Qt::ISODate)},
                                 {QStringLiteral("bench"), day.bench},
                                 {QStringLiteral("done"), day.done},
                                 {QStringLiteral("refused"), day.refused},
                                 {QStringLiteral("failed"), day.failed}});
    return {{QStringLiteral("source"), source}, {QStringLiteral("days"), array}};
}
