/*
 * Reads the state of processes from Linux's /proc. statFields parses /proc/PID/stat, and
 * ProcessState, ChildProcesses and WaitForProcessEnd build on it, while ProcessUid reads
 * /proc/PID/status. A process that has gone gives empty fields, which ProcessState reads as 0 and
 * WaitForProcessEnd as ended.
 */
#include "process_table.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

#include <thread>

namespace {

// The fields of /proc/PID/stat after the name, which may hold blanks and parentheses.
QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    // The name sits in parentheses and may itself hold ')', so the last ')' ends it. After
    // skipping it and the blank, field 0 is the state letter and field 1 the parent pid.
    return end < 0 ? QList<QByteArray>() : line.mid(end + 2).split(' ');
}

}  // namespace

char ProcessState(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return fields.isEmpty() || fields.front().isEmpty() ? 0 : fields.front().front();
}

std::vector<qint64> ChildProcesses(qint64 parent)
{
    std::vector<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        // Entries that are not numbers are skipped. A process that has gone meanwhile gives no
        // parent field and so matches no real parent.
        const qint64 pid = entry.toLongLong(&number);
        if (number && statFields(pid).value(1).toLongLong() == parent)
            children.push_back(pid);
    }
    return children;
}

qint64 ProcessUid(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool WaitForProcessEnd(qint64 pid, ProcessEnd end, std::chrono::milliseconds atMost)
{
    const auto deadline = std::chrono::steady_clock::now() + atMost;
    for (;;) {
        const char state = ProcessState(pid);
        // A zombie is enough for Ended, but Reaped needs the /proc entry gone. With atMost zero
        // the state is checked once.
        if (state == 0 || (state == 'Z' && end == ProcessEnd::Ended))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
