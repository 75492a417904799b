// The POSIX back end: every termios, ioctl and flock call of the device link lives here.
#include "serial_system.h"

#include "unique_fd_posix.h"

#include <asm/termbits.h>  // termios2: BOTHER gives rates without a B constant (14400)
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace {

// The standard constant where there is one (every driver knows those), else BOTHER.
tcflag_t speedCode(std::uint32_t rate)
{
    // Only the rates listed get a B constant; every other rate, 57600 and 115200 among them, goes
    // out as BOTHER with the exact number carried in c_ispeed and c_ospeed.
    switch (rate) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return BOTHER;
    }
}

bool applyLineSettings(int fd, const LineSettings& s)
{
    // Starting from the driver's current termios2 keeps every field this function does not set,
    // such as the control characters other than VMIN and VTIME.
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // Raw input: no break or parity handling, no CR and LF translation, no stripping of the eighth
    // bit and no XON/XOFF flow control, so each byte arrives as the device sent it.
    tio.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON
                             | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~tcflag_t(OPOST);
    // No echo, no line editing and no signal characters, so reads return bytes as they come rather
    // than whole lines.
    tio.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Both speed fields (CBAUD and CBAUD << IBSHIFT) are cleared first so old speed bits cannot
    // mix with the new code; parity, two stop bits and hardware flow control start off.
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    const tcflag_t speed = speedCode(s.baudRate);
    tio.c_cflag |= tcflag_t((s.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD | speed);
    if (speed == BOTHER)
        tio.c_cflag |= tcflag_t(BOTHER << IBSHIFT);
    if (s.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_ispeed = s.baudRate;
    tio.c_ospeed = s.baudRate;
    // VMIN 1 with VTIME 0 would make a blocking read wait for one byte; the descriptor is
    // non-blocking, so readChunk gets EAGAIN instead when nothing is queued.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

void flushBoth(int fd) { (void)ioctl(fd, TCFLSH, TCIOFLUSH); }

PortError causeOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV: return PortError::NotPresent;
    case EBUSY:
    case EWOULDBLOCK: return PortError::Busy;  // flock's answer for a port locked elsewhere
    case EACCES:
    case EPERM:
    case EROFS: return PortError::PermissionDenied;
    case ENOTTY:
    case EINVAL:
    case EISDIR:
    case ENOTDIR: return PortError::NotSerialDevice;
    case EIO: return PortError::DeviceGone;
    case EMFILE:
    case ENFILE:
    case ENOMEM: return PortError::SystemResource;
    default: return PortError::Other;
    }
}

PortFailure failureOf(int error, PortError cause)
{
    return {cause, error, std::system_category().message(error), {}};
}

PortFailure failureOf(int error) { return failureOf(error, causeOf(error)); }

class PosixSerialSystem final : public SerialSystem {
public:
    bool holdsPort() const override { return port.valid(); }
    bool claimPort(const std::string& device, PortFailure& why) override;
    bool startPort(const LineSettings& settings, PortFailure& why) override;
    void releasePort() override;
    void wakeReader() override;
    void readLoop(ReaderSide& reader) override;
    void closePort() override;
    void setLines(bool on) override;
    bool writeAll(const char* data, int length, PortFailure& why) override;
    PortFailure failureFor(PortError cause) const override;

private:
    ReaderSide::ReadResult readChunk(char* into, int size);

    UniqueFd port;
    UniqueFd wake;
    struct termios2 saved {};  // the line settings the port had before open
    bool haveSaved = false;
};

bool PosixSerialSystem::claimPort(const std::string& device, PortFailure& why)
{
    // O_NONBLOCK keeps open and every later read and write from blocking; O_NOCTTY keeps the port
    // from becoming a controlling terminal. The descriptor stays local until all three steps pass,
    // so an early return closes it.
    UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return FailWith(why, failureOf(errno));
    // flock holds even for root and against a second open in this process; TIOCEXCL keeps
    // out programs that do not lock.
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return FailWith(why, failureOf(errno));
    if (ioctl(fd.get(), TIOCEXCL) != 0)
        return FailWith(why, failureOf(errno));
    port = std::move(fd);
    return true;
}

bool PosixSerialSystem::startPort(const LineSettings& settings, PortFailure& why)
{
    haveSaved = ioctl(port.get(), TCGETS2, &saved) == 0;  // given back at close
    if (!applyLineSettings(port.get(), settings)) {
        // errno is copied before releasePort, whose ioctl and close may overwrite it.
        const int error = errno;
        releasePort();
        return FailWith(why, failureOf(error));
    }
    // A fresh eventfd each start, so a wake left from the last close cannot end the new reader at
    // once.
    UniqueFd wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wakeFd.valid()) {
        const int error = errno;
        releasePort();
        return FailWith(why, failureOf(error, PortError::SystemResource));
    }
    flushBoth(port.get());
    wake = std::move(wakeFd);
    return true;
}

