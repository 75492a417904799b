/*
 * Builds launchers for PostgreSQL's programs with a reduced environment, gives psql the arguments
 * that reach the server through its socket as the superuser, quotes SQL names and texts, and words
 * a failed run. PostgresProgram and Psql share cleanEnvironment, so their output does not depend
 * on the test's locale or settings.
 */
#include "postgres_programs.h"

#include <QProcessEnvironment>

#include <unistd.h>

namespace {

QProcessEnvironment cleanEnvironment(const QString& home)
{
    // Only PATH, HOME and LC_ALL reach the program. LC_ALL=C keeps messages in one fixed form.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

}  // namespace

QString PostgresBinary(const QString& name)
{
    return QStringLiteral("/usr/lib/postgresql/15/bin/") + name;
}

ProgramLauncher PostgresProgram(const QString& name, const QString& home)
{
    ProgramLauncher launcher(PostgresBinary(name), cleanEnvironment(home));
    // As root, setpriv switches to nobody and nogroup and drops supplementary groups first.
    if (::geteuid() == 0)
        launcher.runThrough({QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                             QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")});
    launcher.workIn(home);
    return launcher;
}

ProgramLauncher Psql(const QString& home)
{
    return ProgramLauncher(PostgresBinary(QStringLiteral("psql")), cleanEnvironment(home));
}

QStringList PsqlArguments(const QString& socketFolder, int port, const QString& database)
{
    // -X skips psqlrc, and -A -t print bare values. ON_ERROR_STOP=1 ends psql with a nonzero exit
    // code at the first failing statement.
    return {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", socketFolder, "-p",
            QString::number(port), "-U", PostgresSuperuser, "-d", database};
}

QString QuotedIdentifier(QString name)
{
    // Doubling the quote keeps it inside the name: a"b becomes "a""b".
    return '"' + name.replace('"', QStringLiteral("\"\"")) + '"';
}

QString QuotedLiteral(QString text)
{
    return '\'' + text.replace('\'', QStringLiteral("''")) + '\'';
}

QString ProgramFailure(const QString& what, const ProgramRun& run)
{
    // Standard error comes first. When the program said nothing, the exit code is reported, e.g.
    // "initdb: exit code 1".
    const QString said = (run.err + run.out).trimmed();
    return what + ": " + (said.isEmpty() ? QStringLiteral("exit code %1").arg(run.exitCode)
                                         : said);
}
