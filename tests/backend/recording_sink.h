#pragma once

#include "serial_backend.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Takes every chunk the reader hands over and lets the test wait for what it expects.
// Declared before the port it is given to: the port's reader calls it until the port is gone.
class RecordingSink final : public ChunkSink {
public:
    // The first chunk is held this long, so the rest of an answer queues up at the port.
    explicit RecordingSink(int holdMs = 0) : holdFirstMs(holdMs) {}

    bool waitForRoom() override { return true; }
    void roomUnused() override {}
    bool take(const char* data, int length) override
    {
        std::unique_lock lock(mutex);
        if (chunks.empty() && holdFirstMs > 0) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(holdFirstMs));
            lock.lock();
        }
        chunks.emplace_back(data, std::size_t(length));
        changed.notify_all();
        return true;
    }

    // True once the bytes received so far hold text; false after timeoutMs.
    bool waitForText(const std::string& text, int timeoutMs)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return joined().find(text) != std::string::npos; });
    }

    std::vector<std::string> received()
    {
        std::lock_guard lock(mutex);
        return chunks;
    }

private:
    std::string joined() const
    {
        std::string all;
        for (const std::string& chunk : chunks)
            all += chunk;
        return all;
    }

    const int holdFirstMs;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> chunks;
};
