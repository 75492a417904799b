/*
 * Prepares a throwaway PostgreSQL server as the line's record server and gives benches access to
 * it. SetUpLineServer must come first. It starts the server, gives postgres a password and
 * pass-file entry, then runs quorix-cli records init-server authenticated through PGPASSFILE.
 * AddBenchRoles then adds login roles to the group bench, which must exist by then.
 * BenchEnvironment points each bench's quorix-cli at the server as its role, and ServerRows reads
 * results back as the superuser.
 */
#include "line_server.h"

#include "cli_send.h"
#include "run_program.h"

namespace {

const QString SuperuserPassword = QStringLiteral("line-admin");

// Passwords follow from role names, for example "b1" gets "pw-b1". CREATE ROLE and the pass file
// therefore always agree.
QString benchPassword(const QString& role) { return QStringLiteral("pw-") + role; }

}  // namespace

bool SetUpLineServer(PostgresServer& server, QString& error)
{
    if (!server.isValid() || !server.start()) {
        error = server.lastError();
        return false;
    }
    // The administrator logs in over TCP like everyone else, with a password from the pass file.
    if (!server.sql(QStringLiteral("ALTER ROLE postgres PASSWORD '%1'").arg(SuperuserPassword))
        || !server.setPassFileEntry(QStringLiteral("postgres"), SuperuserPassword)) {
        error = server.lastError();
        return false;
    }
    // init-server receives only the URL; its password comes from the pass-file entry written just
    // above.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSFILE"), server.passFile());
    const ProgramRun run = runProgram(
        QStringLiteral(QUORIX_CLI_PATH),
        {QStringLiteral("records"), QStringLiteral("init-server"),
         server.url(QStringLiteral("postgres"))},
        environment);
    if (run.exitCode != 0) {
        // The child's standard error, prefixed with the command, becomes the message.
        error = QStringLiteral("records init-server: ") + run.err;
        return false;
    }
    return true;
}

bool AddBenchRoles(PostgresServer& server, const QStringList& roles, QString& error)
{
    // All roles go in one SQL batch. Names are inserted unquoted, so each must be a plain SQL
    // identifier.
    QString statements;
    for (const QString& role : roles) {
        statements += QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE bench;\n")
                          .arg(role, benchPassword(role));
    }
    if (!server.sql(statements)) {
        error = server.lastError();
        return false;
    }
    // Pass-file entries are written only after every role was created.
    for (const QString& role : roles) {
        if (!server.setPassFileEntry(role, benchPassword(role))) {
            error = server.lastError();
            return false;
        }
    }
    return true;
}

QProcessEnvironment BenchEnvironment(const PostgresServer& server, const QString& folder,
                                     const QString& role)
{
    QProcessEnvironment environment = CliBenchEnvironment(folder);
    // The role doubles as the bench name, which bench_line_writer puts in front of its unit
    // labels.
    environment.insert(QStringLiteral("QUORIX_BENCH"), role);
    environment.insert(QStringLiteral("QUORIX_RECORDS_SERVER"), server.url(role));
    environment.insert(QStringLiteral("PGPASSFILE"), server.passFile());
    return environment;
}

std::vector<QStringList> ServerRows(PostgresServer& server, const QString& sql, QString& error)
{
    std::vector<QStringList> rows;
    const std::optional<QString> out = server.sql(sql);
    // On failure rows stay empty and error is set, so callers must check error to tell a failure
    // from an empty result.
    if (!out) {
        error = server.lastError();
        return rows;
    }
    // Each nonempty line is a row. For example, "SN-1|3" becomes {"SN-1", "3"}.
    for (const QString& line : out->split('\n', Qt::SkipEmptyParts))
        rows.push_back(line.split('|'));
    return rows;
}
