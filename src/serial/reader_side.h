#pragma once

// What the reader thread shares with the port that runs it, the same on every system: the
// sink it hands chunks to, the request to stop, and whether it saw the device go.

#include "serial_backend.h"

#include <atomic>
#include <functional>

class ReaderSide {
public:
    // What one read of the port brought: bytes, nothing more for now, or the end of reading.
    enum class ReadEnd { Bytes, Drained, Stopped, Gone };
    struct ReadResult {
        ReadEnd end = ReadEnd::Drained;
        int count = 0;  // 1..size bytes read when end is Bytes
    };
    using ReadChunk = std::function<ReadResult(char* into, int size)>;

    // Owner, before the reader starts.
    void begin(ChunkSink& sink);
    // Owner: the reader ends at its next look; the system's wake makes it look now.
    void requestStop() { stopRequested = true; }
    void end() { sink = nullptr; }  // owner, with the reader joined

    bool stopping() const { return stopRequested.load(); }
    void markGone() { gone = true; }
    bool deviceGone() const { return gone.load(); }
    // Reader: hands chunks from read to the sink while it has room. True when the port has
    // nothing more for now; false when the reader must end.
    bool handChunks(const ReadChunk& read);

private:
    ChunkSink* sink = nullptr;
    std::atomic<bool> gone{false};
    std::atomic<bool> stopRequested{false};
};
