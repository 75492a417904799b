#pragma once

#include "postgres_server.h"

#include <QProcess>
#include <QString>

// A superuser session that holds a table locked, as a long job on the server would: every other
// statement on the table waits until release() or the end of the object.
class HeldTableLock {
public:
    HeldTableLock(const PostgresServer& server, const QString& table, const QString& database);
    ~HeldTableLock() { release(); }
    HeldTableLock(const HeldTableLock&) = delete;
    HeldTableLock& operator=(const HeldTableLock&) = delete;

    bool isHeld() const { return held; }
    QString error() const { return failure; }
    void release();

private:
    QProcess psql;
    bool held = false;
    QString failure;
};
