/*
 * Lets several writers append to one log file in turn, and moves the file to path.1 when it would
 * outgrow its bound. lock opens the file, waits for its exclusive lock and checks that the path
 * still names that file. append writes under the lock, and may move the file aside and lock the
 * new one. unlock lets go. Failures and timeouts close the file, so the next lock reopens it.
 */
#include "shared_log_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <thread>

SharedLogFile::SharedLogFile(std::string filePath, std::int64_t bound)
    : path(std::move(filePath)), limit(bound)
{
}

bool SharedLogFile::lock(std::string& error)
{
    // Another writer may move the file aside while this one waits: follow the path to the new
    // file. Bounded, in case something keeps replacing it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!file.isOpen() && !openFile(error))
            return false;
        if (!waitForLock(error))
            return false;
        if (file.namesThisFile(path)) {
            size = file.size();
            if (size < 0)
                return fail(error);
            locked = true;
            return true;
        }
        file.close();
    }
    error = path + ": the file keeps being replaced";
    return false;
}

void SharedLogFile::unlock()
{
    if (locked)
        file.unlock();
    locked = false;
}

bool SharedLogFile::append(std::string_view piece, std::string& error)
{
    const auto length = static_cast<std::int64_t>(piece.size());
    // A file is moved aside only when it already holds something, so a piece larger than limit
    // still goes into an empty file; with limit 1000, size 900 and a 200-byte piece, the file is
    // moved aside first.
    if (size > 0 && size + length > limit && !moveAside(error))
        return false;
    if (!file.append(piece))
        return fail(error);
    size += length;
    return true;
}

bool SharedLogFile::openFile(std::string& error)
{
    const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = folder.toStdString() + ": the folder cannot be made";
        return false;
    }
    if (file.open(path))
        return true;
    error = path + ": " + file.error();
    return false;
}

bool SharedLogFile::waitForLock(std::string& error)
{
    const auto start = std::chrono::steady_clock::now();
    // If the last wait gave up less than LockWait ago, this call tries once without waiting, so a
    // lock that stays held does not stall every call for the full wait.
    const bool waitedJustNow = gaveUp && start - *gaveUp < LockWait;
    const auto giveUp = waitedJustNow ? start : start + LockWait;
    std::chrono::milliseconds pause{1};
    for (;;) {
        switch (file.tryLock()) {
        case LogFileHandle::Lock::Held:
            gaveUp.reset();
            return true;
        case LogFileHandle::Lock::Failed: return fail(error);
        case LogFileHandle::Lock::Busy: break;
        }
        if (const auto now = std::chrono::steady_clock::now(); now >= giveUp) {
            error = path + ": another program keeps the file locked";
            if (waitedJustNow)
                error += " (tried again without waiting)";
            file.close();
            if (!waitedJustNow)
                gaveUp = now;
            return false;
        }
        std::this_thread::sleep_for(pause);
        // Sleeps 1, 2, 4 and 8 ms, then 10 ms between tries.
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
}

// Still holding the full file's lock: no other writer can move it meanwhile, or write to it.
bool SharedLogFile::moveAside(std::string& error)
{
    if (!LogFileHandle::replace(path, path + ".1"))
        LogFileHandle::remove(path);  // better a fresh file than one growing without end
    file.close();
    locked = false;
    return lock(error);
}

bool SharedLogFile::fail(std::string& error)
{
    error = path + ": " + file.error();
    file.close();
    locked = false;
    return false;
}
