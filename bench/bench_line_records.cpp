// A production line against one record server: N benches (quorix-cli processes, each with its
// own bench name, host name, state folder and local store, and its own simulated device paced at
// 19200 baud on a pseudo-terminal) each run U scanned units with `quorix-cli run` and forward
// their records to one PostgreSQL server. Prints the records per second the server took, the
// time from each record's commit in its bench's store to its row on the server (median, p99,
// worst), and whether anything was lost: N*U rows, N*U distinct ids, nothing left waiting.
//   bench_line_records [benches=50] [units=100] [writer[:ms]] [offline]
// "offline" runs the units with the server stopped, then starts it and runs `records sync` on
// every bench at once: the server's rate for a line's backlog. "writer" leaves the devices out:
// each bench is a bench_line_writer that writes its units' records with quorix-cli's own calls,
// a unit every ms milliseconds or as fast as it goes, so the 2 cores go to the records alone.
#include "cli_send.h"
#include "line_server.h"
#include "median.h"
#include "record_database.h"
#include "sim_device.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int ProcessWaitMs = 15 * 60 * 1000;

struct Bench {
    QString name;
    QString folder;
    QString store;
    std::unique_ptr<SimDevice> device;
    QProcess process;
};

// The bench's local store, made before its first unit, with a note of each record's insert time
// (ms since 1970, the store's own transaction commits right after it) in a table of its own.
bool prepareStore(const QString& path, QString& error)
{
    QDir().mkpath(QFileInfo(path).path());
    {
        RecordDatabase store = RecordDatabase::Local(path);
        if (!store.open(error))
            return false;
    }
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
    database.setDatabaseName(path);
    bool made = database.open();
    if (made) {
        QSqlQuery query(database);
        made = query.exec(QStringLiteral(
                   "CREATE TABLE bench_committed (id TEXT PRIMARY KEY, at REAL NOT NULL)"))
               && query.exec(QStringLiteral(
                   "CREATE TRIGGER bench_committed AFTER INSERT ON records BEGIN INSERT INTO "
                   "bench_committed VALUES (new.id, (julianday('now') - 2440587.5) * 86400000.0); "
                   "END"));
        if (!made)
            error = query.lastError().text();
    } else {
        error = database.lastError().text();
    }
    database.close();
    database = {};
    QSqlDatabase::removeDatabase(path);
    return made;
}

// id -> commit time in ms, from every bench's store; and what still waits there.
QHash<QString, double> commitTimes(const std::vector<std::unique_ptr<Bench>>& benches,
                                   int& waiting)
{
    QHash<QString, double> times;
    waiting = 0;
    for (const auto& bench : benches) {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), bench->store);
        database.setDatabaseName(bench->store);
        if (database.open()) {
            QSqlQuery query(database);
            query.exec(QStringLiteral("SELECT id, at FROM bench_committed"));
            while (query.next())
                times.insert(query.value(0).toString(), query.value(1).toDouble());
            query.exec(QStringLiteral("SELECT count(*) FROM records WHERE forwarded IS NULL"));
            if (query.next())
                waiting += query.value(0).toInt();
        }
        database.close();
        database = {};
        QSqlDatabase::removeDatabase(bench->store);
    }
    return times;
}

// Each bench's quorix-cli with its own host name, where a UTS namespace may be had (as root).
bool ownHostNames()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--uts"), QStringLiteral("true")});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
           && probe.exitCode() == 0;
}

