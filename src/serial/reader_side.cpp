/*
 * Moves bytes from a port read to the sink one chunk at a time, asking the sink for room before
 * every read.
 */
#include "reader_side.h"

void ReaderSide::begin(ChunkSink& chunkSink)
{
    gone = false;
    stopRequested = false;
    sink = &chunkSink;
}

bool ReaderSide::handChunks(const ReadChunk& read)
{
    char chunk[SerialBackend::ChunkSize];
    for (;;) {
        if (stopping() || !sink->waitForRoom())
            return false;
        const ReadResult got = read(chunk, SerialBackend::ChunkSize);
        if (got.end == ReadEnd::Bytes) {
            if (!sink->take(chunk, got.count) || stopping())
                return false;
            continue;
        }
        sink->roomUnused();
        if (got.end == ReadEnd::Gone)
            gone = true;
        // Stopped and Gone both answer false, so the reader ends; only Drained lets it wait again.
        return got.end == ReadEnd::Drained;
    }
}
