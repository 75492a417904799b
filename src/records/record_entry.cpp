/*
 * Builds the record a store keeps for one unit from its operation result and run context, and
 * turns the result's exchanges into record lines.
 */
#include "record_entry.h"

#include "exchange_log.h"
#include "quorix_version.h"
#include "system_text.h"

#include <QUuid>

namespace {

bool isExchange(const ExchangeRecord& record)
{
    // Attempts that failed to open or whose values were refused are left out of the lines.
    return record.outcome != ExchangeRecord::Outcome::OpenFailed
           && record.outcome != ExchangeRecord::Outcome::ValuesRefused;
}

std::vector<RecordLine> recordLines(const OperationResult& result)
{
    std::vector<RecordLine> lines;
    for (const ExchangeRecord& record : result.records) {
        if (!isExchange(record))
            continue;
        RecordLine line;
        line.sent = FromSystemText(record.sent);
        line.answered = record.outcome == ExchangeRecord::Outcome::Answered;
        if (line.answered)
            line.answer = FromSystemText(record.answer);
        // Rounds the duration's count to the nearest thousandth, with halves going up: 1499 gives
        // 1, 1500 gives 2.
        line.milliseconds = (record.duration.count() + 500) / 1000;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

QString StoredLabel(const QString& label)
{
    return RecordLabelText(label);
}

RecordEntry MakeRecordEntry(const RecordContext& context, const UnitRecord& unit,
                            const QString& bench, const QStringList& values)
{
    // unit.result must hold a result, since it is dereferenced without a check.
    const OperationResult& result = *unit.result;
    // duration_cast truncates the start to whole milliseconds before it becomes a UTC time.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        unit.started.time_since_epoch());
    RecordEntry entry;
    // Each call makes a new id, so two calls for the same unit give two records that the stores
    // keep apart.
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.time = QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC);
    entry.unit = StoredLabel(unit.unit);
    entry.operatorName = context.operatorName;
    entry.host = context.host;
    entry.bench = bench;
    entry.port = FromSystemText(unit.portName);
    entry.device = FromSystemText(result.devicePath);
    entry.adapter = FromSystemText(result.adapter.stablePath);
    entry.adapterSerial = FromSystemText(result.adapter.serialNumber);
    entry.file = context.configPath;
    entry.fileSha256 = context.configSha256;
    entry.values = values.join(u'\n');
    entry.outcome = RecordOutcome(result);
    entry.version = QString::fromUtf8(QuorixVersion);
    entry.lines = recordLines(result);
    return entry;
}
