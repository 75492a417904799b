// The POSIX calls of the shared log: flock() locks belong to one open of the file, so two
// writers exclude each other whether they run in one process or in two.
#include "log_file_handle.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string systemText(int code) { return std::strerror(code); }

}  // namespace

bool LogFileHandle::open(const std::string& path)
{
    // Any file already open is closed first, which also drops its lock.
    close();
    int fd;
    // The open is retried when a signal interrupts it; any other failure keeps strerror's text in
    // reason.
    do
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = systemText(errno);
        return false;
    }
    native = fd;
    return true;
}

void LogFileHandle::close()
{
    if (native != -1)
        ::close(static_cast<int>(native));
    native = -1;
}

LogFileHandle::Lock LogFileHandle::tryLock()
{
    int result;
    do
        result = ::flock(static_cast<int>(native), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return Lock::Held;
    // With LOCK_NB, EWOULDBLOCK means another open of the file holds the lock; any other error is
    // a failure.
    if (errno == EWOULDBLOCK)
        return Lock::Busy;
    reason = systemText(errno);
    return Lock::Failed;
}

void LogFileHandle::unlock()
{
    if (native != -1)
        ::flock(static_cast<int>(native), LOCK_UN);
}

bool LogFileHandle::namesThisFile(const std::string& path) const
{
    struct stat held {};
    struct stat named {};
    // The same device and inode mean the path still leads to the open file; after a rename or
    // unlink it names another file or none.
    return ::fstat(static_cast<int>(native), &held) == 0 && ::stat(path.c_str(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::int64_t LogFileHandle::size()
{
    struct stat status {};
    if (::fstat(static_cast<int>(native), &status) == 0)
        return status.st_size;
    reason = systemText(errno);
    return -1;
}

bool LogFileHandle::append(std::string_view bytes)
{
    const int fd = static_cast<int>(native);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that returns 0 without an error is reported as a full disk.
            reason = systemText(count < 0 ? errno : ENOSPC);
            break;
        }
    }
    if (done == bytes.size())
        return true;
    if (done > 0) {  // the file offset stands right after the part that was written
        // With O_APPEND, the offset after the partial write is the new end, so end - done is the
        // length before this call: 1000 bytes plus 300 written gives 1300, cut back to 1000.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd, end - static_cast<off_t>(done)) != 0)
            reason += "; a part written could not be cut off";
    }
    return false;
}

bool LogFileHandle::replace(const std::string& from, const std::string& to)
{
    // On POSIX, std::rename replaces an existing target in one step.
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void LogFileHandle::remove(const std::string& path)
{
    ::unlink(path.c_str());
}
