/*
 * Runs the reader thread's life for every back end. claim opens the port; start applies the
 * settings through startPort, runs readerLoop on its own thread and raises the modem lines; close
 * stops, wakes and joins that thread before closePort. The calls go claim, start, then close, and
 * write works only while started. A failing step stores its reason through fail(), and each new
 * claim or start clears it first.
 */
#include "serial_reader_base.h"

#include <system_error>
#include <utility>

bool SerialReaderBase::claim(const std::string& device)
{
    if (isOpen())
        return fail({PortError::AlreadyOpen, 0, {}, {}});
    failure = {};
    started = false;
    return claimPort(device);
}

bool SerialReaderBase::start(const LineSettings& settings, ChunkSink& chunkSink)
{
    // The error names the wrong state: AlreadyOpen for a port already started, NotOpen for one
    // never claimed.
    if (!isOpen() || started)
        return fail({isOpen() ? PortError::AlreadyOpen : PortError::NotOpen, 0, {}, {}});
    failure = {};
    if (!startPort(settings))
        return false;
    // Cleared before the thread exists, so a new reader sees no stop or loss left from a previous
    // start.
    gone = false;
    stopRequested = false;
    sink = &chunkSink;
    try {
        reader = std::thread([this] { readerLoop(); });
    } catch (const std::system_error& error) {
        // No reader runs, so the port is closed at once.
        closePort();
        sink = nullptr;
        return fail(
            {PortError::SystemResource, error.code().value(), error.code().message(), {}});
    }
    started = true;
    setModemLines(true);
    return true;
}

void SerialReaderBase::close()
{
    if (!isOpen())
        return;
    // A port that was only claimed has no reader to stop and is given back with releasePort.
    if (!started) {
        releasePort();
        return;
    }
    // The flag is set before the wake, so the reader sees stopping() when its wait returns. The
    // join comes before closePort, so the reader no longer touches the port or the sink.
    stopRequested = true;
    wakeReader();
    if (reader.joinable())
        reader.join();
    closePort();
    sink = nullptr;
    started = false;
}

bool SerialReaderBase::write(const char* data, int length)
{
    if (!started)
        return fail({PortError::NotOpen, 0, {}, {}});
    if (gone)
        return fail(failureFor(PortError::DeviceGone));
    if (length < 0)
        return fail(failureFor(PortError::Other));
    return writeAll(data, length);
}

bool SerialReaderBase::fail(PortFailure why)
{
    failure = std::move(why);
    return false;
}

// Each pass waits for room in the sink, then reads at most ChunkSize bytes. Drained returns true;
// Stopped and Gone return false, and Gone also marks the device lost. roomUnused tells the sink
// that the room it gave was not filled.
bool SerialReaderBase::handChunks(const ReadChunk& read)
{
    char chunk[ChunkSize];
    for (;;) {
        if (stopping() || !sink->waitForRoom())
            return false;
        const ReadResult got = read(chunk, ChunkSize);
        if (got.end == ReadEnd::Bytes) {
            if (!sink->take(chunk, got.count) || stopping())
                return false;
            continue;
        }
        sink->roomUnused();
        if (got.end == ReadEnd::Gone)
            gone = true;
        return got.end == ReadEnd::Drained;
    }
}
