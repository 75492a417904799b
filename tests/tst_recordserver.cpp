// The records of a line: the bench's own store in a temporary folder, the forwarder, and a real
// PostgreSQL server this suite starts, stops, kills and starts again. One server for the suite,
// one database on it per case.
#include "held_table_lock.h"
#include "postgres_server.h"
#include "record_database.h"
#include "record_forwarder.h"
#include "run_program.h"
#include "sample_record.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Runs a real PostgreSQL server for the whole suite and checks that records written to a bench's
// local store reach a line database on it exactly once. The server is stopped, killed, blocked by
// a held table lock and refused logins along the way. One server and one scratch folder are shared
// by every case, and each case makes its own database with makeLineDatabase. initTestCase must run
// first: it clears the libpq environment, starts the server, points PGPASSFILE at its pass file
// and creates the roles the cases log in as. Local stores come from newLocalStore, forwarders
// drain them through forwardAll, and the result is read back as the bench login through onServer
// and unitsArrived.
const QString Superuser = QStringLiteral("postgres");
// A bench's own login, a member of the benches' role the server's set-up makes.
const QString BenchLogin = QStringLiteral("bench7");
// Holds a colon, a quote and a backslash, which SQL literals and the libpq password file each
// treat specially, so every layer that stores or sends it must keep it intact.
const QString BenchPassword = QStringLiteral("b3nch:Pa55'w\\rd");
// The role gets this password, but initTestCase puts a different one in the pass file, so every
// login as forgetful fails authentication.
const QString ForgetfulPassword = QStringLiteral("Forg0tten-7731");
// Checked with the other two passwords so that no refused-forward message ever contains it.
const QString VisitorPassword = QStringLiteral("V1sitor-9042");

// Long enough for any forward on a loaded machine; a forward that can only fail ends sooner.
constexpr auto SettleTime = 120s;
constexpr auto FailingSettleTime = 30s;

// What the forwarder reported, from its own thread.
class Reports {
public:
    // The closure captures this, so Reports must outlive the forwarder; each case declares reports
    // before the forwarder, so the forwarder is destroyed first.
    RecordForwarder::Report callback()
    {
        // Every report is appended, even one with an empty error, and the waiting count is
        // overwritten so only the latest survives.
        return [this](int waiting, const QString& error) {
            const std::lock_guard lock(mutex);
            errors.append(error);
            lastWaiting = waiting;
        };
    }
    // Returns a copy with the empty entries removed, so only reports that carried an error text
    // count as failures.
    QStringList failures() const
    {
        const std::lock_guard lock(mutex);
        QStringList failed = errors;
        failed.removeAll(QString());
        return failed;
    }
    // Stays -1 until the forwarder has reported at least once.
    int waiting() const
    {
        const std::lock_guard lock(mutex);
        return lastWaiting;
    }

private:
    // Mutable so the const readers can lock it while the forwarder's thread writes.
    mutable std::mutex mutex;
    QStringList errors;
    int lastWaiting = -1;
};

// Units are numbered from 1, so sampleRecords("down", 5) gives down-SN-1 to down-SN-5. Calling it
// again with the same arguments rebuilds the expected list.
std::vector<RecordEntry> sampleRecords(const QString& bench, int count)
{
    std::vector<RecordEntry> records;
    for (int number = 1; number <= count; ++number)
        records.push_back(SampleRecord(bench, bench + QStringLiteral("-SN-%1").arg(number)));
    return records;
}

// Sorting lets comparisons ignore arrival order. It is lexical, so x-SN-10 sorts before x-SN-2,
// but both sides of every comparison are sorted the same way.
QStringList unitsOf(const std::vector<RecordEntry>& records)
{
    QStringList units;
    for (const RecordEntry& record : records)
        units.append(record.unit);
    units.sort();
    return units;
}

