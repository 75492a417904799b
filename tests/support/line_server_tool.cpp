// A line's record server for checks written as shell scripts (the Windows program under Wine):
// a real PostgreSQL made ready for benches, driven one command per line on standard input.
//   start | stop         -> "ok"
//   sql STATEMENT        -> "ok VALUE" (rows joined by " | ")
// Every answer is one line, "ok ..." or "error REASON". It prints, before the first command:
//   url postgresql://bench1@127.0.0.1:PORT/quorix
//   passfile PATH        (give it to the bench as PGPASSFILE)
// The server is removed when standard input ends.
#include "postgres_server.h"
#include "record_database.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

namespace {

const QString BenchLogin = QStringLiteral("bench1");
const QString BenchPassword = QStringLiteral("line-check-7q");

void answer(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

bool makeReady(PostgresServer& server, QString& error)
{
    if (!server.isValid() || !server.start()) {
        error = server.lastError();
        return false;
    }
    ServerAddress superuser;
    superuser.host = server.socketFolder();
    superuser.port = server.port();
    superuser.database = QStringLiteral("quorix");
    superuser.user = QStringLiteral("postgres");
    if (!RecordDatabase::Server(superuser).initServer(error))
        return false;
    if (!server.addLoginRole(BenchLogin, BenchPassword)
        || !server.sql("GRANT bench TO " + BenchLogin)) {
        error = server.lastError();
        return false;
    }
    return true;
}

QString run(PostgresServer& server, const QString& command)
{
    if (command == QLatin1String("start"))
        return server.start() ? QStringLiteral("ok") : "error " + server.lastError();
    if (command == QLatin1String("stop"))
        return server.stop() ? QStringLiteral("ok") : "error " + server.lastError();
    if (command.startsWith(QLatin1String("sql "))) {
        const std::optional<QString> result = server.sql(command.mid(4));
        if (!result)
            return "error " + server.lastError().simplified();
        return ("ok " + QString(*result).replace('\n', QStringLiteral(" | "))).trimmed();
    }
    return "error unknown command: " + command;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    PostgresServer server;
    QString error;
    if (!makeReady(server, error)) {
        answer("error " + error.simplified());
        return 1;
    }
    answer("url " + server.url(BenchLogin));
    answer("passfile " + server.passFile());
    std::string line;
    while (std::getline(std::cin, line))
        answer(run(server, QString::fromStdString(line).trimmed()));
    return 0;
}
