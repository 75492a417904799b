// The PostgreSQL server the record tests start: it runs, lets roles in by their password file,
// dies like a crash, comes back with its data, and is gone with the object.
#include "held_table_lock.h"
#include "postgres_server.h"
#include "process_table.h"
#include "run_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include <unistd.h>

// The slots run in the order they are declared and share one server, so later tests depend on
// earlier ones: the role "line" comes from the password-file rows, the table kept from the crash
// test, and isGoneWithTheObject must stay last because it destroys the server.
class TestPostgresServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void runsOnItsOwnSocketAndPort();
    void runsAsAnUnprivilegedUser();
    void letsRolesInByThePasswordFile_data();
    void letsRolesInByThePasswordFile();
    void comesBackAfterACrashWithItsData();
    void stopsAndStartsAgain();
    void holdsATableLocked();
    void isGoneWithTheObject();

private:
    // Held in a unique_ptr so the last test can destroy the server while the test run goes on.
    std::unique_ptr<PostgresServer> server;
};

void TestPostgresServer::initTestCase()
{
    server = std::make_unique<PostgresServer>();
    QVERIFY2(server->isValid(), qPrintable(server->lastError()));
    // A failure here stops the whole test case, because every later slot needs a running server.
    QVERIFY2(server->start(), qPrintable(server->lastError()));
}

void TestPostgresServer::runsOnItsOwnSocketAndPort()
{
    QVERIFY(server->running());
    QVERIFY(server->port() > 0);
    // The server's Unix socket is named .s.PGSQL.<port> in its socket folder.
    const QString socket = server->socketFolder() + "/.s.PGSQL." + QString::number(server->port());
    QVERIFY(QFile::exists(socket));
    QCOMPARE(server->url(QStringLiteral("bench")),
             QStringLiteral("postgresql://bench@127.0.0.1:%1/quorix").arg(server->port()));
    // sql gives no value when the query fails; "?" turns that into a visible mismatch, and the
    // expected text has the two columns separated by '|'.
    QCOMPARE(server->sql(QStringLiteral("SELECT current_database(), current_user")).value_or("?"),
             QStringLiteral("quorix|postgres"));
    QCOMPARE(server->sql(QStringLiteral("SHOW listen_addresses")).value_or("?"),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(server->sql(QStringLiteral("SHOW fsync")).value_or("?"), QStringLiteral("off"));
}

void TestPostgresServer::runsAsAnUnprivilegedUser()
{
    // A negative uid means the owner of the process could not be found; run as root, the server
    // must use another user, and otherwise it must use the test's own user.
    const qint64 uid = ProcessUid(server->postmasterPid());
    QVERIFY(uid >= 0);
    if (::geteuid() == 0)
        QVERIFY(uid != 0);
    else
        QCOMPARE(uid, qint64(::geteuid()));
}

void TestPostgresServer::letsRolesInByThePasswordFile_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("passFilePassword");
    QTest::addColumn<bool>("admitted");

    // The second row checks that colon, backslash and quote survive into the password file; in the
    // third, the role's real password differs from the one in the file.
    QTest::newRow("plain password") << "line" << "s3cret" << "s3cret" << true;
    QTest::newRow("colon, backslash and quote")
        << "odd" << "a:b\\c'd" << "a:b\\c'd" << true;
    QTest::newRow("wrong password in the file") << "wrong" << "right" << "not-right" << false;
}

void TestPostgresServer::letsRolesInByThePasswordFile()
{
    QFETCH(QString, role);
    QFETCH(QString, password);
    QFETCH(QString, passFilePassword);
    QFETCH(bool, admitted);
    // Each row adds its own role, so rows do not clash.
    QVERIFY2(server->addLoginRole(role, password), qPrintable(server->lastError()));
    QVERIFY(server->setPassFileEntry(role, passFilePassword));
    // The file must be read and write for its owner only; libpq ignores a password file that
    // others can read.
    QCOMPARE(QFile::permissions(server->passFile()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    const ProgramRun run =
        server->runClient(role, QStringLiteral("quorix"), QStringLiteral("SELECT current_user"));
    // The client's exit code is 0 exactly when the role got in.
    QCOMPARE(run.exitCode == 0, admitted);
    if (admitted)
        QCOMPARE(run.out.trimmed(), role);
    else
        QVERIFY2(run.err.contains(QStringLiteral("password authentication failed")),
                 qPrintable(run.err));
}

void TestPostgresServer::comesBackAfterACrashWithItsData()
{
    QVERIFY(server->sql(QStringLiteral("CREATE TABLE kept (n int); INSERT INTO kept VALUES (7)")));
    const int port = server->port();
    const qint64 before = server->postmasterPid();

    // kill ends the server as a crash would; the wait makes sure the old postmaster is really gone
    // before checking that queries fail.
    QVERIFY2(server->kill(), qPrintable(server->lastError()));
    QVERIFY(!server->running());
    QVERIFY(WaitForProcessEnd(before, ProcessEnd::Ended, {}));
    QVERIFY(!server->sql(QStringLiteral("SELECT 1")));

    // Starting again must reuse the same port and the data written before the crash.
    QVERIFY2(server->start(), qPrintable(server->lastError()));
    QCOMPARE(server->port(), port);
    QCOMPARE(server->sql(QStringLiteral("SELECT n FROM kept")).value_or("?"), QStringLiteral("7"));
}

void TestPostgresServer::stopsAndStartsAgain()
{
    QVERIFY2(server->stop(), qPrintable(server->lastError()));
    QVERIFY(!server->running());
    // A second stop on a stopped server still reports success.
    QVERIFY(server->stop());
    QVERIFY2(server->restart(), qPrintable(server->lastError()));
    QVERIFY(server->running());
    QCOMPARE(server->sql(QStringLiteral("SELECT n FROM kept")).value_or("?"), QStringLiteral("7"));
}

void TestPostgresServer::holdsATableLocked()
{
    // Role "line" was created in the plain-password row and needs read access to block on the
    // table.
    QVERIFY(server->sql(QStringLiteral("GRANT SELECT ON kept TO line")));
    HeldTableLock lock(*server, QStringLiteral("kept"), QStringLiteral("quorix"));
    QVERIFY2(lock.isHeld(), qPrintable(lock.error()));

    QProcess reader;
    server->startClient(reader, QStringLiteral("line"), QStringLiteral("quorix"),
                        QStringLiteral("SELECT n FROM kept"));
    QVERIFY(reader.waitForStarted());
    // This confirms the reader is waiting on the lock, so the Running state below means blocked
    // rather than merely slow to start.
    QVERIFY2(server->waitForLockWaiter(QStringLiteral("line"), QStringLiteral("quorix")),
             qPrintable(server->lastError()));
    QCOMPARE(reader.state(), QProcess::Running);
    lock.release();
    // After the release the reader finishes and prints the row kept since the crash test.
    const ProgramRun run = finishProgram(reader);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), QStringLiteral("7"));
}

void TestPostgresServer::isGoneWithTheObject()
{
    const qint64 pid = server->postmasterPid();
    // The socket folder's parent is expected to hold the whole server, so it must vanish with the
    // object.
    const QString folder = QFileInfo(server->socketFolder()).path();
    QVERIFY(pid > 0);
    // Destroying the object must stop the postmaster and remove its folder.
    server.reset();
    QVERIFY(WaitForProcessEnd(pid, ProcessEnd::Ended, {}));
    QVERIFY(!QDir(folder).exists());
}

QTEST_GUILESS_MAIN(TestPostgresServer)
#include "tst_postgresserver.moc"