// Forwards until nothing waits: empty, or why something still does.
QString forwardAll(RecordForwarder& forwarder, RecordDatabase& local)
{
    // An empty result means success, so QCOMPARE against QString() prints the reason whenever
    // something is still waiting.
    QString error;
    // Settle first, then read the store's own view; a failure to read that state takes precedence
    // over everything else.
    const bool settled = forwarder.settle(SettleTime);
    const WaitingRecords waiting = local.waitingState(error);
    if (!error.isEmpty())
        return error;
    // Both must hold, because settle can return before the store's count reaches zero or time out
    // with nothing left. Three stuck records give "3 waiting: <last error>".
    if (settled && waiting.count == 0)
        return {};
    return QStringLiteral("%1 waiting: %2").arg(waiting.count).arg(waiting.lastError);
}

}  // namespace

class TestRecordServer : public QObject {
    Q_OBJECT

private slots:
    // QTest runs initTestCase once before all cases and init before each one.
    void initTestCase();
    void init();
    void initServerTwiceIsHarmless();
    void benchRoleInsertsAndReadsOnly();
    void recordsWaitWhileTheServerIsDown();
    void everyRecordArrivesOnceAfterACrash();
    void addingGoesOnWhileTheServerHangs();
    void aRepeatedForwardMakesNoSecondRow();
    void refusedForward_data();
    void refusedForward();
    void twoBenchesAtOnce();
    void labelWithSqlStoredAsWritten();
    void filtersWithSqlInThem();

private:
    // Connects as the superuser through the server's socket folder, which libpq treats as a
    // Unix-socket directory; address instead builds a TCP URL the way benches give it.
    ServerAddress superuser(const QString& database) const;
    ServerAddress address(const QString& user, const QString& database,
                          const QString& host = QStringLiteral("127.0.0.1")) const;
    bool makeLineDatabase(const QString& database, QString& error);
    QString newLocalStore();
    std::optional<std::vector<RecordEntry>> onServer(const QString& database,
                                                     const RecordFilter& filter);
    QStringList unitsArrived(const QString& database);

    // Shared by every case; a case that stops or kills it relies on init to start it again.
    std::unique_ptr<PostgresServer> server;
    QTemporaryDir scratch;
    // Counts stores made so far, so each call to newLocalStore names a new file.
    int stores = 0;
};

void TestRecordServer::initTestCase()
{
    // Every local store lives in this folder, so it must exist before any case runs.
    QVERIFY(scratch.isValid());
    // libpq reads these variables, so clearing them keeps a developer's environment from supplying
    // a host, port, user or password the built addresses do not name.
    for (const char* variable : {"PGPASSWORD", "PGHOST", "PGHOSTADDR", "PGPORT", "PGUSER",
                                 "PGDATABASE", "PGSERVICE", "PGSSLMODE", "PGCONNECT_TIMEOUT"})
        qunsetenv(variable);
    server = std::make_unique<PostgresServer>();
    QVERIFY2(server->isValid(), qPrintable(server->lastError()));
    QVERIFY2(server->start(), qPrintable(server->lastError()));
    // The URLs built by address carry no password, so libpq takes passwords from this file.
    qputenv("PGPASSFILE", QFile::encodeName(server->passFile()));

    QString error;
    // This set-up makes the bench role, so it must come before the GRANT below.
    QVERIFY2(RecordDatabase::Server(superuser(QStringLiteral("quorix"))).initServer(error),
             qPrintable(error));
    QVERIFY2(server->addLoginRole(BenchLogin, BenchPassword), qPrintable(server->lastError()));
    QVERIFY2(server->sql("GRANT bench TO " + BenchLogin), qPrintable(server->lastError()));
    QVERIFY2(server->addLoginRole(QStringLiteral("forgetful"), ForgetfulPassword),
             qPrintable(server->lastError()));
    // This wrong entry is what the "wrong password" row of refusedForward relies on.
    QVERIFY(server->setPassFileEntry(QStringLiteral("forgetful"), "not-" + ForgetfulPassword));
    // A role that may log in but was granted nothing on the records.
    QVERIFY2(server->addLoginRole(QStringLiteral("visitor"), VisitorPassword),
             qPrintable(server->lastError()));
    // Made once here because every row of refusedForward uses the same "refused" database.
    QVERIFY2(makeLineDatabase(QStringLiteral("refused"), error), qPrintable(error));
}

