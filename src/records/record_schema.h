#pragma once

#include "record_sql.h"

#include <QStringList>

#include <optional>

// What a store holds before the program touches it.
struct StoredSchema {
    QStringList tables;  // every table of the store (of the server's current schema)
    int version = 0;     // from schema_version; 0 when there is none
    bool hasVersion() const { return tables.contains(QStringLiteral("schema_version")); }
};

// Reads the store's tables and schema version; nothing with the error.
std::optional<StoredSchema> ReadStoredSchema(QSqlDatabase database, const SqlDialect& dialect,
                                             QSqlError& error);

// Makes the tables and indexes the program knows where they are missing, and notes the version,
// in one transaction; every step may be run again. The server also gets its role "bench".
bool MakeSchema(QSqlDatabase database, const SqlDialect& dialect, int version, QSqlError& error);
