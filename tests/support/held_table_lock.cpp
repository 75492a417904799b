/*
 * Starts psql on the server's socket, opens a transaction that locks the table, and waits for the
 * session to echo a marker. release ends psql's input, so the session and its transaction end.
 */
#include "held_table_lock.h"

#include "postgres_programs.h"

#include <QFileInfo>

#include <chrono>

HeldTableLock::HeldTableLock(const PostgresServer& server, const QString& table,
                             const QString& database)
{
    Psql(QFileInfo(server.socketFolder()).path())
        .start(psql, PsqlArguments(server.socketFolder(), server.port(), database));
    psql.write(QStringLiteral("BEGIN;\nLOCK TABLE %1 IN ACCESS EXCLUSIVE MODE;\n"
                              "SELECT 'locked';\n")
                   .arg(QuotedIdentifier(table))
                   .toUtf8());
    // Waits until the output contains the marker, psql exits or StepTimeoutMs passes; output
    // accumulates, so a marker split across reads still counts.
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(PostgresServer::StepTimeoutMs);
    QByteArray said;
    while (!said.contains("locked") && psql.state() != QProcess::NotRunning
           && std::chrono::steady_clock::now() < deadline) {
        psql.waitForReadyRead(100);
        said += psql.readAllStandardOutput();
    }
    held = said.contains("locked");
    if (!held)
        failure = QString::fromUtf8(said + psql.readAllStandardError()).trimmed();
}

void HeldTableLock::release()
{
    held = false;
    if (psql.state() == QProcess::NotRunning)
        return;
    // The session ends with its input, and its transaction with it.
    psql.closeWriteChannel();
    // A session that does not end in time is killed rather than left holding the lock.
    if (!psql.waitForFinished(PostgresServer::StepTimeoutMs)) {
        psql.kill();
        psql.waitForFinished();
    }
}