// A case that stopped the server and failed midway leaves it stopped: the next one needs it.
void TestRecordServer::init()
{
    // Restarts the server only when it is down, so a running server is reused between cases.
    if (!server->running())
        QVERIFY2(server->start(), qPrintable(server->lastError()));
}

ServerAddress TestRecordServer::superuser(const QString& database) const
{
    ServerAddress superuser;
    superuser.host = server->socketFolder();
    superuser.port = server->port();
    superuser.database = database;
    superuser.user = Superuser;
    return superuser;
}

ServerAddress TestRecordServer::address(const QString& user, const QString& database,
                                        const QString& host) const
{
    // The URL has no password, so the pass file supplies it when the connection is made.
    QString error;
    const QString url = QStringLiteral("postgresql://%1@%2:%3/%4")
                            .arg(user, host, QString::number(server->port()), database);
    const std::optional<ServerAddress> parsed = ParseServerUrl(url, error);
    // On a parse failure this warns and returns an empty address; refusedForward checks for an
    // empty host to catch that.
    if (!parsed)
        qWarning("%s: %s", qPrintable(url), qPrintable(error));
    return parsed.value_or(ServerAddress{});
}

bool TestRecordServer::makeLineDatabase(const QString& database, QString& error)
{
    // CREATE DATABASE fails if the name exists, so each case uses its own name, and the same
    // set-up then gives the new database its tables and grants.
    if (!server->sql("CREATE DATABASE " + database, Superuser)) {
        error = server->lastError();
        return false;
    }
    return RecordDatabase::Server(superuser(database)).initServer(error);
}

QString TestRecordServer::newLocalStore()
{
    // Increments before use, so the first store is bench-1.sqlite, and two calls in one case give
    // two files.
    return scratch.filePath(QStringLiteral("bench-%1.sqlite").arg(++stores));
}

std::optional<std::vector<RecordEntry>> TestRecordServer::onServer(const QString& database,
                                                                   const RecordFilter& filter)
{
    QString error;
    // Reads as the bench login, so every check goes through the same rights a bench has.
    RecordDatabase line = RecordDatabase::Server(address(BenchLogin, database));
    std::optional<std::vector<RecordEntry>> found;
    // find runs only if open succeeded; either failure leaves found empty and logs the error.
    if (line.open(error))
        found = line.find(filter, error);
    if (!found)
        qWarning("%s", qPrintable(error));
    return found;
}

// The units of the records on the server, sorted; a record without its two lines, or one whose
// id came before, adds a word that says so.
QStringList TestRecordServer::unitsArrived(const QString& database)
{
    const auto found = onServer(database, {});
    if (!found)
        return {QStringLiteral("<the server could not be read>")};
    QStringList units = unitsOf(*found);
    QSet<QString> ids;
    for (const RecordEntry& record : *found) {
        // The marker is appended after sorting, so a single duplicate or short record makes the
        // whole comparison fail and names the unit.
        if (record.lines.size() != 2)
            units << "<" + record.unit + QStringLiteral(" without its two lines>");
        if (ids.contains(record.id))
            units << "<" + record.unit + QStringLiteral(" twice>");
        ids.insert(record.id);
    }
    return units;
}

