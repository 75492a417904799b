#pragma once

#include <QString>

#include <optional>

// The line's record server, from a URL such as postgresql://bench@line-db:5432/quorix?sslmode=
// require. A password has no place there (it would show in the process list and the settings
// file): libpq reads it from ~/.pgpass or PGPASSFILE.
struct ServerAddress {
    QString host;      // a name, an address, or a socket folder (starting with '/')
    int port = 5432;
    QString database;  // "quorix" when the URL names none
    QString user;      // empty: libpq's default, the login name
    QString options;   // for QSqlDatabase::setConnectOptions, e.g. "sslmode=require"
    QString shown() const;  // the URL again, as messages name the server
};

// The address a URL gives, or nothing with the reason in error (a password, another scheme, no
// host, a port out of range, an option libpq would not take from us).
std::optional<ServerAddress> ParseServerUrl(const QString& url, QString& error);

// Which server the records go to: the command line's URL, else QUORIX_RECORDS_SERVER, else the
// settings file's [Records] Server; empty when none is named (records stay on the bench).
QString ChosenServerUrl(const QString& commandLineUrl);

// The bench's name in records: QUORIX_BENCH, else the settings file's [Records] Bench, else the
// host's name.
QString BenchName();
