#pragma once

#include "pty_pair.h"
#include "unique_fd_posix.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One end of a pseudo-terminal as a test drives it: whole writes, reads bounded in time, and a
// hang-up of the other end noticed.
class PtyEnd {
public:
    PtyEnd() = default;
    explicit PtyEnd(UniqueFd fd);
    // The tool's side of a device: opened and set raw as the tool does it; closed on failure.
    static PtyEnd openDevice(const std::string& path);

    bool isOpen() const;
    int fd() const;
    bool write(std::string_view bytes) const;  // false unless all of it went out within 5 s
    // Each read() result separately, until `wanted` bytes came, timeoutMs passed or the other
    // end hung up.
    std::vector<std::string> readPieces(std::size_t wanted, int timeoutMs);
    std::string read(std::size_t wanted, int timeoutMs);
    std::string exchange(std::string_view line, std::size_t answerSize, int timeoutMs = 2000);
    bool sawHangUp() const;
    void close();

private:
    UniqueFd handle;
    bool gone = false;
};

// A stand-in serial device: the test plays the device on the master, while the slave is held
// open like a device that stays plugged in.
class PtyDevice {
public:
    explicit PtyDevice(PtyMode mode = PtyMode::Fresh);

    bool isOpen() const;
    const std::string& path() const;  // the slave, the path the tool opens
    int slaveFd() const;
    PtyEnd& line();                   // the master: what the tool sends, what the device answers
    int queuedAtSlave() const;        // bytes written but not yet read on the tool's side
    void hangUp();                    // pulled out: closes the master
    void plugInAgain();               // unplugged for good, then a new device plugged in

private:
    void open();

    PtyMode mode;
    UniqueFd slave;
    std::string slavePath;
    PtyEnd master;
};
