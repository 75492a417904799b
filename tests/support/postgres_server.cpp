/*
 * Runs a throwaway PostgreSQL server for a test. The constructor makes a cluster with initdb in a
 * temporary folder and appends its settings; start() launches it with pg_ctl on a loopback port it
 * picks; sql() and the client methods talk to it through psql. The calls share the folder, the
 * chosen port, whether the database quorix exists, and the last error, which every failing step
 * fills. The postmaster's pid is read from data/postmaster.pid each time, so running(), stop() and
 * kill() find a server started by any earlier call. The destructor tries a clean stop and falls
 * back to kill().
 */
#include "postgres_server.h"

#include "postgres_programs.h"
#include "process_table.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// How long stop() and kill() wait for a server process to end or be reaped.
constexpr std::chrono::seconds ProcessEndWait{20};

// As root, initdb runs as nobody and must own the folders it writes. The result is false when the
// user or group is unknown or chown fails.
bool giveToNobody(const QString& path)
{
    const passwd* user = ::getpwnam("nobody");
    const group* users = ::getgrnam("nogroup");
    return user && users && ::chown(QFile::encodeName(path).constData(), user->pw_uid,
                                    users->gr_gid) == 0;
}

// Binding port 0 lets the kernel choose a free port, which getsockname reads back. The socket is
// then closed, so the port is free only as of that moment. 0 means none was found.
int freeLoopbackPort()
{
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socketFd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketFd);
    return port;
}

// In a pass file ':' separates fields and '\' escapes, so a:b becomes a\:b. Backslashes go first,
// or the escapes added for colons would be doubled.
QString passFileField(QString text)
{
    return text.replace('\\', QStringLiteral("\\\\")).replace(':', QStringLiteral("\\:"));
}

}  // namespace

// made records whether initdb and the settings succeeded. start() refuses to run without it.
PostgresServer::PostgresServer() { made = initialize(); }

PostgresServer::~PostgresServer()
{
    // When the clean stop fails, kill() removes the processes before the temporary folder is
    // deleted with the object.
    if (!stop())
        kill();
}

bool PostgresServer::initialize()
{
    if (!folder.isValid()) {
        error = QStringLiteral("no temporary folder: ") + folder.errorString();
        return false;
    }
    // Checked up front, so a missing package gives a direct hint instead of a failed run.
    if (!QFile::exists(PostgresBinary(QStringLiteral("initdb")))) {
        error = PostgresBinary(QStringLiteral("initdb"))
                + " is missing: install postgresql-15 (scripts/setup test)";
        return false;
    }
    if (!QDir(folder.path()).mkdir(QStringLiteral("socket"))) {
        error = QStringLiteral("cannot make the socket folder");
        return false;
    }
    if (::geteuid() == 0 && !(giveToNobody(folder.path()) && giveToNobody(socketFolder()))) {
        error = QStringLiteral("cannot give the server's folder to the user nobody");
        return false;
    }
    // Socket connections are trusted without a password, while TCP connections need scram-sha-256.
    // --no-sync spares the flush for a cluster that is thrown away.
    const ProgramRun run =
        PostgresProgram(QStringLiteral("initdb"), folder.path())
            .run({"-D", path("data"), "-U", PostgresSuperuser, "--auth-local=trust",
                  "--auth-host=scram-sha-256", "-E", "UTF8", "--locale=C", "--no-sync",
                  "--no-instructions"},
                 {}, StepTimeoutMs);
    if (run.exitCode != 0) {
        error = ProgramFailure(QStringLiteral("initdb"), run);
        return false;
    }
    QFile settings(path("data/postgresql.conf"));
    if (!settings.open(QIODevice::Append)) {
        error = settings.fileName() + ": " + settings.errorString();
        return false;
    }
    // Appended lines override earlier ones in postgresql.conf. Turning off fsync and
    // full_page_writes gives up crash safety for speed.
    const QString lines = QStringLiteral("listen_addresses = '127.0.0.1'\n"
                                         "unix_socket_directories = '%1'\n"
                                         "fsync = off\n"
                                         "full_page_writes = off\n"
                                         "shared_buffers = 16MB\n"
                                         "max_connections = 60\n")
                              .arg(socketFolder());
    return settings.write(lines.toUtf8()) > 0 && settings.flush();
}

