#include "file_read.h"
#include "shown_text.h"
#include "unique_fd_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace ini {
namespace {

FileBytes systemFailure(int error)
{
    return FailedRead(std::system_category().message(error), error == ENOENT);
}

// Empty for a regular file, else what the name stands for.
std::string notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return core::translate("IniFile", "A folder has this name.");
    if (S_ISFIFO(mode))
        return core::translate("IniFile", "It is a pipe, not a regular file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return core::translate("IniFile", "It is a device, not a regular file.");
    if (S_ISSOCK(mode))
        return core::translate("IniFile", "It is a socket, not a regular file.");
    return core::translate("IniFile", "It is not a regular file.");
}

}  // namespace

FileBytes ReadRegularFile(const std::string& path, std::int64_t limit)
{
    if (path.find('\0') != std::string::npos)
        return systemFailure(EINVAL);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return systemFailure(errno);
    if (std::string kind = notRegular(info.st_mode); !kind.empty())
        return FailedRead(std::move(kind));
    // Non-blocking, and asked again once open: the name may stand for a pipe by now.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return systemFailure(errno);
    if (::fstat(fd.get(), &info) != 0)
        return systemFailure(errno);
    if (std::string kind = notRegular(info.st_mode); !kind.empty())
        return FailedRead(std::move(kind));
    if (info.st_size > limit)
        return FailedRead(TooLargeProblem(limit));
    FileBytes file;
    // Room for the whole file at once: growing by doubling would hold two copies at its peak.
    file.bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char chunk[65536];
    for (;;) {  // the file may grow meanwhile: read to its end, but no further than the limit
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemFailure(errno);
        if (got == 0)
            return file;
        file.bytes.append(chunk, static_cast<std::size_t>(got));
        if (static_cast<std::int64_t>(file.bytes.size()) > limit)
            return FailedRead(TooLargeProblem(limit));
    }
}

}  // namespace ini