// Running the set-up again on a database that already holds a record must keep that row and still
// let the bench add and read.
void TestRecordServer::initServerTwiceIsHarmless()
{
    const QString database = QStringLiteral("twice");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    const std::vector<RecordEntry> records = sampleRecords(QStringLiteral("twice"), 2);
    {
        RecordDatabase line = RecordDatabase::Server(address(BenchLogin, database));
        QVERIFY2(line.open(error), qPrintable(error));
        QVERIFY2(line.add({records.at(0)}, error), qPrintable(error));
    }
    QVERIFY2(RecordDatabase::Server(superuser(database)).initServer(error), qPrintable(error));

    RecordDatabase line = RecordDatabase::Server(address(BenchLogin, database));
    QVERIFY2(line.open(error), qPrintable(error));
    QVERIFY2(line.add({records.at(1)}, error), qPrintable(error));
    const auto found = line.find({}, error);
    QVERIFY2(found, qPrintable(error));
    // Both units must be found: the one added before the second set-up and the one added after it.
    QCOMPARE(unitsOf(*found), unitsOf(records));
}

void TestRecordServer::benchRoleInsertsAndReadsOnly()
{
    const QString database = QStringLiteral("rights");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    {
        RecordDatabase line = RecordDatabase::Server(address(BenchLogin, database));
        QVERIFY2(line.open(error), qPrintable(error));
        QVERIFY2(line.add(sampleRecords(QStringLiteral("rights"), 1), error), qPrintable(error));
        const auto found = line.find({}, error);
        QVERIFY2(found, qPrintable(error));
        QCOMPARE(found->size(), size_t(1));
        QCOMPARE(found->front().lines.size(), size_t(2));
    }

    // Everything outside the system schemas counts as the suite's own tables.
    const QString ownTables = QStringLiteral(
        "FROM pg_tables WHERE schemaname NOT IN ('pg_catalog', 'information_schema')");
    const std::optional<QString> tables =
        server->sql("SELECT format('%I.%I', schemaname, tablename) " + ownTables, database);
    // Needs at least one table, or the loop below would check nothing.
    QVERIFY2(tables && !tables->isEmpty(), qPrintable(server->lastError()));
    // has_table_privilege with a comma-separated list is true if any one of them is held, so the
    // count must be zero for every table.
    const QString changing = " AND has_table_privilege('" + BenchLogin
                             + "', format('%I.%I', schemaname, tablename), "
                               "'UPDATE, DELETE, TRUNCATE')";
    QCOMPARE(server->sql("SELECT count(*) " + ownTables + changing, database).value_or("?"),
             QStringLiteral("0"));
    // sql returns one table name per output line.
    for (const QString& table : tables->split('\n')) {
        for (const QString& command : {"DELETE FROM " + table, "TRUNCATE " + table,
                                       "DROP TABLE " + table}) {
            // Each command runs through the command-line client as the bench login and must fail
            // with a rights error, not with any other error.
            const ProgramRun run = server->runClient(BenchLogin, database, command);
            QVERIFY2(run.started && run.exitCode != 0, qPrintable(command));
            QVERIFY2(run.err.contains(QStringLiteral("permission denied"))
                         || run.err.contains(QStringLiteral("must be owner")),
                     qPrintable(command + ": " + run.err));
        }
    }
    // After all the refused commands, the single row added above is still there.
    QCOMPARE(onServer(database, {}).value_or(std::vector<RecordEntry>{}).size(), size_t(1));
}

