/*
 * Wraps a pseudo-terminal for tests. PtyEnd is the master side, which a test writes to and reads
 * from within time limits; PtyDevice owns the pair, whose slave path the program under test opens.
 * hangUp closes only the master, which the slave side sees as a hang-up. plugInAgain opens a new
 * pair, so path() may change.
 */
#include "pty_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline)
{
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    // Never negative, so the result can go straight to poll, which reads 0 as no wait.
    return left > 0 ? int(left) : 0;
}

}  // namespace

PtyEnd::PtyEnd(UniqueFd fd) : handle(std::move(fd)) {}

PtyEnd PtyEnd::openDevice(const std::string& path)
{
    // Raw mode passes bytes without line editing, echo or newline translation. When tcgetattr
    // fails, the settings are left as they were.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios settings{};
    if (fd.valid() && ::tcgetattr(fd.get(), &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(fd.get(), TCSANOW, &settings);
    }
    return PtyEnd(std::move(fd));
}

bool PtyEnd::isOpen() const
{
    return handle.valid();
}

int PtyEnd::fd() const
{
    return handle.get();
}

bool PtyEnd::write(std::string_view bytes) const
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // A short write keeps the rest. EAGAIN waits in poll until the line takes more, for 5 seconds
    // at most in all.
    while (!bytes.empty() && handle.valid()) {
        const ssize_t n = ::write(handle.get(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{handle.get(), POLLOUT, 0};
        if (millisecondsLeft(deadline) == 0)
            return false;
        ::poll(&p, 1, millisecondsLeft(deadline));
    }
    return bytes.empty();
}

std::vector<std::string> PtyEnd::readPieces(std::size_t wanted, int timeoutMs)
{
    std::vector<std::string> pieces;
    std::size_t total = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Stops at wanted bytes, at the deadline, or once the slave side has gone. A piece may run
    // past what was left: wanted 10 can give 12 bytes.
    while (total < wanted && !gone && handle.valid()) {
        const int left = millisecondsLeft(deadline);
        pollfd p{handle.get(), POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, left) <= 0)
            break;
        char buffer[512];
        const ssize_t n = ::read(handle.get(), buffer, sizeof buffer);
        if (n > 0) {
            pieces.emplace_back(buffer, std::size_t(n));
            total += std::size_t(n);
        } else if (n == 0 || errno == EIO) {
            gone = true;
        }
    }
    return pieces;
}

std::string PtyEnd::read(std::size_t wanted, int timeoutMs)
{
    std::string all;
    for (const std::string& piece : readPieces(wanted, timeoutMs))
        all += piece;
    return all;
}

std::string PtyEnd::exchange(std::string_view line, std::size_t answerSize, int timeoutMs)
{
    // A failed write returns a marker text instead of an answer, so the test's comparison fails
    // and shows it.
    return write(line) ? read(answerSize, timeoutMs) : std::string("<write failed>");
}

bool PtyEnd::sawHangUp() const
{
    return gone;
}

void PtyEnd::close()
{
    handle.reset();
}

PtyDevice::PtyDevice(PtyMode startMode) : mode(startMode)
{
    open();
}

bool PtyDevice::isOpen() const
{
    return slave.valid();
}

const std::string& PtyDevice::path() const
{
    return slavePath;
}

int PtyDevice::slaveFd() const
{
    return slave.get();
}

PtyEnd& PtyDevice::line()
{
    return master;
}

int PtyDevice::queuedAtSlave() const
{
    int queued = 0;
    // FIONREAD counts the bytes waiting to be read at the slave; -1 when the ioctl fails.
    return ::ioctl(slave.get(), FIONREAD, &queued) == 0 ? queued : -1;
}

void PtyDevice::hangUp()
{
    master.close();
}

void PtyDevice::plugInAgain()
{
    // The old pair is closed before a new one is opened.
    master.close();
    slave.reset();
    open();
}

void PtyDevice::open()
{
    std::optional<PtyPair> pair = openPty(mode);
    // path() is empty when no pair could be made.
    slavePath = pair ? pair->slavePath : std::string();
    if (!pair)
        return;
    slave = std::move(pair->slave);
    master = PtyEnd(std::move(pair->master));
}