// command: the program, then its arguments
void startOnBench(Bench& bench, QStringList command, bool hostNames)
{
    if (!hostNames) {
        const QString program = command.takeFirst();
        bench.process.start(program, command);
        return;
    }
    QStringList wrapped{QStringLiteral("--uts"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("hostname \"$1\" && shift && exec \"$@\""),
                        QStringLiteral("sh"), bench.name + QStringLiteral("-host")};
    bench.process.start(QStringLiteral("unshare"), wrapped + command);
}

// Starts the command on every bench at once and waits for all; false when one failed.
bool runOnEveryBench(std::vector<std::unique_ptr<Bench>>& benches,
                     const std::function<QStringList(Bench&)>& command, bool hostNames)
{
    for (auto& bench : benches)
        startOnBench(*bench, command(*bench), hostNames);
    bool allWell = true;
    for (auto& bench : benches) {
        if (!bench->process.waitForFinished(ProcessWaitMs) || bench->process.exitCode() != 0) {
            std::fprintf(stderr, "%s: status %d, see %s\n", qPrintable(bench->name),
                         bench->process.exitCode(), qPrintable(bench->folder));
            allWell = false;
        }
    }
    return allWell;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int benchCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int units = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const QStringList modes = app.arguments().mid(3);
    const bool offline = modes.contains(QLatin1String("offline"));
    const QString writerMode =
        modes.filter(QRegularExpression(QStringLiteral("^writer"))).value(0);
    const bool writer = !writerMode.isEmpty();
    const QString intervalMs = QString::number(writerMode.section(':', 1).toInt());
    QTemporaryDir scratch;
    PostgresServer server;
    QString error;
    QStringList roles;
    for (int number = 1; number <= benchCount; ++number)
        roles << QStringLiteral("bench%1").arg(number, 2, 10, QLatin1Char('0'));
    if (!scratch.isValid() || !SetUpLineServer(server, error)
        || !AddBenchRoles(server, roles, error)
        || !server.sql(QStringLiteral("ALTER TABLE records ADD COLUMN arrived timestamptz "
                                      "DEFAULT clock_timestamp()"))) {
        std::fprintf(stderr, "no server: %s %s\n", qPrintable(error),
                     qPrintable(server.lastError()));
        return 1;
    }
    const bool hostNames = ownHostNames();
    std::vector<std::unique_ptr<Bench>> benches;
    for (const QString& role : roles) {
        auto bench = std::make_unique<Bench>();
        bench->name = role;
        bench->folder = scratch.filePath(role);
        bench->store = bench->folder + QStringLiteral("/quorix/records.sqlite");
        SimOptions options;
        options.baud = 19200;
        bench->device = std::make_unique<SimDevice>(options);
        QFile labels(bench->folder + QStringLiteral("/labels.txt"));
        QDir().mkpath(bench->folder);
        if ((!writer && !bench->device->start()) || !prepareStore(bench->store, error)
            || !labels.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "%s not set up: %s\n", qPrintable(role), qPrintable(error));
            return 1;
        }
        for (int unit = 1; unit <= units; ++unit)
            labels.write(QStringLiteral("%1-SN-%2\n").arg(role).arg(unit, 4, 10, QLatin1Char('0'))
                             .toUtf8());
        bench->process.setProcessEnvironment(BenchEnvironment(server, bench->folder, role));
        bench->process.setStandardInputFile(labels.fileName());
        bench->process.setStandardOutputFile(bench->folder + QStringLiteral("/out.txt"));
        bench->process.setStandardErrorFile(bench->folder + QStringLiteral("/err.txt"));
        benches.push_back(std::move(bench));
    }
    if (offline && !server.stop()) {
        std::fprintf(stderr, "server not stopped: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    QElapsedTimer wall;
    wall.start();
    const bool ran = runOnEveryBench(benches, [&](Bench& bench) {
        if (writer)
            return QStringList{QStringLiteral(BENCH_LINE_WRITER_PATH), QString::number(units),
                               intervalMs};
        return QStringList{QStringLiteral(QUORIX_CLI_PATH), QStringLiteral("run"),
                           QStringLiteral(QUORIX_START_FILE),
                           QStringLiteral("--port"),
                           QString::fromStdString(bench.device->devicePath()),
                           QStringLiteral("--record"), bench.folder + "/units.jsonl"};
    }, hostNames);
    const double runSeconds = double(wall.elapsed()) / 1000;
    if (offline && !server.start()) {
        std::fprintf(stderr, "server not started: %s\n", qPrintable(server.lastError()));
        return 1;
    }
    int waiting = 0;
    commitTimes(benches, waiting);
    const int waitingAfterRun = waiting;
    int syncs = 0;
    if (waiting > 0) {
        // What the runs left: every bench at once, as after a server came back.
        syncs = benchCount;
        if (!runOnEveryBench(benches, [](Bench&) {
                return QStringList{QStringLiteral(QUORIX_CLI_PATH), QStringLiteral("records"),
                                   QStringLiteral("sync")};
            }, hostNames))
            std::fprintf(stderr, "a records sync failed\n");
    }
    const QHash<QString, double> committed = commitTimes(benches, waiting);
    const auto rows = ServerRows(
        server, QStringLiteral("SELECT id, extract(epoch FROM arrived) * 1000, "
                               "extract(epoch FROM time) * 1000, host, bench FROM records"),
        error);
    const auto counts = ServerRows(
        server, QStringLiteral("SELECT count(*), count(DISTINCT id), count(DISTINCT bench), "
                               "count(DISTINCT host), (SELECT count(*) FROM record_lines) "
                               "FROM records"),
        error);
    const auto outcomes = ServerRows(
        server, QStringLiteral("SELECT outcome, count(*) FROM records GROUP BY 1 ORDER BY 2 DESC"),
        error);
    // Until a bench has its connection to the server, its records wait for it as well.
    QHash<QString, double> firstArrivalOfBench;
    for (const QStringList& row : rows) {
        const double arrived = row.value(1).toDouble();
        auto first = firstArrivalOfBench.find(row.value(4));
        if (first == firstArrivalOfBench.end())
            firstArrivalOfBench.insert(row.value(4), arrived);
        else
            *first = std::min(*first, arrived);
    }
    double everyBenchConnected = 0;
    for (const double arrived : std::as_const(firstArrivalOfBench))
        everyBenchConnected = std::max(everyBenchConnected, arrived);
    std::vector<double> fromCommit;
    std::vector<double> connected;  // committed once every bench had forwarded its first
    std::vector<double> fromUnitStart;
    double firstArrival = 1e300, lastArrival = 0, firstCommit = 1e300, lastCommit = 0;
    int unmatched = 0;
    for (const QStringList& row : rows) {
        const double arrived = row.value(1).toDouble();
        firstArrival = std::min(firstArrival, arrived);
        lastArrival = std::max(lastArrival, arrived);
        fromUnitStart.push_back(arrived - row.value(2).toDouble());
        const auto commit = committed.constFind(row.value(0));
        if (commit == committed.constEnd()) {
            ++unmatched;
            continue;
        }
        fromCommit.push_back(arrived - *commit);
        if (*commit > everyBenchConnected)
            connected.push_back(arrived - *commit);
        firstCommit = std::min(firstCommit, *commit);
        lastCommit = std::max(lastCommit, *commit);
    }
    const QStringList count = counts.empty() ? QStringList{} : counts.front();
    std::printf("benches: %d x %d units (%s%s), host names %s, runs %s in %.1f s\n", benchCount,
                units, offline ? "server stopped during the runs" : "server up",
                writer ? qPrintable(", no devices: a unit every " + intervalMs + " ms") : "",
                hostNames ? "own" : "shared", ran ? "all ended with status 0" : "NOT all well",
                runSeconds);
    std::printf("server rows: %s, distinct ids: %s, benches: %s, hosts: %s, lines: %s "
                "(expected %d rows)\n",
                qPrintable(count.value(0)), qPrintable(count.value(1)),
                qPrintable(count.value(2)), qPrintable(count.value(3)),
                qPrintable(count.value(4)), benchCount * units);
    for (const QStringList& outcome : outcomes)
        std::printf("  outcome %s: %s\n", qPrintable(outcome.value(0)),
                    qPrintable(outcome.value(1)));
    std::printf("local stores: %lld records committed, %d waited after the runs, %d wait now "
                "(%d records sync runs); server rows without a local commit: %d\n",
                qlonglong(committed.size()), waitingAfterRun, waiting, syncs, unmatched);
    const double arrivalSeconds = (lastArrival - firstArrival) / 1000;
    const double commitSeconds = (lastCommit - firstCommit) / 1000;
    std::printf("arrival at the server: %zu rows over %.2f s = %.0f records/s (the benches "
                "committed them over %.2f s = %.0f records/s)\n",
                rows.size(), arrivalSeconds, double(rows.size()) / std::max(arrivalSeconds, 1e-3),
                commitSeconds, double(fromCommit.size()) / std::max(commitSeconds, 1e-3));
    std::printf("commit on the bench to the row on the server: median %.1f ms, p99 %.1f ms, "
                "worst %.1f ms\n",
                median(fromCommit), percentile(fromCommit, 0.99),
                percentile(fromCommit, 1.0));
    std::printf("  of the %zu committed once every bench had forwarded its first: median %.1f "
                "ms, p99 %.1f ms, worst %.1f ms\n",
                connected.size(), median(connected), percentile(connected, 0.99),
                percentile(connected, 1.0));
    std::printf("the unit's start (the record's time) to the row: median %.1f ms, p99 %.1f ms\n",
                median(fromUnitStart), percentile(fromUnitStart, 0.99));
    const bool whole = count.value(0).toInt() == benchCount * units
                       && count.value(1).toInt() == benchCount * units && waiting == 0;
    std::printf("nothing lost: %s\n", whole ? "yes" : "NO");
    return whole ? 0 : 1;
}