void TestRecordServer::recordsWaitWhileTheServerIsDown()
{
    const QString database = QStringLiteral("down");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    const ServerAddress line = address(BenchLogin, database);
    const std::vector<RecordEntry> records = sampleRecords(QStringLiteral("down"), 5);
    // Stopped before the forwarder exists, so its first attempt already finds no server.
    QVERIFY2(server->stop(), qPrintable(server->lastError()));

    const QString localPath = newLocalStore();
    RecordDatabase local = RecordDatabase::Local(localPath);
    QVERIFY2(local.open(error), qPrintable(error));
    // The first three records are in the store before the forwarder starts, so it must find
    // records that were already waiting.
    QVERIFY2(local.add({records.begin(), records.begin() + 3}, error), qPrintable(error));
    Reports reports;
    RecordForwarder forwarder(localPath, line, reports.callback());
    // settle returns false here because the records cannot leave while the server is down.
    QVERIFY(!forwarder.settle(FailingSettleTime));
    QVERIFY2(local.add({records.begin() + 3, records.end()}, error), qPrintable(error));
    // kick asks for a new attempt after the later records are added.
    forwarder.kick();
    QVERIFY(!forwarder.settle(FailingSettleTime));

    const WaitingRecords waiting = local.waitingState(error);
    QCOMPARE(waiting.count, 5);
    QVERIFY(waiting.oldest.isValid());
    // The stored error names the server by its shown address.
    QVERIFY2(waiting.lastError.contains(line.shown()), qPrintable(waiting.lastError));
    QVERIFY(!reports.failures().isEmpty());
    // The last report must count all five, including the two added after the first failure.
    QCOMPARE(reports.waiting(), 5);

    QVERIFY2(server->start(), qPrintable(server->lastError()));
    // Kicked again once the server is back, so the forwarder does not sit waiting before it
    // retries.
    forwarder.kick();
    QCOMPARE(forwardAll(forwarder, local), QString());
    // A successful forward clears the stored error.
    QCOMPARE(local.waitingState(error).lastError, QString());
    QCOMPARE(reports.waiting(), 0);
    QCOMPARE(unitsArrived(database), unitsOf(records));
}

void TestRecordServer::everyRecordArrivesOnceAfterACrash()
{
    const QString database = QStringLiteral("crash");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    const std::vector<RecordEntry> records = sampleRecords(QStringLiteral("crash"), 30);

    const QString localPath = newLocalStore();
    RecordDatabase local = RecordDatabase::Local(localPath);
    QVERIFY2(local.open(error), qPrintable(error));
    RecordForwarder forwarder(localPath, address(BenchLogin, database));
    // Held only between indexes 10 and 11, so that one forward is blocked on the server when the
    // kill comes.
    std::optional<HeldTableLock> lock;
    for (size_t number = 0; number < records.size(); ++number) {
        // Killed in the middle of a forward: it waits on the server for a lock.
        if (number == 10) {
            // Taken before record index 10 is added and kicked, so that forward blocks on the
            // records table.
            lock.emplace(*server, QStringLiteral("records"), database);
            QVERIFY2(lock->isHeld(), qPrintable(lock->error()));
        }
        if (number == 11) {
            // Kills the server only once the bench's session is actually waiting on the lock, so
            // the forward dies midway through.
            QVERIFY2(server->waitForLockWaiter(BenchLogin, database),
                     qPrintable(server->lastError()));
            QVERIFY2(server->kill(), qPrintable(server->lastError()));
            // Released after the kill; its session ended with the server.
            lock.reset();
        }
        // Records 11 to 19 are added while the server is down and must wait in the store.
        if (number == 20)
            QVERIFY2(server->start(), qPrintable(server->lastError()));
        QVERIFY2(local.add({records.at(number)}, error), qPrintable(error));
        forwarder.kick();
    }
    QCOMPARE(forwardAll(forwarder, local), QString());
    // unitsArrived marks any unit seen twice, so a forward repeated after the kill would fail
    // here.
    QCOMPARE(unitsArrived(database), unitsOf(records));
}

