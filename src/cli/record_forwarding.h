#pragma once

#include "record_forwarder.h"
#include "server_address.h"

#include <QString>

#include <chrono>
#include <mutex>

// The bench's waiting records on their way to the record server while a command runs: the
// forwarder's reports kept for the command's last word on them.
class RecordForwarding {
public:
    RecordForwarding(const QString& localPath, const ServerAddress& server);

    void kick() { forwarder.kick(); }

    struct Outcome {
        bool allWent = false;
        int waiting = -1;  // as the last attempt left them; -1 when none was made
        QString error;     // the last attempt's failure; empty when it went through
    };
    // Waits up to atMost for what waits to be forwarded.
    Outcome settle(std::chrono::milliseconds atMost);

    // How long a command that sent units gives the forward at its end; what is left waits for
    // the next chance.
    static constexpr std::chrono::milliseconds LastChance{3000};

private:
    std::mutex mutex;
    int waiting = -1;
    QString error;
    RecordForwarder forwarder;  // last: its thread ends before what it reports to
};
