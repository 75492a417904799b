#pragma once

#include "run_program.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A real PostgreSQL 15 server for one test, in a temporary folder: made by initdb, listening on
// a socket folder of its own and on a free loopback port. Its programs run as an unprivileged
// user ("nobody") when the test runs as root, which initdb refuses. The superuser "postgres"
// comes in through the socket without a password; every other role logs in over TCP with a
// password, which the code under test finds in passFile() (give it as PGPASSFILE). Every step is
// bounded in time; the server is stopped when the object goes.
class PostgresServer {
public:
    static constexpr int StepTimeoutMs = 60000;

    PostgresServer();  // initdb only; start() starts it
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // False with the reason in lastError(): initdb failed, or the programs are missing.
    bool isValid() const { return made; }
    QString lastError() const { return error; }

    // Starts the server and waits until it takes connections; the first start picks the port
    // and makes the database "quorix". A restart keeps the port.
    bool start();
    // A fast shut-down: connections are cut, the server ends cleanly.
    bool stop();
    // A crash: the server and its processes are killed at once (SIGKILL) and gone on return.
    bool kill();
    bool restart() { return stop() && start(); }
    bool running() const;
    // The server's main process; 0 when it never started.
    qint64 postmasterPid() const;

    int port() const { return tcpPort; }
    QString socketFolder() const;
    // postgresql://user@127.0.0.1:PORT/quorix
    QString url(const QString& user) const;

    // Runs SQL (one or more statements) as the superuser through psql; what it printed (tuples
    // only, unaligned, trimmed), or nothing with the reason in lastError().
    std::optional<QString> sql(const QString& commands, const QString& database = "quorix");
    // A role that logs in with this password, written to passFile() too.
    bool addLoginRole(const QString& name, const QString& password);
    // The password passFile() gives for a role, right or wrong.
    bool setPassFileEntry(const QString& role, const QString& password);
    QString passFile() const;

    // psql over TCP as a role, with its password from passFile(), as the code under test
    // connects: run to its end, or started.
    ProgramRun runClient(const QString& role, const QString& database,
                         const QString& command) const;
    void startClient(QProcess& process, const QString& role, const QString& database,
                     const QString& command) const;

    // Waits until a session of this role waits for a lock (HeldTableLock); false at the time-out.
    bool waitForLockWaiter(const QString& role, const QString& database);

    // The server's own log, for a failure message.
    QString logTail() const;

private:
    bool initialize();
    bool startOnce();
    ProgramLauncher client(const QString& role, const QString& database,
                           QStringList& arguments, const QString& command) const;
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    bool made = false;
    bool databaseMade = false;
    int tcpPort = 0;
    QString error;
};

