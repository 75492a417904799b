#pragma once

// The port back end: one implementation per operating system, chosen by CMake. Free of Qt and
// of OS headers, so every platform shares it.

#include "port_holders.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Line settings applied at open.
struct LineSettings {
    std::uint32_t baudRate = 9600;
    int dataBits = 8;
    int stopBits = 1;
};

// Why an open or a write failed. One value per remedy a technician can take.
enum class PortError {
    None,
    NotPresent,        // no device under that name
    Busy,              // another program, or this one, holds the port
    PermissionDenied,  // the user may not open the device
    NotSerialDevice,   // the device takes no serial line settings
    Unmapped,          // no device stands for the COM name
    AlreadyOpen,       // this port object is open already
    NotOpen,           // a write to a port not open
    DeviceGone,        // the device went away while open
    WriteTimeout,      // the device took no data within the write bound
    SystemResource,    // a thread, event or descriptor could not be made
    Other,             // anything else; see the system's text
};

// A failure: its cause and the system's own code and words for it.
struct PortFailure {
    PortError cause = PortError::None;
    int systemCode = 0;      // errno or GetLastError()
    std::string systemText;  // the system's wording of systemCode; empty when it has none
    std::vector<PortHolder> holders;  // Busy: the programs found holding the port, when known
};

// Receives what the reader thread reads. The reader asks for room before each read, so bytes
// nobody has taken yet stay queued at the port.
class ChunkSink {
public:
    virtual ~ChunkSink() = default;
    virtual bool waitForRoom() = 0;  // blocks until a chunk may be placed; false ends the reader
    virtual void roomUnused() = 0;   // the read after waitForRoom brought nothing
    virtual bool take(const char* data, int length) = 0;  // 1..ChunkSize bytes; false ends it
};

// An open serial port and its reader thread.
class SerialBackend {
public:
    static constexpr int ChunkSize = 80;  // the most bytes the reader hands over at once
    static constexpr int WriteBoundMs = 1000;

    virtual ~SerialBackend() = default;

    // Opens the device for this process alone, applies the settings, raises DTR and RTS and
    // starts the reader, which hands chunks to sink until close. False with lastFailure() set
    // when any step fails; nothing stays open then. The same as claim, then start.
    bool open(const std::string& device, const LineSettings& settings, ChunkSink& sink);
    // The first half of open, for a caller that checks something in between: holds the device
    // for this process alone and leaves the line as it is. False with lastFailure() set.
    virtual bool claim(const std::string& device) = 0;
    // The second half, after claim: settings, DTR and RTS, reader. False with lastFailure() set;
    // the device is given back then.
    virtual bool start(const LineSettings& settings, ChunkSink& sink) = 0;
    // Wakes and joins the reader, lowers DTR and RTS, closes; a port only claimed is given back
    // untouched. Nothing when not open. A sink blocked at that moment must first be released by
    // its owner.
    virtual void close() = 0;
    // Writes all bytes within WriteBoundMs; false with lastFailure() set otherwise.
    virtual bool write(const char* data, int length) = 0;
    // DTR and RTS together; a line without them (a pseudo-terminal) ignores this.
    virtual void setModemLines(bool on) = 0;
    virtual bool isOpen() const = 0;     // claimed or started
    virtual bool isStarted() const = 0;  // started: the line is ours
    virtual bool deviceGone() const = 0;  // the reader saw the device go since the last open
    virtual PortFailure lastFailure() const = 0;
};

inline bool SerialBackend::open(const std::string& device, const LineSettings& settings,
                                ChunkSink& sink)
{
    return claim(device) && start(settings, sink);
}

// The back end of the operating system this program was built for.
std::unique_ptr<SerialBackend> createSerialBackend();