void TestRecordServer::addingGoesOnWhileTheServerHangs()
{
    const QString database = QStringLiteral("hang");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    const std::vector<RecordEntry> records = sampleRecords(QStringLiteral("hang"), 6);

    const QString localPath = newLocalStore();
    RecordDatabase local = RecordDatabase::Local(localPath);
    QVERIFY2(local.open(error), qPrintable(error));
    RecordForwarder forwarder(localPath, address(BenchLogin, database));
    // Held before the first record is added, so the first forward blocks on the server.
    HeldTableLock lock(*server, QStringLiteral("records"), database);
    QVERIFY2(lock.isHeld(), qPrintable(lock.error()));
    QVERIFY2(local.add({records.front()}, error), qPrintable(error));
    forwarder.kick();
    QVERIFY2(server->waitForLockWaiter(BenchLogin, database), qPrintable(server->lastError()));

    // Adding to the local store must go on while the forward is blocked on the lock.
    for (size_t number = 1; number < records.size(); ++number) {
        QVERIFY2(local.add({records.at(number)}, error), qPrintable(error));
        forwarder.kick();
    }
    // None has left yet: all six wait, and the local store still returns every one of them.
    QCOMPARE(local.waitingState(error).count, 6);
    const auto stillThere = local.find({}, error);
    QVERIFY2(stillThere, qPrintable(error));
    QCOMPARE(unitsOf(*stillThere), unitsOf(records));

    // Releasing the lock lets the blocked forward finish, and the rest follow.
    lock.release();
    QCOMPARE(forwardAll(forwarder, local), QString());
    QCOMPARE(unitsArrived(database), unitsOf(records));
}

// The server took the records but the bench never heard so: they are forwarded again, from the
// same store or another that holds them, and the server keeps what it has.
void TestRecordServer::aRepeatedForwardMakesNoSecondRow()
{
    const QString database = QStringLiteral("repeat");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    const ServerAddress line = address(BenchLogin, database);
    const std::vector<RecordEntry> records = sampleRecords(QStringLiteral("repeat"), 5);

    // Each pass uses a new store holding the same five records, so the second pass forwards
    // records the server already has.
    for (int store = 0; store < 2; ++store) {
        const QString localPath = newLocalStore();
        RecordDatabase local = RecordDatabase::Local(localPath);
        QVERIFY2(local.open(error), qPrintable(error));
        QVERIFY2(local.add(records, error), qPrintable(error));
        RecordForwarder forwarder(localPath, line);
        QCOMPARE(forwardAll(forwarder, local), QString());
    }
    std::vector<RecordEntry> changed = records;
    // Only the outcome differs from the rows already on the server.
    changed.front().outcome = QStringLiteral("refused");
    RecordDatabase direct = RecordDatabase::Server(line);
    QVERIFY2(direct.open(error), qPrintable(error));
    // The direct add must succeed and still leave the server's rows unchanged.
    QVERIFY2(direct.add(changed, error), qPrintable(error));

    QCOMPARE(unitsArrived(database), unitsOf(records));
    const auto found = onServer(database, {});
    QVERIFY(found);
    for (const RecordEntry& record : *found)
        QCOMPARE(record.outcome, QStringLiteral("done"));
}

void TestRecordServer::refusedForward_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("cause");

    // Fails because the pass file holds the wrong password for this role.
    QTest::newRow("wrong password")
        << "forgetful" << "127.0.0.1" << "password authentication failed";
    // The .invalid top-level domain is reserved and never resolves.
    QTest::newRow("unknown host") << BenchLogin << "no-such-host.invalid"
                                  << "could not translate host name";
    // visitor can log in but was granted nothing, so it fails on the records themselves.
    QTest::newRow("role without rights") << "visitor" << "127.0.0.1" << "permission denied";
}

