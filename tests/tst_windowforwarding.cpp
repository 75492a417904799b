/*
 * Starts its own PostgreSQL server and sets it up as the records server, with a login role that is
 * granted bench. It then checks that records stored in the local database before the window opens
 * reach that server and leave nothing waiting locally. initTestCase runs once before the test and
 * keeps the server in the member; the test reaches the server through QUORIX_RECORDS_SERVER, built
 * from the server's URL for the bench login. Both waits retry for up to 120 seconds rather than
 * checking once.
 */
#include "postgres_server.h"
#include "quorix.h"
#include "record_database.h"
#include "recording_messages.h"
#include "records_status.h"
#include "sample_record.h"
#include "scoped_env.h"
#include "settings_sandbox.h"

#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

// The window and a real PostgreSQL server the suite starts itself: records that wait on the
// bench reach the line's server while the window is open, Record Units on or off.
class TestWindowForwarding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void earlierRecordsReachTheServer();

private:
    // Held for the whole run, so the server started in initTestCase stays up for the test.
    std::unique_ptr<PostgresServer> server;
};

namespace {

const QString BenchLogin = QStringLiteral("bench4");
const QString BenchPassword = QStringLiteral("W1ndow-Bench-4");

// How many records of these units the server holds; nothing when it cannot say.
std::optional<int> serverCount(PostgresServer& server, const QString& prefix)
{
    // LIKE with the prefix followed by % matches every unit starting with it; e.g. "EARLY-" counts
    // EARLY-1 and EARLY-2. The prefix is pasted in as it stands, so it must be a plain literal.
    const std::optional<QString> count =
        server.sql(QStringLiteral("SELECT count(*) FROM records WHERE unit LIKE '%1%%'")
                       .arg(prefix));
    // The query answers as text, and a failed query gives nullopt, so QTRY_COMPARE keeps retrying
    // instead of settling on a count.
    return count ? std::optional<int>(count->toInt()) : std::nullopt;
}

}  // namespace

void TestWindowForwarding::initTestCase()
{
    // Clears the libpq environment variables so that no setting of the machine running the tests
    // steers connections away from the server started here.
    for (const char* variable : {"PGPASSWORD", "PGHOST", "PGHOSTADDR", "PGPORT", "PGUSER",
                                 "PGDATABASE", "PGSERVICE", "PGSSLMODE", "PGCONNECT_TIMEOUT"})
        qunsetenv(variable);
    server = std::make_unique<PostgresServer>();
    QVERIFY2(server->isValid(), qPrintable(server->lastError()));
    QVERIFY2(server->start(), qPrintable(server->lastError()));
    // Points libpq at the server's password file, so that later connections from this process find
    // their passwords there.
    qputenv("PGPASSFILE", QFile::encodeName(server->passFile()));
    // The owner connects as postgres through the server's socket folder to set up the quorix
    // database.
    ServerAddress owner;
    owner.host = server->socketFolder();
    owner.port = server->port();
    owner.database = QStringLiteral("quorix");
    owner.user = QStringLiteral("postgres");
    QString error;
    QVERIFY2(RecordDatabase::Server(owner).initServer(error), qPrintable(error));
    QVERIFY2(server->addLoginRole(BenchLogin, BenchPassword), qPrintable(server->lastError()));
    // The login gets its rights on the records through the bench role.
    QVERIFY2(server->sql("GRANT bench TO " + BenchLogin), qPrintable(server->lastError()));
}

void TestWindowForwarding::earlierRecordsReachTheServer()
{
    SettingsSandbox sandbox;
    // For the scope of the test, the records server is named through this variable, logged in as
    // the bench login.
    const ScopedEnv named("QUORIX_RECORDS_SERVER", server->url(BenchLogin).toUtf8());
    {
        // The inner block closes this first handle, so both records are stored before the window
        // is created.
        RecordDatabase store = RecordDatabase::Local(RecordDatabase::DefaultLocalPath());
        QString error;
        QVERIFY2(store.open(error)
                     && store.add({SampleRecord(QStringLiteral("bench-4"), "EARLY-1"),
                                   SampleRecord(QStringLiteral("bench-4"), "EARLY-2")},
                                  error),
                 qPrintable(error));
    }
    RecordingMessages messages;
    Quorix window(messages);
    // Record Units is off, so the forwarding checked below happens without it.
    QVERIFY(!window.recordsUnits());

    QTRY_COMPARE_WITH_TIMEOUT(serverCount(*server, QStringLiteral("EARLY-")),
                              std::optional<int>(2), 120000);
    RecordDatabase store = RecordDatabase::Local(RecordDatabase::DefaultLocalPath());
    QString error;
    QVERIFY2(store.open(error), qPrintable(error));
    // A second handle to the same local store: nothing may still wait there once both records are
    // on the server.
    QTRY_COMPARE_WITH_TIMEOUT(store.waitingState(error).count, 0, 120000);
    // Forwarding must pass silently, with no message shown and an empty status text.
    QCOMPARE(messages.count(), 0);
    QVERIFY(window.recordsStatus().text().isEmpty());
}

QTEST_MAIN(TestWindowForwarding)
#include "tst_windowforwarding.moc"
