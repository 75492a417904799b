#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An open file that writers in several programs append to, one at a time: the few calls the
// shared log needs from the operating system (log_file_handle_posix.cpp / _win32.cpp). A call
// that fails returns false (or -1) and leaves the system's reason in error().
class LogFileHandle {
public:
    enum class Lock { Held, Busy, Failed };

    LogFileHandle() = default;
    ~LogFileHandle() { close(); }
    LogFileHandle(const LogFileHandle&) = delete;
    LogFileHandle& operator=(const LogFileHandle&) = delete;

    bool open(const std::string& path);  // for appending; made when missing
    void close();                        // lets go of the lock too
    bool isOpen() const { return native != -1; }
    Lock tryLock();  // the exclusive lock, unless another open of the file holds it (Busy)
    void unlock();
    bool namesThisFile(const std::string& path) const;  // false once the path was moved or removed
    std::int64_t size();
    bool append(std::string_view bytes);  // all of them, or none: a part written is cut off again
    const std::string& error() const { return reason; }

    static bool replace(const std::string& from, const std::string& to);  // renames over to
    static void remove(const std::string& path);

private:
    std::intptr_t native = -1;  // the file descriptor, or the HANDLE
    std::string reason;
};
