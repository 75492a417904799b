// The history of one unit among 1,000,000 records: the lookup behind `quorix-cli history UNIT`
// (RecordDatabase::find with the unit's label) on the line's PostgreSQL server and on a bench's
// SQLite store, each filled with that many records (two lines each; a few units with twenty
// records, the rest with one). Prints median, p99 and worst of many lookups, each store's query
// plan, and for context whole `quorix-cli history` runs against either.
//   bench_history_lookup [records=1000000] [lookups=300]
#include "cli_send.h"
#include "line_server.h"
#include "median.h"
#include "record_database.h"
#include "run_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Both stores are filled with it and every timed lookup and plan asks for it; with the default
// million records, i = 50,000, 100,000, … 1,000,000 give it twenty records.
const QString HotUnit = QStringLiteral("SN-4711");

// Record i's label: HotUnit for every 50,000th, one of five repeated units for every 10,007th,
// else a label of its own.
QString unitCase(const QString& concat)
{
    // The SQL modulo is written %% and becomes % only after arg has filled %1 and %2, and concat
    // is the store's string join operator. Traced: i = 100000 gives SN-4711, i = 10007 gives
    // 'SN-R' joined with 2 (10007 % 5), i = 3 gives U-3; the 50,000 test comes first, so it wins
    // where both divide.
    return QStringLiteral("CASE WHEN i %% 50000 = 0 THEN '%1' WHEN i %% 10007 = 0 THEN "
                          "'SN-R' %2 (i %% 5) ELSE 'U-' %2 i END")
        .arg(HotUnit, concat)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// Records first to last with their lines; a slice at a time, so no statement outlasts psql's
// time limit on a busy machine.
QString fillServer(int first, int last)
{
    // Ids are md5 of i cast to uuid, so the record_lines insert recomputes each record's id from i
    // alone; each record gets two lines, p = 0 and 1, and every 20th record is refused. arg
    // replaces every %2 and %3, so both inserts cover the same slice.
    return QStringLiteral(
               "INSERT INTO records (id, time, unit, operator, host, bench, port, device, "
               "adapter, adapter_serial, file, file_sha256, \"values\", outcome, version) "
               "SELECT md5(i::text)::uuid::text, timestamptz '2026-01-01 00:00:00+00' + i * "
               "interval '10 seconds', %1, 'tech', 'host-' || (i % 50), 'bench' || (i % 50), "
               "'COM1', '/dev/ttyUSB0', 'usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0', 'A1B2C3', "
               "'/home/tech/line4.qxc', repeat('a', 64), E'st 1 0.00\\nst 2 100.00', CASE WHEN "
               "i % 20 = 0 THEN 'refused' ELSE 'done' END, '1.4.0' "
               "FROM generate_series(%2, %3) i;\n"
               "INSERT INTO record_lines SELECT md5(i::text)::uuid::text, p, 'st ' || (p + 1) || "
               "' 0.00', 'OK', true, 5 FROM generate_series(%2, %3) i, generate_series(0, 1) p;")
        .arg(unitCase(QStringLiteral("||")))
        .arg(first)
        .arg(last);
}

bool fillLocal(const QString& path, int count, QString& error)
{
    {
        // Opened and dropped in its own block, so the store's own open runs on the path before the
        // raw connection below writes into its tables.
        RecordDatabase store = RecordDatabase::Local(path);
        if (!store.open(error))
            return false;
    }
    // The connection is named after the path so that removeDatabase(path) at the end drops exactly
    // this one.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
    database.setDatabaseName(path);
    bool filled = database.open();
    QSqlQuery query(database);
    const QString time = QStringLiteral("strftime('%Y-%m-%dT%H:%M:%fZ', 1767225600 + i * 10, "
                                        "'unixepoch')");
    // All inserts share one transaction with synchronous off; the lines are built from the records
    // already inserted, since their ids are random here and cannot be recomputed. ANALYZE gives
    // the planner statistics, and the checkpoint truncates the write-ahead log into the main file.
    const QStringList statements = {
        QStringLiteral("PRAGMA synchronous = OFF"),
        QStringLiteral("BEGIN"),
        QStringLiteral(
            "INSERT INTO records (id, time, unit, operator, host, bench, port, device, adapter, "
            "adapter_serial, file, file_sha256, \"values\", outcome, version, forwarded) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT lower(hex(randomblob(16))), %2, %3, 'tech', 'host-' || (i % 50), "
            "'bench' || (i % 50), 'COM1', '/dev/ttyUSB0', "
            "'usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0', 'A1B2C3', '/home/tech/line4.qxc', "
            "printf('%.64c', 'a'), 'st 1 0.00' || char(10) || 'st 2 100.00', CASE WHEN i % 20 = "
            "0 THEN 'refused' ELSE 'done' END, '1.4.0', %2 FROM n")
            .arg(count)
            .arg(time, unitCase(QStringLiteral("||"))),
        QStringLiteral("INSERT INTO record_lines SELECT id, p, 'st ' || (p + 1) || ' 0.00', "
                       "'OK', 1, 5 FROM records, (SELECT 0 AS p UNION ALL SELECT 1)"),
        QStringLiteral("COMMIT"),
        QStringLiteral("ANALYZE"),
        QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"),
    };
    for (const QString& statement : statements) {
        // After the first failure the remaining statements are skipped, and error keeps that
        // statement's first 60 characters with the driver's message.
        if (filled && !query.exec(statement)) {
            error = statement.left(60) + QStringLiteral("...: ") + query.lastError().text();
            filled = false;
        }
    }
    // The query and the handle are cleared first because Qt's removeDatabase expects no object
    // still using the connection.
    query = QSqlQuery();
    database.close();
    database = {};
    QSqlDatabase::removeDatabase(path);
    return filled;
}

// Returns the detail column (index 3) of SQLite's EXPLAIN QUERY PLAN for the history query and for
// its lines query; the record id 'x' only gives the statement its shape.
QString localPlan(const QString& path)
{
    QString plan;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery query(database);
            for (const QString& statement :
                 {QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM records WHERE unit = '%1' "
                                 "ORDER BY time DESC, id DESC").arg(HotUnit),
                  QStringLiteral("EXPLAIN QUERY PLAN SELECT sent, answer, answered, ms FROM "
                                 "record_lines WHERE record_id = 'x' ORDER BY position")}) {
                query.exec(statement);
                while (query.next())
                    plan += QStringLiteral("  ") + query.value(3).toString() + '\n';
            }
        }
    }
    // Called after the block has ended, so the database object is already gone.
    QSqlDatabase::removeDatabase(path);
    return plan;
}