void PosixSerialSystem::releasePort()
{
    (void)ioctl(port.get(), TIOCNXCL);
    port.reset();
    wake.reset();
}

void PosixSerialSystem::wakeReader()
{
    // Adding 1 to the eventfd counter makes it readable; nothing reads it back, so it stays
    // readable until closePort closes it.
    std::uint64_t one = 1;
    (void)::write(wake.get(), &one, sizeof one);
}

void PosixSerialSystem::closePort()
{
    // Lines down and buffers flushed before the saved settings go back, then the exclusive flag is
    // cleared and the descriptor closed, which also drops the flock.
    setLines(false);
    flushBoth(port.get());
    if (haveSaved)
        (void)ioctl(port.get(), TCSETS2, &saved);  // left as found, as terminal programs do
    haveSaved = false;
    (void)ioctl(port.get(), TIOCNXCL);  // the flag would outlive us on a tty still open elsewhere
    port.reset();
    wake.reset();
}

void PosixSerialSystem::setLines(bool on)
{
    if (!holdsPort())
        return;
    int lines = TIOCM_DTR | TIOCM_RTS;
    // A pseudo-terminal has no modem lines (ENOTTY): nothing to do then.
    (void)ioctl(port.get(), on ? TIOCMBIS : TIOCMBIC, &lines);
}

PortFailure PosixSerialSystem::failureFor(PortError cause) const
{
    return failureOf(cause == PortError::DeviceGone ? EIO : EINVAL, cause);
}

bool PosixSerialSystem::writeAll(const char* data, int length, PortFailure& why)
{
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole call, so all partial writes together take at most WriteBoundMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(SerialBackend::WriteBoundMs);
    int done = 0;
    while (done < length) {
        ssize_t n = ::write(port.get(), data + done, size_t(length - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return FailWith(why, failureOf(errno));
        // A write that took nothing (EAGAIN, or 0) waits for room until the deadline; with 0.4 ms
        // left the cast gives 0 and the call times out instead of polling for nothing.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return FailWith(why, failureOf(ETIMEDOUT, PortError::WriteTimeout));
        pollfd pfd{port.get(), POLLOUT, 0};
        // An interrupted poll goes back to the write; the remaining time is worked out again.
        if (poll(&pfd, 1, int(left.count())) < 0 && errno != EINTR)
            return FailWith(why, failureOf(errno));
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))
            return FailWith(why, failureOf(EIO, PortError::DeviceGone));
    }
    return true;
}

void PosixSerialSystem::readLoop(ReaderSide& reader)
{
    const ReaderSide::ReadChunk read = [this](char* into, int size) {
        return readChunk(into, size);
    };
    for (;;) {
        pollfd fds[2] = {{port.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            reader.markGone();
            return;
        }
        // The wake is checked before the port, so a close ends the reader even when bytes are
        // waiting.
        if (fds[1].revents != 0)
            return;
        // POLLIN comes before hang-up, so data that arrives with the hang-up is still read; if the
        // read then finds the end, it answers Gone.
        if (fds[0].revents & POLLIN) {
            if (!reader.handChunks(read))
                return;
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            reader.markGone();  // leave the port for close, and stop polling a dead device
            return;
        }
    }
}

ReaderSide::ReadResult PosixSerialSystem::readChunk(char* into, int size)
{
    const ssize_t n = ::read(port.get(), into, size_t(size));
    if (n > 0)
        return {ReaderSide::ReadEnd::Bytes, int(n)};
    // Non-blocking: EAGAIN means the queue is empty, so handChunks stops and the loop polls again.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return {ReaderSide::ReadEnd::Drained, 0};
    // 0 and EIO mean the device hung up; any other failure would only repeat itself.
    return {ReaderSide::ReadEnd::Gone, 0};
}

}  // namespace

std::unique_ptr<SerialSystem> createSerialSystem()
{
    return std::make_unique<PosixSerialSystem>();
}
