#pragma once

#include "log_file_handle.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A log file that several running programs append to, kept under a size bound: a piece that
// would take the file past it first moves the file to "<path>.1" (replacing the one before).
// Pieces are appended between lock() and unlock(), while no other writer writes, and the size
// that decides a move is read under the same lock: the writer that finds the file full moves
// it, once. A piece is written whole or not at all.
class SharedLogFile {
public:
    // Then the writer gives up. For as long again after that it only tries the lock, without
    // waiting: a file that another program keeps locked holds up the pieces that follow at once
    // (the rest of a transfer, the note of what was lost) by one wait, not one each, so that a
    // command line run ends at most that long after its report.
    static constexpr std::chrono::milliseconds LockWait{2000};

    SharedLogFile(std::string path, std::int64_t limit);

    // Makes the folder, opens the file the path names now and takes its lock; false with the
    // reason.
    bool lock(std::string& error);
    void unlock();
    bool isLocked() const { return locked; }
    // Only while locked: the file's size, as no other writer can change it meanwhile.
    std::int64_t lockedSize() const { return size; }
    // Only while locked; false with the reason, and then nothing of the piece is in the file and
    // the lock is let go.
    bool append(std::string_view piece, std::string& error);

private:
    bool openFile(std::string& error);
    bool waitForLock(std::string& error);
    bool moveAside(std::string& error);
    bool fail(std::string& error);

    const std::string path;
    const std::int64_t limit;
    LogFileHandle file;
    std::int64_t size = 0;
    bool locked = false;
    std::optional<std::chrono::steady_clock::time_point> gaveUp;  // when a wait last ran out
};
