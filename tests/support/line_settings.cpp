/*
 * Reads, changes and compares a terminal's termios settings by path, so a test can take them
 * before a program runs on a port and compare them after. Each call opens the device for itself
 * and closes it on return.
 */
#include "line_settings.h"

#include "unique_fd_posix.h"

#include <fcntl.h>

#include <algorithm>
#include <iterator>

namespace {

UniqueFd openLine(const std::string& path)
{
    // O_NONBLOCK keeps open from waiting for carrier on a serial line. O_NOCTTY keeps the device
    // from becoming the test's controlling terminal.
    return UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

}  // namespace

std::optional<termios> lineSettings(const std::string& path)
{
    const UniqueFd fd = openLine(path);
    termios settings{};
    if (!fd.valid() || tcgetattr(fd.get(), &settings) != 0)
        return std::nullopt;
    return settings;
}

bool setCookedLine(const std::string& path)
{
    const UniqueFd fd = openLine(path);
    termios settings{};
    if (!fd.valid() || tcgetattr(fd.get(), &settings) != 0)
        return false;
    settings.c_iflag |= ICRNL;
    settings.c_oflag |= OPOST | ONLCR;
    settings.c_lflag |= ICANON | ECHO | ECHOE | ISIG;
    // The speed goes into the copy before tcsetattr, so one call applies the flags and 9600 baud
    // together.
    return cfsetspeed(&settings, B9600) == 0 && tcsetattr(fd.get(), TCSANOW, &settings) == 0;
}

bool sameLineSettings(const termios& a, const termios& b)
{
    // Compares the four flag words, both speeds and every control character.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
        && a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b)
        && cfgetospeed(&a) == cfgetospeed(&b)
        && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}
