/*
 * Turns a QSqlError from the bench's SQLite store or from the PostgreSQL server into one sentence
 * for a person at a bench, headed by the store's name. For SQLite, LocalStoreFailure chooses its
 * words by the native result code. For the server, serverCause boils libpq's message of several
 * lines down to the lines that explain something, and serverHint adds a plain reason when that
 * cause holds one of the phrases it knows. Each sentence goes through core::translate in the
 * "RecordStore" context.
 */
#include "record_words.h"

#include "record_text.h"
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace {

// SQLite's primary result codes that people meet.
enum SqliteCode {
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoError = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteNotADatabase = 26,
};

// The database's own text when it gave one, else the driver's; both can be empty, which leaves the
// cause empty.
QString driverCause(const QSqlError& error)
{
    QString cause = error.databaseText().trimmed();
    if (cause.isEmpty())
        cause = error.driverText().trimmed();
    return cause;
}

// libpq's message on one line, without the address it repeats ("connection to server at
// "db", port 5432 failed:") and the severity ("FATAL:  ").
QString serverCause(const QSqlError& error)
{
    QStringList parts;
    // Each line is trimmed and cleaned on its own; lines that end up empty or repeat an earlier
    // one are dropped, and the rest are joined with "; ".
    for (QString line : driverCause(error).split(u'\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        // The statement's text and the mark under it, and the error's code, say nothing to
        // a person at a bench.
        static const QRegularExpression noWords(
            QStringLiteral(R"(^(LINE \d+:.*|\^|\(\w{5}\))$)"));
        if (noWords.match(line).hasMatch())
            continue;
        // A line that holds only the address and ends in ':' is dropped; when the address and the
        // cause share a line, only the text after " failed: " is kept (9 is that marker's length).
        if (line.startsWith(QLatin1String("connection to server")) && line.endsWith(u':'))
            continue;
        const qsizetype failed = line.indexOf(QLatin1String(" failed: "));
        if (line.startsWith(QLatin1String("connection to server")) && failed > 0)
            line = line.mid(failed + 9);
        // Both prefixes are tried in turn, and trimming afterwards removes the spaces libpq puts
        // after the severity.
        for (const char* severity : {"FATAL:", "ERROR:"}) {
            if (line.startsWith(QLatin1String(severity)))
                line = line.mid(qsizetype(qstrlen(severity))).trimmed();
        }
        if (!line.isEmpty() && !parts.contains(line))
            parts << line;
    }
    // When every line was dropped, QSqlError's combined text stands in for the cause.
    return parts.isEmpty() ? error.text().trimmed() : parts.join(QStringLiteral("; "));
}

// Matches the English phrases of libpq and the system in the cleaned cause; "No such file or
// directory" is what a socket folder with no server in it gives. With no match the hint is empty,
// and ServerFailure shows the cause alone.
QString serverHint(const QString& cause)
{
    if (cause.contains(QLatin1String("password authentication failed")))
        return RecordText(core::translate("RecordStore", "the password in ~/.pgpass (or the "
                                                         "file PGPASSFILE names) is not the "
                                                         "one the server knows"));
    if (cause.contains(QLatin1String("no password supplied")))
        return RecordText(core::translate("RecordStore", "the server asks for a password and "
                                                         "~/.pgpass (or the file PGPASSFILE "
                                                         "names) has none for it"));
    if (cause.contains(QLatin1String("could not translate host name")))
        return RecordText(core::translate("RecordStore", "the host's name is unknown"));
    if (cause.contains(QLatin1String("Connection refused"))
        || cause.contains(QLatin1String("No such file or directory")))
        return RecordText(core::translate("RecordStore", "nothing answers there: is the "
                                                         "server running?"));
    if (cause.contains(QLatin1String("timeout expired")))
        return RecordText(core::translate("RecordStore", "no answer in time"));
    if (cause.contains(QLatin1String("permission denied")))
        return RecordText(core::translate("RecordStore", "the role may not do this"));
    return {};
}

}  // namespace

QString LocalStoreFailure(const QString& path, const QSqlError& error)
{
    const QString name = QDir::toNativeSeparators(path);
    const QString cause = driverCause(error);
    // The mask keeps the primary code when the native code is an extended one: 266 & 0xFF is 10,
    // SqliteIoError. An empty native code reads as 0 and so reaches the default case.
    switch (error.nativeErrorCode().toInt() & 0xFF) {
    case SqliteCorrupt:
    // A damaged file and a file that is no database at all get the same words.
    case SqliteNotADatabase: return NotAStoreWords(path, cause);
    case SqliteReadOnly:
        return RecordText(core::translate("RecordStore", "%1 is read-only: no record can be "
                                                         "added (%2)")).arg(name, cause);
    case SqliteFull:
        return RecordText(core::translate("RecordStore", "%1: the disk is full, or the store "
                                                         "reached its size limit (%2)"))
            .arg(name, cause);
    case SqliteBusy:
    case SqliteLocked:
        return RecordText(core::translate("RecordStore", "%1 is held by another program for "
                                                         "too long (%2)")).arg(name, cause);
    case SqliteCantOpen:
        return RecordText(core::translate("RecordStore", "%1 cannot be opened (%2)"))
            .arg(name, cause);
    case SqliteIoError:
        return RecordText(core::translate("RecordStore", "%1 could not be read or written (%2)"))
            .arg(name, cause);
    default: break;
    }
    // Any code not listed gives just the name and the cause.
    return QStringLiteral("%1: %2").arg(name, cause);
}

QString ServerFailure(const QString& shownUrl, const QSqlError& error)
{
    const QString cause = serverCause(error);
    const QString hint = serverHint(cause);
    // With a hint, the hint comes first and libpq's cause follows in parentheses.
    if (hint.isEmpty())
        return RecordText(core::translate("RecordStore", "record server %1: %2"))
            .arg(shownUrl, cause);
    return RecordText(core::translate("RecordStore", "record server %1: %2 (%3)"))
        .arg(shownUrl, hint, cause);
}

QString NewerSchemaWords(const QString& name, int stored, int known)
{
    // Each arg() fills the lowest remaining marker, so name, stored and known fill %1, %2 and %3
    // in that order.
    return RecordText(core::translate("RecordStore", "%1 holds records of schema %2; this "
                                                     "program knows schema %3 and leaves it "
                                                     "as it is"))
        .arg(name)
        .arg(stored)
        .arg(known);
}

QString NotAStoreWords(const QString& path, const QString& cause)
{
    return RecordText(core::translate("RecordStore", "%1 is not a record store or is damaged "
                                                     "(%2)"))
        .arg(QDir::toNativeSeparators(path), cause);
}
