/*
 * Runs the record-store commands: history, records export, yield, status, sync and init-server.
 * All but init-server first resolve the record server with ChooseServer and return Usage when it
 * is unusable. Reads go either through LookUpRecords (the server first, this bench's store when
 * the server fails) or straight to the local store. Answers are printed through WriteOut, so a
 * lost report can still raise the final status, and errors go to standard error. Each command
 * returns Success, Usage or StoreFailed.
 */
#include "store_commands.h"

#include "cli_text.h"
#include "history_report.h"
#include "record_entry.h"
#include "record_forwarding.h"
#include "records_report.h"
#include "chosen_server.h"
#include "settings_file.h"
#include "standard_output.h"
#include "store_lookup.h"

#include <QJsonDocument>

#include <cstdio>

namespace {

// A sync gives the server longer than a command that sent units: it is all it does.
constexpr std::chrono::milliseconds SyncTime{60000};

// Human-readable text goes out in the locale's encoding. CSV bypasses this and is written as UTF-8
// bytes directly.
void printOut(const QString& text)
{
    WriteOut(text.toLocal8Bit());
}

void printJson(const QJsonObject& object)
{
    WriteOut(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// qPrintable converts through the local 8-bit encoding, matching printOut.
void printError(const QString& text)
{
    std::fprintf(stderr, "quorix-cli: %s\n", qPrintable(text));
}

// The store's name goes through TerminalText, like the other names this file shows as text.
QString noneFound(const QString& source)
{
    return QStringLiteral("no records found in %1\n").arg(TerminalText(source));
}

// Copies only since, bench and outcome; unit is left unset. RunHistory builds its own filter with
// unit alone.
RecordFilter filterOf(const CliRequest& request)
{
    RecordFilter filter;
    filter.since = request.since;
    filter.bench = request.bench;
    filter.outcome = request.outcome;
    return filter;
}

// The records a filter finds, and where they came from; nothing when no store answered.
std::optional<std::vector<RecordEntry>> findRecords(const std::optional<ServerAddress>& server,
                                                    const RecordFilter& filter, QString& source)
{
    // records is assigned inside the callback, which may run on the server and then on the local
    // store. It therefore ends holding the answer of the store read last, and source names that
    // store.
    std::optional<std::vector<RecordEntry>> records;
    const bool read = LookUpRecords(server, [&](RecordDatabase& store, QString& error) {
        records = store.find(filter, error);
        source = store.name();
        return records.has_value();
    });
    // When no store answered, whatever the callback left behind is discarded.
    return read ? std::move(records) : std::nullopt;
}

// Records not forwarded yet: how many, and the oldest.
QString unforwardedText(const WaitingRecords& waiting)
{
    // For example, a count of 1 gives "1 record, the oldest from <time>" and a count of 4 gives "4
    // records, the oldest from <time>".
    if (waiting.count == 0)
        return QStringLiteral("none");
    return QStringLiteral("%1, the oldest from %2")
        .arg(waiting.count == 1 ? QStringLiteral("1 record")
                                : QStringLiteral("%1 records").arg(waiting.count),
             RecordTimeText(waiting.oldest));
}

// An invalid time becomes JSON null rather than an empty string.
QJsonValue timeJson(const QDateTime& time)
{
    return time.isValid() ? QJsonValue(RecordTimeText(time)) : QJsonValue();
}

// Records wait only for a server that is named; without one they are kept on this bench, and
// the status says so rather than calling them waiting.
void printStatus(const CliRequest& request, const QString& store,
                 const std::optional<ServerAddress>& server, const WaitingRecords& waiting)
{
    // The one count lands in exactly one of two fields. With a server named, 3 records give
    // waiting 3 and benchOnly 0; without one, they give waiting 0 and benchOnly 3.
    const int waitingCount = server ? waiting.count : 0;
    const int benchOnly = server ? 0 : waiting.count;
    if (request.json) {
        printJson({{QStringLiteral("store"), store},
                   {QStringLiteral("server"), server ? QJsonValue(server->shown()) : QJsonValue()},
                   {QStringLiteral("waiting"), waitingCount},
                   {QStringLiteral("benchOnly"), benchOnly},
                   {QStringLiteral("oldest"), timeJson(waiting.oldest)},
                   {QStringLiteral("lastError"), waiting.lastError.isEmpty()
                                                     ? QJsonValue()
                                                     : QJsonValue(waiting.lastError)},
                   {QStringLiteral("lastErrorTime"), timeJson(waiting.lastErrorTime)}});
        return;
    }
    QString text = QStringLiteral("record store: %1\n").arg(TerminalText(store));
    text += QStringLiteral("record server: %1\n")
                .arg(server ? TerminalText(server->shown())
                            : QStringLiteral("none named (the records stay on this bench)"));
    // Without a server, this line reads none and the count appears in the bench-only line below
    // it.
    text += QStringLiteral("waiting: %1\n").arg(server ? unforwardedText(waiting)
                                                       : QStringLiteral("none"));
    if (benchOnly > 0)
        text += QStringLiteral("kept on this bench only: %1; they go to a record server once "
                               "one is named (--records-server, QUORIX_RECORDS_SERVER or "
                               "[Records] Server)\n")
                    .arg(unforwardedText(waiting));
    // The last error is shown whether or not a server is named now.
    if (!waiting.lastError.isEmpty())
        text += QStringLiteral("last error: %1 (%2)\n")
                    .arg(TerminalText(waiting.lastError), RecordTimeText(waiting.lastErrorTime));
    printOut(text);
}

// This bench's store, open; nothing with the cause printed.
std::optional<RecordDatabase> openLocalStore()
{
    // Opened directly rather than through LookUpRecords, because status and sync concern only what
    // this bench holds.
    RecordDatabase store = RecordDatabase::Local(RecordDatabase::DefaultLocalPath());
    QString error;
    if (store.open(error))
        return store;
    printError(error);
    return std::nullopt;
}

}  // namespace

// The unit is matched through StoredLabel so that the filter finds the label in its stored form,
// while the printed report keeps request.unit as the user typed it.
ExitCode RunHistory(const CliRequest& request)
{
    const ServerChoice server = ChooseServer(request.recordsServer);
    if (!ServerUsable(server))
        return ExitCode::Usage;
    RecordFilter filter;
    filter.unit = StoredLabel(request.unit);  // a byte that is no UTF-8 as the store keeps it
    QString source;
    const auto records = findRecords(server.address, filter, source);
    if (!records)
        return ExitCode::StoreFailed;
    if (request.json)
        printJson(HistoryJson(request.unit, source, *records));
    else
        printOut(HistoryText(request.unit, source, *records));
    return ExitCode::Success;
}

ExitCode RunRecordsExport(const CliRequest& request)
{
    const ServerChoice server = ChooseServer(request.recordsServer);
    if (!ServerUsable(server))
        return ExitCode::Usage;
    QString source;
    const auto records = findRecords(server.address, filterOf(request), source);
    if (!records)
        return ExitCode::StoreFailed;
    if (request.csv)
        WriteOut(RecordsCsv(*records));  // UTF-8 whatever the locale, as the record files
    else
        printOut(records->empty() ? noneFound(source) : RecordsTable(*records));
    return ExitCode::Success;
}

ExitCode RunRecordsYield(const CliRequest& request)
{
    const ServerChoice server = ChooseServer(request.recordsServer);
    if (!ServerUsable(server))
        return ExitCode::Usage;
    std::optional<std::vector<DayYield>> days;
    QString source;
    // Works like findRecords but for per-day yields: days is assigned in the callback, so it holds
    // the answer of the store read last.
    const bool read = LookUpRecords(server.address, [&](RecordDatabase& store, QString& error) {
        days = store.yield(filterOf(request), error);
        source = store.name();
        return days.has_value();
    });
    if (!read)
        return ExitCode::StoreFailed;
    // JSON is printed even for an empty list; only the text form says that nothing was found.
    if (request.json)
        printJson(YieldJson(source, *days));
    else
        printOut(days->empty() ? noneFound(source) : YieldTable(*days));
    return ExitCode::Success;
}

ExitCode RunRecordsStatus(const CliRequest& request)
{
    const ServerChoice server = ChooseServer(request.recordsServer);
    if (!ServerUsable(server))
        return ExitCode::Usage;
    std::optional<RecordDatabase> store = openLocalStore();
    if (!store)
        return ExitCode::StoreFailed;
    QString error;
    // waitingState reports failure only through error, so a non-empty error is the sign that it
    // failed.
    const WaitingRecords waiting = store->waitingState(error);
    if (!error.isEmpty()) {
        printError(error);
        return ExitCode::StoreFailed;
    }
    printStatus(request, store->name(), server.address, waiting);
    return ExitCode::Success;
}

ExitCode RunRecordsSync(const CliRequest& request)
{
    const ServerChoice server = ChooseServer(request.recordsServer);
    if (!ServerUsable(server))
        return ExitCode::Usage;
    if (!server.address) {
        printError(QStringLiteral("records sync needs a record server: --records-server URL, "
                                  "QUORIX_RECORDS_SERVER, or [Records] Server in ")
                   + FromSystemText(settings::FilePath()));
        return ExitCode::Usage;
    }
    std::optional<RecordDatabase> store = openLocalStore();
    if (!store)
        return ExitCode::StoreFailed;
    QString error;
    // Counted before settle so that the success line can say how many records went.
    const int before = store->waitingState(error).count;
    const RecordForwarding::Outcome outcome =
        RecordForwarding(store->name(), *server.address).settle(SyncTime);
    const QString shown = TerminalText(server.address->shown());
    if (outcome.allWent) {
        printOut(QStringLiteral("%1 forwarded to %2\n")
                     .arg(before == 1 ? QStringLiteral("1 record")
                                      : QStringLiteral("%1 records").arg(before),
                          shown));
        return ExitCode::Success;
    }
    // A negative waiting from settle means the count after the attempt is unknown, so the count
    // taken before is shown.
    const int left = outcome.waiting >= 0 ? outcome.waiting : before;
    // When settle gave no error of its own, the message names the time limit: SyncTime of 60000 ms
    // prints "within 60 s".
    printError(QStringLiteral("%1: %2")
                   .arg(left == 1 ? QStringLiteral("1 record still waits")
                                  : QStringLiteral("%1 records still wait").arg(left),
                        outcome.error.isEmpty()
                            ? QStringLiteral("record server %1 did not take them within %2 s")
                                  .arg(shown)
                                  .arg(SyncTime.count() / 1000)
                            : outcome.error));
    return ExitCode::StoreFailed;
}

ExitCode RunRecordsInitServer(const CliRequest& request)
{
    QString error;
    // For init-server the URL comes from the command's operand, which the command line stores in
    // recordsServer.
    const std::optional<ServerAddress> address = ParseServerUrl(request.recordsServer, error);
    if (!address) {  // the command line was checked; this is for a caller that did not
        printError(QStringLiteral("records init-server: ") + error);
        return ExitCode::Usage;
    }
    RecordDatabase server = RecordDatabase::Server(*address);
    // On success the message below describes what initServer set up on the server; on failure its
    // error is printed and StoreFailed returned.
    if (!server.initServer(error)) {
        printError(error);
        return ExitCode::StoreFailed;
    }
    printOut(QStringLiteral("%1 is ready for the line's records: the tables are made, and the "
                            "role bench may add and read records but not change or delete "
                            "them\n")
                 .arg(TerminalText(address->shown())));
    return ExitCode::Success;
}
