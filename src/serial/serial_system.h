#pragma once

// What only the operating system can do for a serial port: serial_posix.cpp and
// serial_win32.cpp each give one. The port that owns it (serial_port.cpp) keeps the reader
// thread's life and the order of the steps. Every call runs on the owner's thread except
// readLoop, which is the reader thread, and wakeReader.

#include "reader_side.h"
#include "serial_backend.h"

#include <memory>
#include <string>
#include <utility>

class SerialSystem {
public:
    virtual ~SerialSystem() = default;

    virtual bool holdsPort() const = 0;
    // Opens the device for this process alone, touching nothing on the line; false with why
    // set when a step fails, nothing left open then.
    virtual bool claimPort(const std::string& device, PortFailure& why) = 0;
    // The claimed port: applies the settings and readies the reader's wake-up; false with why
    // set when a step fails, the port given back then.
    virtual bool startPort(const LineSettings& settings, PortFailure& why) = 0;
    // Gives a port only claimed back as it was.
    virtual void releasePort() = 0;
    // Makes the reader's wait return; the reader then sees stopping() and ends.
    virtual void wakeReader() = 0;
    // Runs on the reader thread until reader.stopping(), the device gone or the sink refusing.
    virtual void readLoop(ReaderSide& reader) = 0;
    // With the reader joined: lowers the modem lines, gives the port back, closes it.
    virtual void closePort() = 0;
    virtual void setLines(bool on) = 0;  // DTR and RTS; nothing when no port is held
    // Writes every byte within SerialBackend::WriteBoundMs; false with why set.
    virtual bool writeAll(const char* data, int length, PortFailure& why) = 0;
    // The system's code and words for a failure the port finds itself (DeviceGone, Other).
    virtual PortFailure failureFor(PortError cause) const = 0;
};

std::unique_ptr<SerialSystem> createSerialSystem();

// For a system's steps: notes why and answers false.
inline bool FailWith(PortFailure& why, PortFailure what)
{
    why = std::move(what);
    return false;
}
