#pragma once

#include "server_address.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Forwards the bench's waiting records to the line's server, in its own thread with its own
// connections, so a server that is down, slow or refusing never holds a unit back. A forward that
// fails leaves the records waiting for the next chance (the next record, the next start, `quorix-
// cli records sync`).
class RecordForwarder {
public:
    // called in the forwarder's thread after each attempt: how many wait now, and the failure in
    // words (empty when the forward went through)
    using Report = std::function<void(int waiting, const QString& error)>;

    RecordForwarder(QString localPath, ServerAddress server, Report report = {});
    ~RecordForwarder();  // ends the thread; a forward under way is cut, its records still wait
    RecordForwarder(const RecordForwarder&) = delete;
    RecordForwarder& operator=(const RecordForwarder&) = delete;

    // A record waits: forward at the next chance.
    void kick();
    // Waits until nothing is left to try or the time is up; true when the last attempt forwarded
    // everything that waited.
    bool settle(std::chrono::milliseconds atMost);

private:
    struct Shared;  // with the thread, which may outlive this object when a server hangs
    std::shared_ptr<Shared> shared;
    std::thread thread;
};