bool PostgresServer::start()
{
    if (!made)
        return false;
    bool started = false;
    // After the first start the port is kept, so a restart listens where clients already connect.
    if (tcpPort != 0) {
        started = startOnce();
    } else {
        // Another program may take the port between our look and the server's bind: try anew.
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            // Each attempt takes a fresh port. Only "could not bind" in the log is worth another
            // try; any other failure ends the loop at once, and five bind failures in a row give
            // false.
            tcpPort = freeLoopbackPort();
            started = startOnce();
            if (!started && !logTail().contains(QStringLiteral("could not bind")))
                break;
        }
    }
    if (!started)
        return false;
    // The database is made once per object. After a restart it is already in the data folder.
    if (!databaseMade)
        databaseMade =
            sql(QStringLiteral("CREATE DATABASE quorix"), PostgresSuperuser).has_value();
    return databaseMade;
}

bool PostgresServer::startOnce()
{
    // -w waits until the server takes connections, bounded by -t (60 s). The process time-out is
    // 10 s longer, so pg_ctl's own limit ends it first. -o hands the port to the server.
    const ProgramRun run =
        PostgresProgram(QStringLiteral("pg_ctl"), folder.path())
            .run({"start", "-D", path("data"), "-l", path("server.log"), "-w", "-t",
                  QString::number(StepTimeoutMs / 1000), "-s", "-o",
                  QStringLiteral("-p %1").arg(tcpPort)},
                 {}, StepTimeoutMs + 10000);
    if (run.exitCode == 0)
        return true;
    // The log tail holds what the server itself wrote; start() searches it for "could not bind".
    error = ProgramFailure(QStringLiteral("pg_ctl start"), run) + '\n' + logTail();
    return false;
}

bool PostgresServer::stop()
{
    // No pid file, or a process already ended, counts as stopped.
    if (!running())
        return true;
    // Read before pg_ctl runs, since the pid file is gone once the server stops, yet the process
    // must still be waited on.
    const qint64 postmaster = postmasterPid();
    const ProgramRun run = PostgresProgram(QStringLiteral("pg_ctl"), folder.path())
                               .run({"stop", "-D", path("data"), "-m", "fast", "-w", "-t",
                                     QString::number(StepTimeoutMs / 1000), "-s"},
                                    {}, StepTimeoutMs + 10000);
    // pg_ctl returns once the lock file is gone, a moment before the process is.
    if (run.exitCode == 0
        && WaitForProcessEnd(postmaster, ProcessEnd::Ended, ProcessEndWait))
        return true;
    error = ProgramFailure(QStringLiteral("pg_ctl stop"), run);
    return false;
}

bool PostgresServer::kill()
{
    const qint64 postmaster = postmasterPid();
    // No pid file, or a process already ended, leaves nothing to kill.
    if (postmaster <= 0 || !running())
        return true;
    // Stopped first, so it forks no process we would miss.
    ::kill(pid_t(postmaster), SIGSTOP);
    // Listed while the postmaster is stopped and still alive, since children that outlive it are
    // handed to another parent and no longer found by its pid.
    const std::vector<qint64> children = ChildProcesses(postmaster);
    ::kill(pid_t(postmaster), SIGKILL);
    for (const qint64 child : children)
        ::kill(pid_t(child), SIGKILL);
    bool ended = true;
    // Every child is waited on even after one fails, because the wait is evaluated before the &&
    // with the earlier result.
    for (const qint64 child : children)
        ended = WaitForProcessEnd(child, ProcessEnd::Ended, ProcessEndWait) && ended;
    // Until it is reaped, the next server takes the lock files for this one's and gives up.
    if (!WaitForProcessEnd(postmaster, ProcessEnd::Reaped, ProcessEndWait)) {
        // Reached only when the postmaster stays unreaped. Removing its lock files lets a later
        // start in this folder go ahead.
        QFile::remove(path(QStringLiteral("data/postmaster.pid")));
        QFile::remove(path(QStringLiteral("socket/.s.PGSQL.%1.lock").arg(tcpPort)));
    }
    // A zero wait checks once whether the postmaster is gone or a zombie.
    if (!ended || !WaitForProcessEnd(postmaster, ProcessEnd::Ended, {})) {
        error = QStringLiteral("the killed server's processes did not end");
        return false;
    }
    return true;
}

bool PostgresServer::running() const
{
    const qint64 pid = postmasterPid();
    // A zombie counts as not running, since the wait for Ended succeeds at once.
    return pid > 0 && !WaitForProcessEnd(pid, ProcessEnd::Ended, {});
}

