#include "chunk_handoff.h"

#include <cstring>

void ChunkHandoff::reset()
{
    stopping = false;
    owed = false;
    count = 0;
    const std::lock_guard<std::mutex> hold(bufferLock);
    bufferFree = true;
}

bool ChunkHandoff::waitForRoom()
{
    std::unique_lock<std::mutex> hold(bufferLock);
    bufferFreed.wait(hold, [this] { return bufferFree; });
    if (stopping)
        return false;
    bufferFree = false;
    return true;
}

void ChunkHandoff::roomUnused() { giveBackBuffer(); }

void ChunkHandoff::giveBackBuffer()
{
    {
        const std::lock_guard<std::mutex> hold(bufferLock);
        bufferFree = true;
    }
    bufferFreed.notify_one();
}

bool ChunkHandoff::take(const char* data, int length)
{
    std::memcpy(buffer, data, std::size_t(length));
    count = length;
    owed = true;
    announce();
    return !stopping;  // stop gives the buffer back
}

void ChunkHandoff::stop()
{
    stopping = true;
    releaseOwed();  // a chunk still owed would keep the reader waiting for the buffer
}

void ChunkHandoff::settle()
{
    releaseOwed();  // the reader may have placed a chunk while it was told to stop
    count = 0;
}

void ChunkHandoff::releaseOwed()
{
    if (owed.exchange(false))
        giveBackBuffer();
}

int ChunkHandoff::receivedCount() const { return owed.load() ? count : 0; }

bool ChunkHandoff::fetch(char* destination)
{
    if (!owed.load())
        return false;
    std::memcpy(destination, buffer, std::size_t(count));
    owed = false;
    giveBackBuffer();
    return true;
}