struct Lookups {
    std::vector<double> ms;
    // Overwritten on each successful lookup, so it is the count from the last one.
    std::size_t found = 0;  // records of the last lookup
    bool failed = false;
};

// The timer covers only find, not building the filter; a failed lookup's time is kept, and no
// further lookups follow it.
Lookups timeLookups(RecordDatabase& store, int runs, const std::function<QString(int)>& unit)
{
    Lookups lookups;
    QString error;
    for (int run = 0; run < runs; ++run) {
        RecordFilter filter;
        filter.unit = unit(run);
        QElapsedTimer timer;
        timer.start();
        const auto records = store.find(filter, error);
        lookups.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!records) {
            std::fprintf(stderr, "lookup failed: %s\n", qPrintable(error));
            lookups.failed = true;
            return lookups;
        }
        lookups.found = records->size();
    }
    return lookups;
}

void printLookups(const char* what, const Lookups& lookups)
{
    // percentile at 1.0 is the slowest lookup.
    std::printf("  %-44s %zu records: median %.2f ms, p99 %.2f ms, worst %.2f ms (%zu lookups)\n",
                what, lookups.found, median(lookups.ms), percentile(lookups.ms, 0.99),
                percentile(lookups.ms, 1.0),
                lookups.ms.size());
}

// One store's lookups: the first on each of many fresh connections (as each `quorix-cli
// history` makes one), then on one connection the unit with twenty records, single ones, an
// absent one.
bool timeStore(const std::function<RecordDatabase()>& connect, int count, int runs)
{
    QString error;
    Lookups fresh;
    std::vector<double> openMs;
    QString name;
    // max(10, runs / 10) fresh connections, e.g. 30 for the default 300 lookups; the loop also
    // stops once a lookup has failed.
    for (int run = 0; run < std::max(10, runs / 10) && !fresh.failed; ++run) {
        RecordDatabase store = connect();
        QElapsedTimer opening;
        opening.start();
        if (!store.open(error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        // Only open is timed here; the lookup on the same connection is timed by timeLookups.
        openMs.push_back(double(opening.nsecsElapsed()) / 1e6);
        name = store.name();
        const Lookups first = timeLookups(store, 1, [](int) { return HotUnit; });
        fresh.ms.insert(fresh.ms.end(), first.ms.begin(), first.ms.end());
        fresh.found = first.found;
        fresh.failed = first.failed;
    }
    std::printf("%s: opened (connection and schema check) in %.1f ms median\n",
                qPrintable(name), median(openMs));
    // One connection is reused for all three series below.
    RecordDatabase store = connect();
    if (!store.open(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // A fixed seed made anew on each call, so the server and the local store are asked for the
    // same sequence of single units.
    QRandomGenerator random(4711);
    const Lookups hot = timeLookups(store, runs, [](int) { return HotUnit; });
    const Lookups single = timeLookups(store, runs, [&](int) {
        // bounded(count - 1) gives 0 … count - 2, so U-1 … U-(count - 1); labels at multiples of
        // 50,000 or 10,007 were never written as U-i, so such draws find nothing.
        return QStringLiteral("U-%1").arg(1 + random.bounded(count - 1));
    });
    // unitCase never makes an SN-NONE label, so each of these lookups finds no record.
    const Lookups absent = timeLookups(store, runs, [](int run) {
        return QStringLiteral("SN-NONE-%1").arg(run);
    });
    printLookups("SN-4711, first on a fresh connection", fresh);
    printLookups("SN-4711 again and again", hot);
    printLookups("a random single unit each time", single);
    printLookups("a unit that has no record", absent);
    return !fresh.failed && !hot.failed && !single.failed && !absent.failed;
}

void timeHistoryProgram(const QProcessEnvironment& environment, const char* what)
{
    std::vector<double> ms;
    ProgramRun last;
    // Up to 15 whole runs, stopping after the first one with a nonzero status; last keeps that run
    // for the status and line count.
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        timer.start();
        last = runProgram(QStringLiteral(QUORIX_CLI_PATH), {QStringLiteral("history"), HotUnit},
                          environment);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (last.exitCode != 0)
            break;
    }
    std::printf("  quorix-cli history %s, whole process %s: median %.1f ms, fastest %.1f ms "
                "(%zu runs, status %d, %lld lines out)\n",
                qPrintable(HotUnit), what, median(ms), *std::min_element(ms.begin(), ms.end()),
                ms.size(), last.exitCode, qlonglong(last.out.count('\n')));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // At least 100,000 records, which still gives SN-4711 two of them; at least 10 lookups per
    // series.
    const int count = argc > 1 ? std::max(100000, std::atoi(argv[1])) : 1000000;
    const int runs = argc > 2 ? std::max(10, std::atoi(argv[2])) : 300;
    QTemporaryDir scratch;
    PostgresServer server;
    QString error;
    const QString reader = QStringLiteral("bench01");
    if (!scratch.isValid() || !SetUpLineServer(server, error)
        || !AddBenchRoles(server, {reader}, error)) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(error));
        return 1;
    }
    // libpq reads PGPASSFILE, so connections made from this process find the bench roles'
    // passwords there.
    qputenv("PGPASSFILE", server.passFile().toUtf8());
    const QString localFolder = scratch.filePath(QStringLiteral("bench"));
    const QString localPath = localFolder + QStringLiteral("/quorix/records.sqlite");
    QDir().mkpath(localFolder + QStringLiteral("/quorix"));
    QElapsedTimer filling;
    filling.start();
    // With 1,000,000 records this makes ten statements, 1–100,000 up to 900,001–1,000,000; with
    // 250,000 the min trims the last slice to 200,001–250,000.
    constexpr int Slice = 100000;
    for (int first = 1; first <= count; first += Slice) {
        if (!server.sql(fillServer(first, std::min(count, first + Slice - 1)))) {
            std::fprintf(stderr, "server not filled: %s\n", qPrintable(server.lastError()));
            return 1;
        }
    }
    // Gives the server's planner fresh statistics before its plan is printed and timed.
    if (!server.sql(QStringLiteral("VACUUM ANALYZE records; VACUUM ANALYZE record_lines"))) {
        std::fprintf(stderr, "server not analysed: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    // restart returns the server's fill time and restarts the timer, so the elapsed time printed
    // below covers only the local fill.
    const double serverFill = double(filling.restart()) / 1000;
    if (!fillLocal(localPath, count, error)) {
        std::fprintf(stderr, "local store not filled: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d records with two lines each; filled in %.0f s (server), %.0f s (local)\n",
                count, serverFill, double(filling.elapsed()) / 1000);
    // EXPLAIN ANALYZE runs the query as well, so the plan carries actual times.
    const auto plan = server.sql(QStringLiteral(
        "EXPLAIN ANALYZE SELECT * FROM records WHERE unit = '%1' ORDER BY time DESC, id DESC")
                                     .arg(HotUnit));
    std::printf("server's plan:\n%s\nlocal store's plan:\n%s", qPrintable(plan.value_or("?")),
                qPrintable(localPlan(localPath)));
    // The same query twice in a new server process: what its first planning costs.
    const QString hotQuery = QStringLiteral("SELECT count(*) FROM (SELECT * FROM records WHERE "
                                            "unit = '%1' ORDER BY time DESC, id DESC) r;\n")
                                 .arg(HotUnit);
    // psql's \timing prints each statement's time; the first run of the query also pays for its
    // planning on the new connection.
    const auto timing = server.sql(QStringLiteral("\\timing on\n") + hotQuery + hotQuery);
    std::printf("psql in a new connection, the query twice:\n%s\n",
                qPrintable(timing.value_or("?")));
    const auto address = ParseServerUrl(server.url(reader), error);
    // The && chain stops early: with no parsed address nothing is timed, and a failed server pass
    // skips the local store.
    const bool timed =
        address && timeStore([&] { return RecordDatabase::Server(*address); }, count, runs)
        && timeStore([&] { return RecordDatabase::Local(localPath); }, count, runs);
    // The whole program: the server's records with an empty local store beside it, then the
    // bench's own filled store with no server named.
    QProcessEnvironment environment =
        BenchEnvironment(server, scratch.filePath(QStringLiteral("empty")), reader);
    timeHistoryProgram(environment, "from the server");
    // Points the program at the filled local store, and removing the server variable leaves it no
    // server to read.
    environment = CliBenchEnvironment(localFolder);
    environment.remove(QStringLiteral("QUORIX_RECORDS_SERVER"));
    timeHistoryProgram(environment, "from the local store");
    // The exit status reflects only the timed lookups; the whole-program runs are printed whatever
    // their status.
    return timed ? 0 : 1;
}