void TestRecordServer::refusedForward()
{
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(QString, cause);
    const ServerAddress line = address(user, QStringLiteral("refused"), host);
    // Guards against address having failed to parse and returned an empty address.
    QVERIFY(!line.host.isEmpty());
    // Each message must name the server, contain the row's cause ignoring case, fit on one line,
    // and contain none of the passwords or the pass file's wrong variant.
    const auto clear = [&](const QString& message) {
        QVERIFY2(message.contains(line.shown()), qPrintable(message));
        QVERIFY2(message.contains(cause, Qt::CaseInsensitive), qPrintable(message));
        QVERIFY2(!message.contains('\n'), qPrintable(message));
        for (const QString& password : {BenchPassword, ForgetfulPassword, VisitorPassword})
            QVERIFY2(!message.contains(password) && !message.contains("not-" + password),
                     qPrintable(message));
    };

    QString error;
    RecordDatabase direct = RecordDatabase::Server(line);
    // Either step may fail; for visitor the open can succeed and the add refuses. error holds
    // whichever message came last.
    QVERIFY(!(direct.open(error) && direct.add(sampleRecords(user, 1), error)));
    clear(error);

    const QString localPath = newLocalStore();
    RecordDatabase local = RecordDatabase::Local(localPath);
    QVERIFY2(local.open(error), qPrintable(error));
    QVERIFY2(local.add(sampleRecords(user, 2), error), qPrintable(error));
    Reports reports;
    RecordForwarder forwarder(localPath, line, reports.callback());
    // With a server that always refuses, settle must give up within FailingSettleTime.
    QVERIFY(!forwarder.settle(FailingSettleTime));
    QVERIFY(!reports.failures().isEmpty());
    for (const QString& failure : reports.failures())
        clear(failure);
    // A record added after the failures joins the two already waiting, so three wait, and the
    // stored error stays clean.
    QVERIFY2(local.add({SampleRecord(user, QStringLiteral("after"))}, error), qPrintable(error));
    const WaitingRecords waiting = local.waitingState(error);
    QCOMPARE(waiting.count, 3);
    clear(waiting.lastError);
}

// Two benches, each a process with its own store, host and bench name, add and forward at once.
void TestRecordServer::twoBenchesAtOnce()
{
    const QString database = QStringLiteral("line");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    // The shown address is passed as text, so each bench program parses it itself.
    const QString url = address(BenchLogin, database).shown();
    constexpr int Count = 500;
    const QStringList benches = {QStringLiteral("bench-a"), QStringLiteral("bench-b")};

    const ProgramLauncher launcher(QStringLiteral(QUORIX_RECORD_BENCH_PATH));
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& bench : benches) {
        processes.push_back(std::make_unique<QProcess>());
        // Both programs start before either is waited on, so they add and forward at the same
        // time.
        launcher.start(*processes.back(),
                       {bench, newLocalStore(), QString::number(Count), url});
    }
    for (auto& process : processes) {
        const ProgramRun run = finishProgram(*process, 600000);
        QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.err));
    }

    // The expected set is both benches' units, 1000 in all, with no marker for duplicates or short
    // records.
    std::vector<RecordEntry> sent = sampleRecords(benches[0], Count);
    for (const RecordEntry& record : sampleRecords(benches[1], Count))
        sent.push_back(record);
    QCOMPARE(unitsArrived(database), unitsOf(sent));
    for (const QString& bench : benches) {
        RecordFilter filter;
        filter.bench = bench;
        const auto ofBench = onServer(database, filter);
        QVERIFY(ofBench);
        QCOMPARE(unitsOf(*ofBench), unitsOf(sampleRecords(bench, Count)));
        // Each bench program sets the host to its own name followed by "-host".
        QCOMPARE(ofBench->front().host, bench + QStringLiteral("-host"));
    }
}

void TestRecordServer::labelWithSqlStoredAsWritten()
{
    const QString database = QStringLiteral("labels");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    // Holds a quote, statement separators, a comment marker, double quotes, a backslash and a
    // non-ASCII letter.
    const QString label =
        QStringLiteral("SN-1'; DROP TABLE records; -- \"x\" \\ ; SELECT 'ä';");

    const QString localPath = newLocalStore();
    RecordDatabase local = RecordDatabase::Local(localPath);
    QVERIFY2(local.open(error), qPrintable(error));
    QVERIFY2(local.add({SampleRecord(QStringLiteral("labels"), label)}, error), qPrintable(error));
    RecordForwarder forwarder(localPath, address(BenchLogin, database));
    QCOMPARE(forwardAll(forwarder, local), QString());

    RecordFilter filter;
    filter.unit = label;
    const auto found = onServer(database, filter);
    QVERIFY(found);
    QCOMPARE(found->size(), size_t(1));
    // Comes back exactly as written, so the text was bound and not spliced into SQL.
    QCOMPARE(found->front().unit, label);
    // The text before the quote matches nothing, so the unit filter compares the whole value and
    // the quote did not cut it short.
    filter.unit = QStringLiteral("SN-1");
    const auto none = onServer(database, filter);
    QVERIFY(none);
    QCOMPARE(none->size(), size_t(0));
}

