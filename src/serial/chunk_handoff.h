#pragma once

#include "serial_backend.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Hands received chunks from the reader thread to the owner one at a time: the reader waits
// until the owner has fetched the chunk before it places the next. The buffer's token is a
// mutex and a condition: MinGW's std::binary_semaphore (GCC 12) was seen to lose a release,
// leaving the reader waiting for ever with an answer unread.
class ChunkHandoff final : public ChunkSink {
public:
    static constexpr int ChunkSize = SerialBackend::ChunkSize;

    // announce runs on the reader thread once a chunk waits to be fetched.
    explicit ChunkHandoff(std::function<void()> onPlaced) : announce(std::move(onPlaced)) {}

    void reset();  // before a reader starts: nothing owed, not stopping
    // Reader thread: waits for the buffer to be free; false once stopping.
    bool waitForRoom() override;
    void roomUnused() override;
    // Reader thread: places the chunk and announces it. False once stopping.
    bool take(const char* data, int length) override;
    // Owner: the reader must not wait for a fetch any more (before the reader is joined).
    void stop();
    void settle();  // owner, after the join: frees the buffer of a chunk never fetched

    int receivedCount() const;
    bool fetch(char* destination);  // copies the waiting chunk; false when none waits

private:
    void releaseOwed();
    void giveBackBuffer();

    std::function<void()> announce;
    std::mutex bufferLock;
    std::condition_variable bufferFreed;
    bool bufferFree = true;  // guarded by bufferLock
    std::atomic<bool> stopping{false};
    std::atomic<bool> owed{false};  // a chunk waits to be fetched
    char buffer[ChunkSize] = {};
    int count = 0;
};
