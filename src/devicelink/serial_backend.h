#pragma once

// The port back end: one implementation per operating system, chosen by CMake. Free of Qt and
// of OS headers, so every platform shares it.

#include <cstdint>
#include <memory>
#include <string>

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
    // when any step fails; nothing stays open then.
    virtual bool open(const std::string& device, const LineSettings& settings,
                      ChunkSink& sink) = 0;
    // Wakes and joins the reader, lowers DTR and RTS, closes. Nothing when not open. A sink
    // blocked at that moment must first be released by its owner.
    virtual void close() = 0;
    // Writes all bytes within WriteBoundMs; false with lastFailure() set otherwise.
    virtual bool write(const char* data, int length) = 0;
    // DTR and RTS together; a line without them (a pseudo-terminal) ignores this.
    virtual void setModemLines(bool on) = 0;
    virtual bool isOpen() const = 0;
    virtual bool deviceGone() const = 0;  // the reader saw the device go since the last open
    virtual PortFailure lastFailure() const = 0;
};

// The back end of the operating system this program was built for.
std::unique_ptr<SerialBackend> createSerialBackend();
