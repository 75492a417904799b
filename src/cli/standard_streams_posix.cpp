// Closed standard descriptors and SIGPIPE, the POSIX way (as coreutils treat them).
#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

bool isClosed(int descriptor)
{
    return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

}  // namespace

StandardStreams PrepareStandardStreams()
{
    StandardStreams streams;
    constexpr int Modes[] = {O_RDONLY, O_WRONLY, O_WRONLY};
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (!isClosed(descriptor))
            continue;
        // The lowest free number: the one just found closed, as the ones below it are open.
        const int opened = ::open("/dev/null", Modes[descriptor]);
        if (opened >= 0 && opened != descriptor)
            ::close(opened);
        if (descriptor == STDOUT_FILENO)
            streams.outputClosed = true;
    }
    std::signal(SIGPIPE, SIG_IGN);
    return streams;
}
