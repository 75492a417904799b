#pragma once

#include "postgres_server.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <vector>

// The line's record server for a benchmark: a throwaway PostgreSQL 15 of the test rig (fsync
// off), started, with its record tables made by `quorix-cli records init-server` as the line's
// administrator would make them.
bool SetUpLineServer(PostgresServer& server, QString& error);

// One login role per bench, each a member of the group "bench"; their passwords go to the
// server's pass file.
bool AddBenchRoles(PostgresServer& server, const QStringList& roles, QString& error);

// quorix-cli's environment for a bench: its own state and settings in folder (so its own local
// store), its bench name, the line's server as this role, and the pass file.
QProcessEnvironment BenchEnvironment(const PostgresServer& server, const QString& folder,
                                     const QString& role);

// A query's rows through psql as the superuser, each row's columns split at '|'.
std::vector<QStringList> ServerRows(PostgresServer& server, const QString& sql, QString& error);