// The export's and the yield's filters on the server: a day, a bench, an outcome and a limit,
// words that are SQL among them, all bound.
void TestRecordServer::filtersWithSqlInThem()
{
    const QString database = QStringLiteral("filters");
    QString error;
    QVERIFY2(makeLineDatabase(database, error), qPrintable(error));
    // Only its relation to records[0] matters, which is moved one day earlier.
    const QDate monday(2026, 12, 7);
    std::vector<RecordEntry> records = sampleRecords(QStringLiteral("f"), 4);
    for (RecordEntry& record : records)
        record.time = QDateTime(monday, QTime(8, 30), Qt::UTC);
    records[0].time = records[0].time.addDays(-1);
    records[1].outcome = QStringLiteral("refused");
    records[2].bench = QStringLiteral("f' OR '1'='1");
    // Text that would end the statement and delete every row if it were spliced into SQL.
    records[3].outcome = QStringLiteral("done'); DELETE FROM records; --");
    RecordDatabase line = RecordDatabase::Server(address(BenchLogin, database));
    QVERIFY2(line.open(error), qPrintable(error));
    QVERIFY2(line.add(records, error), qPrintable(error));

    RecordFilter refused;
    refused.since = monday;
    refused.bench = QStringLiteral("f");
    refused.outcome = QStringLiteral("refused");
    // Only records[1] passes: records[0] is a day too early, records[2] has another bench and
    // records[3] another outcome.
    refused.limit = 5;
    const auto found = line.find(refused, error);
    QVERIFY2(found, qPrintable(error));
    QCOMPARE(unitsOf(*found), QStringList{records[1].unit});
    RecordFilter sqlOutcome;
    sqlOutcome.outcome = records[3].outcome;
    // The SQL-like outcome must match its own record exactly and nothing else.
    QCOMPARE(unitsOf(line.find(sqlOutcome, error).value_or(std::vector<RecordEntry>{})),
             QStringList{records[3].unit});

    RecordFilter sqlBench;
    sqlBench.bench = records[2].bench;
    // Yield groups the rows per day and bench; the SQL-like bench matches only records[2], counted
    // as done.
    const auto days = line.yield(sqlBench, error);
    QVERIFY2(days, qPrintable(error));
    QCOMPARE(days->size(), size_t(1));
    QCOMPARE(days->front().day, monday);
    QCOMPARE(days->front().bench, records[2].bench);
    QCOMPARE(days->front().done, 1);
    RecordFilter sinceMonday;
    sinceMonday.since = monday;
    sinceMonday.bench = QStringLiteral("f");
    // records[0] falls before the since day, and records[2] belongs to another bench.
    const auto ofBench = line.yield(sinceMonday, error);
    QVERIFY2(ofBench && ofBench->size() == 1, qPrintable(error));
    QCOMPARE(ofBench->front().refused, 1);
    // The test expects records[3]'s unusual outcome to be counted as failed, not as done.
    QCOMPARE(ofBench->front().failed, 1);
    QCOMPARE(ofBench->front().done, 0);
    // Nothing was deleted, so none of the SQL-like text ran on the server.
    QCOMPARE(unitsArrived(database), unitsOf(records));
}

// Builds a main that runs the suite with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestRecordServer)
#include "tst_recordserver.moc"
