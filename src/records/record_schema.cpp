#include "record_schema.h"

namespace {

// The columns of a record in both stores; the local store adds "forwarded".
QString recordsTable(const SqlDialect& dialect)
{
    const QString time = dialect.server ? QStringLiteral("timestamptz") : QStringLiteral("TEXT");
    QString columns = QStringLiteral(
        "id TEXT PRIMARY KEY, time %1 NOT NULL, unit TEXT NOT NULL, operator TEXT NOT NULL, "
        "host TEXT NOT NULL, bench TEXT NOT NULL, port TEXT NOT NULL, device TEXT NOT NULL, "
        "adapter TEXT NOT NULL, adapter_serial TEXT NOT NULL, file TEXT NOT NULL, "
        "file_sha256 TEXT NOT NULL, \"values\" TEXT NOT NULL, outcome TEXT NOT NULL, "
        "version TEXT NOT NULL")
                          .arg(time);
    // The time it went to the server; null while it waits.
    if (!dialect.server)
        columns += QStringLiteral(", forwarded TEXT");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS records (%1)").arg(columns);
}

QString linesTable(const SqlDialect& dialect)
{
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS record_lines (record_id TEXT NOT NULL REFERENCES "
               "records (id), position INTEGER NOT NULL, sent TEXT NOT NULL, answer TEXT NOT "
               "NULL, answered %1 NOT NULL, ms BIGINT NOT NULL, PRIMARY KEY (record_id, "
               "position))")
        .arg(dialect.server ? QStringLiteral("BOOLEAN") : QStringLiteral("INTEGER"));
}

QStringList tableStatements(const SqlDialect& dialect)
{
    QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"),
        recordsTable(dialect),
        linesTable(dialect),
        QStringLiteral("CREATE INDEX IF NOT EXISTS records_unit_time ON records (unit, time)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS records_time ON records (time)"),
    };
    if (!dialect.server) {
        statements << QStringLiteral(
            "CREATE INDEX IF NOT EXISTS records_waiting ON records (forwarded, time)");
        // What the last forward to the server met, for `records status` of any process.
        statements << QStringLiteral(
            "CREATE TABLE IF NOT EXISTS forward_state (id INTEGER PRIMARY KEY CHECK (id = 1), "
            "last_error TEXT NOT NULL, error_time TEXT)");
    }
    return statements;
}

// The benches' group role: it may read and add records, never change or delete them. A bench
// logs in as a role of its own that is a member, made once by the line's administrator:
//   CREATE ROLE bench7 LOGIN IN ROLE bench;
// with its password in the bench's ~/.pgpass (or a client certificate, with sslmode).
QStringList roleStatements()
{
    return {
        QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE "
                       "rolname = 'bench') THEN CREATE ROLE bench NOLOGIN; END IF; END $$"),
        QStringLiteral("REVOKE ALL ON schema_version, records, record_lines FROM bench"),
        QStringLiteral("GRANT SELECT ON schema_version TO bench"),
        QStringLiteral("GRANT SELECT, INSERT ON records, record_lines TO bench"),
    };
}

}  // namespace

std::optional<StoredSchema> ReadStoredSchema(QSqlDatabase database, const SqlDialect& dialect,
                                             QSqlError& error)
{
    QSqlQuery query(database);
    const QString tables =
        dialect.server
            ? QStringLiteral("SELECT tablename FROM pg_catalog.pg_tables WHERE schemaname = "
                             "current_schema()")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite%'");
    if (!RunPlain(query, tables)) {
        error = query.lastError();
        return std::nullopt;
    }
    StoredSchema schema;
    while (query.next())
        schema.tables << query.value(0).toString();
    query.finish();
    if (!schema.hasVersion())
        return schema;
    if (!RunPlain(query, QStringLiteral("SELECT max(version) FROM schema_version"))) {
        error = query.lastError();
        return std::nullopt;
    }
    if (query.next())
        schema.version = query.value(0).toInt();
    return schema;
}

bool MakeSchema(QSqlDatabase database, const SqlDialect& dialect, int version, QSqlError& error)
{
    SqlTransaction transaction(database, dialect);
    if (!transaction.begun()) {
        error = transaction.error();
        return false;
    }
    QSqlQuery query(database);
    QStringList statements;
    // Two benches setting the server up at once would race on its catalogue.
    // Its notes that a table is there already are no news on a second run.
    if (dialect.server)
        statements << QStringLiteral("SET LOCAL client_min_messages = warning")
                   << QStringLiteral("SELECT pg_advisory_xact_lock(4711042)");
    statements << tableStatements(dialect);
    if (dialect.server)
        statements << roleStatements();
    for (const QString& statement : statements) {
        if (!RunPlain(query, statement)) {
            error = query.lastError();
            return false;
        }
    }
    if (!RunBound(query,
                  QStringLiteral("INSERT INTO schema_version (version) SELECT CAST(? AS "
                                 "INTEGER) WHERE NOT EXISTS (SELECT 1 FROM schema_version)"),
                  {version})) {
        error = query.lastError();
        return false;
    }
    if (!transaction.commit()) {
        error = transaction.error();
        return false;
    }
    return true;
}
