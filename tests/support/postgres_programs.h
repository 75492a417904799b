#pragma once

#include "run_program.h"

#include <QString>
#include <QStringList>

// PostgreSQL 15's programs as the test server runs them.

inline const QString PostgresSuperuser = QStringLiteral("postgres");

// One of its programs (initdb, pg_ctl), with a clean environment and home in its folder. They
// refuse to run as root: then they run as nobody.
ProgramLauncher PostgresProgram(const QString& name, const QString& home);
// psql as the superuser through the server's socket, with these arguments after the connection.
ProgramLauncher Psql(const QString& home);
QStringList PsqlArguments(const QString& socketFolder, int port, const QString& database);

// The full path of one of its programs.
QString PostgresBinary(const QString& name);

// A name or a text as SQL writes it.
QString QuotedIdentifier(QString name);
QString QuotedLiteral(QString text);

// What a program that failed said, after what it was.
QString ProgramFailure(const QString& what, const ProgramRun& run);