qint64 PostgresServer::postmasterPid() const
{
    QFile lock(path("data/postmaster.pid"));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    // The first line of postmaster.pid holds the pid. A missing file or a line that is not a
    // number gives 0.
    return lock.readLine().trimmed().toLongLong();
}

QString PostgresServer::socketFolder() const { return path(QStringLiteral("socket")); }

QString PostgresServer::url(const QString& user) const
{
    // Uses the port start() chose, which is 0 before the first start.
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/quorix").arg(user).arg(tcpPort);
}

std::optional<QString> PostgresServer::sql(const QString& commands, const QString& database)
{
    // "-f -" makes psql read the commands from standard input, so several statements and any
    // quoting pass unchanged.
    const QStringList arguments =
        PsqlArguments(socketFolder(), tcpPort, database) << QStringLiteral("-f")
                                                          << QStringLiteral("-");
    const ProgramRun run = Psql(folder.path()).run(arguments, commands.toUtf8(), StepTimeoutMs);
    if (run.exitCode != 0) {
        error = ProgramFailure(QStringLiteral("psql"), run);
        return std::nullopt;
    }
    // With -A -t psql prints only values, one row per line, so a count comes back as e.g. "1".
    return run.out.trimmed();
}

bool PostgresServer::addLoginRole(const QString& name, const QString& password)
{
    // The pass file is written only after CREATE ROLE succeeds.
    return sql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                   .arg(QuotedIdentifier(name), QuotedLiteral(password)))
               .has_value()
           && setPassFileEntry(name, password);
}

bool PostgresServer::setPassFileEntry(const QString& role, const QString& password)
{
    QFile file(passFile());
    QStringList lines;
    // A missing file starts an empty list, and empty lines are dropped.
    if (file.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    file.close();
    // Host, port and database are wildcards, so the entry matches any connection as this role. Any
    // earlier entry for the role is removed first, leaving one password per role.
    const QString prefix = "*:*:*:" + passFileField(role) + ':';
    lines.removeIf([&](const QString& line) { return line.startsWith(prefix); });
    lines.append(prefix + passFileField(password));
    // libpq ignores a password file that others may read.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        error = file.fileName() + ": " + file.errorString();
        return false;
    }
    return file.write((lines.join('\n') + '\n').toUtf8()) > 0 && file.flush();
}

QString PostgresServer::passFile() const { return path(QStringLiteral("pgpass")); }

ProgramLauncher PostgresServer::client(const QString& role, const QString& database,
                                       QStringList& arguments, const QString& command) const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("PGPASSFILE"), passFile());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // The arguments are handed back through the reference, since runClient and startClient pass
    // them to run or start.
    arguments = QStringList{"-X", "-A", "-t", "-w", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1",
                            "-p", QString::number(tcpPort), "-U", role, "-d", database, "-c",
                            command};
    return ProgramLauncher(PostgresBinary(QStringLiteral("psql")), environment);
}

ProgramRun PostgresServer::runClient(const QString& role, const QString& database,
                                     const QString& command) const
{
    QStringList arguments;
    return client(role, database, arguments, command).run(arguments, {}, StepTimeoutMs);
}

void PostgresServer::startClient(QProcess& process, const QString& role,
                                 const QString& database, const QString& command) const
{
    QStringList arguments;
    // The process is left running, so a test can keep a session open, e.g. one waiting for a lock,
    // while it does other work.
    client(role, database, arguments, command).start(process, arguments);
}

bool PostgresServer::waitForLockWaiter(const QString& role, const QString& database)
{
    // pg_stat_activity has one row per session; wait_event_type 'Lock' means the session is
    // waiting for a lock another holds.
    const QString query = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = "
                                         "%1 AND datname = %2 AND wait_event_type = 'Lock'")
                              .arg(QuotedLiteral(role), QuotedLiteral(database));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(StepTimeoutMs);
    // Polls every 20 ms for up to StepTimeoutMs. A failing query ends the wait at once with psql's
    // error.
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<QString> waiting = sql(query, PostgresSuperuser);
        if (!waiting)
            return false;
        if (waiting->toInt() > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = role + " never waited for a lock";
    return false;
}

QString PostgresServer::logTail() const
{
    QFile log(path(QStringLiteral("server.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n');
    // The last six pieces, or all when there are fewer: 10 pieces give pieces 4 to 9. A trailing
    // newline makes the last piece empty.
    return lines.mid(qMax(0, int(lines.size()) - 6)).join('\n');
}

