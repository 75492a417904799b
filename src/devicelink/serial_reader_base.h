#pragma once

// The reader thread's life, the same on every system: start it at open with the sink, stop,
// wake and join it at close, mark the device gone, refuse writes it would only fail. Each
// system's back end adds what only it can do: claim, start, wake, its read loop and close.

#include "serial_backend.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class SerialReaderBase : public SerialBackend {
public:
    // A derived back end calls close() in its own destructor: the base can no longer reach
    // the system's calls once the derived part is gone.
    ~SerialReaderBase() override = default;

    bool claim(const std::string& device) final;
    bool start(const LineSettings& settings, ChunkSink& sink) final;
    void close() final;
    bool write(const char* data, int length) final;
    bool isStarted() const final { return started; }
    bool deviceGone() const final { return gone.load(); }
    PortFailure lastFailure() const final { return failure; }

protected:
    // What one read of the port brought: bytes, nothing more for now, or the end of reading.
    enum class ReadEnd { Bytes, Drained, Stopped, Gone };
    struct ReadResult {
        ReadEnd end = ReadEnd::Drained;
        int count = 0;  // 1..size bytes read when end is Bytes
    };
    using ReadChunk = std::function<ReadResult(char* into, int size)>;

    // Opens the device for this process alone, touching nothing on the line; false with fail()
    // called when a step fails, nothing left open then.
    virtual bool claimPort(const std::string& device) = 0;
    // The claimed port: applies the settings and readies the reader's wake-up; false with
    // fail() called when a step fails, the port given back then.
    virtual bool startPort(const LineSettings& settings) = 0;
    // Gives a port only claimed back as it was.
    virtual void releasePort() = 0;
    // Makes the reader's wait return; the reader then sees stopping() and ends.
    virtual void wakeReader() = 0;
    // Runs on the reader thread until stopping(), the device gone or the sink refusing.
    virtual void readerLoop() = 0;
    // With the reader joined: lowers the modem lines, gives the port back, closes it.
    virtual void closePort() = 0;
    // Writes every byte within WriteBoundMs; the base has checked the port is writable.
    virtual bool writeAll(const char* data, int length) = 0;
    // The system's code and words for a failure the base finds itself (DeviceGone, Other).
    virtual PortFailure failureFor(PortError cause) const = 0;

    bool fail(PortFailure why);
    bool stopping() const { return stopRequested.load(); }
    void markGone() { gone = true; }
    // Hands chunks from read to the sink while it has room. True when the port has nothing
    // more for now; false when the reader must end.
    bool handChunks(const ReadChunk& read);

private:
    std::thread reader;
    ChunkSink* sink = nullptr;
    std::atomic<bool> gone{false};
    std::atomic<bool> stopRequested{false};
    bool started = false;  // the owner's thread only
    PortFailure failure;   // written by the owner's thread only
};
