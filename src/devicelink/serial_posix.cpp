// Every termios, ioctl and flock call of the device link lives here.
#include "serial_port_impl.h"

#include "rs232.h"

#include <asm/termbits.h>  // termios2: BOTHER gives rates without a B constant (14400)
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace {

constexpr int WriteBoundMs = 1000;

// The standard constant where there is one (every driver knows those), else BOTHER.
tcflag_t speedCode(std::uint32_t rate)
{
    // Rates without a B constant, such as 14400, go as BOTHER with the exact rate in c_ispeed and
    // c_ospeed.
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
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // Raw mode: no flow control, character translation, break handling or parity check, so every
    // byte arrives as sent.
    tio.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON
                             | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~tcflag_t(OPOST);
    tio.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Both the output speed bits and the input speed bits above IBSHIFT are cleared, so no earlier
    // speed is left behind.
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    const tcflag_t speed = speedCode(s.baudRate);
    tio.c_cflag |= tcflag_t((s.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD | speed);
    // The input speed is marked BOTHER too; otherwise the input side would not use c_ispeed.
    if (speed == BOTHER)
        tio.c_cflag |= tcflag_t(BOTHER << IBSHIFT);
    if (s.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_ispeed = s.baudRate;
    tio.c_ospeed = s.baudRate;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

void setModemLines(int fd, bool on)
{
    int lines = TIOCM_DTR | TIOCM_RTS;
    // A pseudo-terminal has no modem lines (ENOTTY): nothing to do then.
    (void)ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &lines);
}

void flushBoth(int fd) { (void)ioctl(fd, TCFLSH, TCIOFLUSH); }

}  // namespace

bool hasUart(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a modem line; a node that cannot be opened counts
    // as having no UART.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return false;
    struct serial_struct info {};
    // A ttyS node with no hardware behind it answers TIOCGSERIAL with type PORT_UNKNOWN.
    return ioctl(fd.get(), TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
}

bool SerialPortImpl::open(const std::string& path, const LineSettings& lineSettings)
{
    // A second open while open fails and leaves failure as it was.
    if (isOpen())
        return false;
    lastPath = path;
    failure.clear();
    if (path.empty())
        return fail("no serial device is assigned to " + portName);
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return fail(path + ": " + std::strerror(errno));
    // flock holds even for root and against a second open in this process; TIOCEXCL keeps
    // out programs that do not lock.
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ioctl(fd.get(), TIOCEXCL) != 0)
        return fail(path + " is in use by another program");
    if (!applyLineSettings(fd.get(), lineSettings)) {
        // errno is saved first because the TIOCNXCL call that follows may change it.
        const int error = errno;
        (void)ioctl(fd.get(), TIOCNXCL);
        return fail(path + " refuses the line settings: " + std::strerror(error));
    }
    // The eventfd lets close wake the reader out of its poll.
    UniqueFd wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wakeFd.valid()) {
        const int error = errno;
        (void)ioctl(fd.get(), TIOCNXCL);
        return fail(std::string("no event handle: ") + std::strerror(error));
    }
    // Bytes queued before this open are dropped so the first chunk belongs to this session.
    flushBoth(fd.get());
    // These are reset before the reader starts, since the reader thread reads them.
    stopping = false;
    gone = false;
    owed = false;
    count = 0;
    port = std::move(fd);
    wake = std::move(wakeFd);
    try {
        reader = std::thread([this] { readerLoop(); });
    } catch (const std::system_error& error) {
        (void)ioctl(port.get(), TIOCNXCL);
        port.reset();
        wake.reset();
        return fail(std::string("no reader thread: ") + error.what());
    }
    // DTR and RTS are raised only after the reader runs, so no answer to them is missed.
    setModemLines(port.get(), true);
    return true;
}

bool SerialPortImpl::fail(const std::string& cause)
{
    failure = cause;
    return false;
}

void SerialPortImpl::close()
{
    if (!isOpen())
        return;
    // stopping is set before the wake so that the reader, once woken or given the token, sees it
    // and ends.
    stopping = true;
    std::uint64_t one = 1;
    (void)::write(wake.get(), &one, sizeof one);
    // Releasing a token still owed lets a reader blocked in acquire go on, see stopping and
    // return; the join would otherwise wait forever.
    settleToken();  // a chunk still owed would keep the reader at the semaphore
    if (reader.joinable())
        reader.join();
    settleToken();  // the reader may have announced a chunk while it was told to stop
    count = 0;
    setModemLines(port.get(), false);
    flushBoth(port.get());
    (void)ioctl(port.get(), TIOCNXCL);  // the flag would outlive us on a tty still open elsewhere
    port.reset();
    wake.reset();
}

void SerialPortImpl::settleToken()
{
    if (owed.exchange(false))
        token.release();
}

bool SerialPortImpl::write(const char* data, int length)
{
    if (!isOpen() || gone || length < 0)
        return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(WriteBoundMs);
    int done = 0;
    // Partial writes continue from where they stopped; EAGAIN and a zero result wait in poll for
    // room until the deadline.
    while (done < length) {
        ssize_t n = ::write(port.get(), data + done, size_t(length - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // With WriteBoundMs at 1000, a device that takes nothing for a second fails the write
        // here, after poll has run out.
        if (left.count() <= 0)
            return false;
        pollfd pfd{port.get(), POLLOUT, 0};
        if (poll(&pfd, 1, int(left.count())) < 0 && errno != EINTR)
            return false;
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
    }
    return true;
}

// count is meaningful only while a chunk is owed; otherwise it may belong to a chunk already
// fetched.
int SerialPortImpl::receivedCount() const { return owed.load() ? count : 0; }

bool SerialPortImpl::fetch(char* destination)
{
    if (!owed.load())
        return false;
    // destination must hold ChunkSize bytes; count is never larger.
    std::memcpy(destination, buffer, size_t(count));
    // owed is cleared before the token goes back, or the reader could announce a new chunk whose
    // flag this line would then clear.
    owed = false;
    token.release();
    return true;
}

void SerialPortImpl::readerLoop()
{
    for (;;) {
        pollfd fds[2] = {{port.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            gone = true;
            return;
        }
        // A wake from close ends the reader even when data is waiting too.
        if (fds[1].revents != 0 || stopping)
            return;
        if (fds[0].revents & POLLIN) {
            if (!readChunks())
                return;
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            gone = true;  // leave the port for Close, and stop polling a dead device
            return;
        }
    }
}

bool SerialPortImpl::readChunks()
{
    for (;;) {
        // Blocks until the previous chunk has been fetched, so the buffer is never overwritten;
        // unread bytes stay queued at the port meanwhile.
        token.acquire();
        if (stopping) {
            token.release();
            return false;
        }
        ssize_t n = ::read(port.get(), buffer, ChunkSize);
        if (n > 0) {
            count = int(n);
            owed = true;
            // Called on the reader thread; the chunk stays in buffer until fetch.
            owner.DataArrived(&owner);
            if (stopping)
                return false;  // Close gives the token back
            // Reads again at once, draining the port chunk by chunk until a read brings nothing.
            continue;
        }
        // A read of 0 gives an error of 0 and counts as a hang-up below.
        int error = n < 0 ? errno : 0;
        // Nothing was placed, so the buffer is free again.
        token.release();
        if (error == EAGAIN || error == EINTR)
            return true;
        // 0 and EIO mean the device hung up; any other failure would only repeat itself.
        gone = true;
        return false;
    }
}
