#include "chunk_handoff.h"

#include <cstring>

void ChunkHandoff::reset()
{
    stopping = false;
    owed = false;
    count = 0;
}

bool ChunkHandoff::waitForRoom()
{
    token.acquire();
    if (stopping) {
        token.release();
        return false;
    }
    return true;
}

void ChunkHandoff::roomUnused() { token.release(); }

bool ChunkHandoff::take(const char* data, int length)
{
    std::memcpy(buffer, data, std::size_t(length));
    count = length;
    owed = true;
    announce();
    return !stopping;  // stop gives the token back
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
        token.release();
}

int ChunkHandoff::receivedCount() const { return owed.load() ? count : 0; }

bool ChunkHandoff::fetch(char* destination)
{
    if (!owed.load())
        return false;
    std::memcpy(destination, buffer, std::size_t(count));
    owed = false;
    token.release();
    return true;
}
