/*
 * Explains why a serial port did not open by going back to the device. It resolves a COM name to a
 * device path, opens that path, tries an exclusive lock, then reads the terminal settings. The
 * first step that fails chooses the sentence, and when all of them succeed the line settings are
 * blamed.
 */
#include "open_failure.h"

#include "com_port_map.h"
#include "unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>

namespace {

// Turns the errno of the open into one sentence; codes not listed fall back to the system's own
// strerror text.
std::string causeOfOpenError(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return path + " is not there (unplugged, or a wrong name).";
    case EACCES:
    case EPERM:
        return "No permission to use " + path
               + " (on Debian: add the user to the group dialout, then log in again).";
    case EBUSY:
        return path + " is in use by another program.";
    default:
        return path + ": " + std::strerror(error) + ".";
    }
}

}  // namespace

OpenFailure DescribeOpenFailure(const std::string& portName)
{
    OpenFailure failure;
    // A name that starts with '/' is taken as the device path itself; otherwise the digits after
    // the first three characters are the COM number, e.g. "COM12" gives atoi("12") = 12.
    if (portName.starts_with('/'))
        failure.devicePath = portName;
    else if (portName.size() > 3)
        failure.devicePath = ResolveComDevice(std::atoi(portName.c_str() + 3));
    const std::string& path = failure.devicePath;
    // An empty path means the COM name maps to nothing. For "COM12" the message points to
    // QUORIX_COM12 and to a line COM12= in the settings.
    if (path.empty()) {
        const std::string number = portName.substr(3);
        failure.cause = portName + " stands for no device on this machine (map it with QUORIX_COM"
                        + number + " or a line COM" + number + "= in [Ports] of the settings file).";
        return failure;
    }
    // O_NOCTTY keeps the device from becoming this process's controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of child programs.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        failure.cause = causeOfOpenError(path, errno);
        return failure;
    }
    // Only EWOULDBLOCK means another holder has the lock; any other flock failure is ignored and
    // the checks go on.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        failure.cause = path + " is in use by another program.";
        return failure;
    }
    termios settings{};
    // tcgetattr fails on a descriptor that is not a terminal, so the path opened but is no serial
    // line.
    if (::tcgetattr(fd.get(), &settings) != 0) {
        failure.cause = path + " is no serial device.";
        return failure;
    }
    // Every check passed, so by elimination the settings applied at open time are taken as the
    // cause.
    failure.cause = path + " refused the line settings.";
    return failure;
}
