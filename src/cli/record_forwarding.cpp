/*
 * Keeps the latest report of the record forwarder, its count of waiting records and its failure
 * text, under a mutex, because the report callback runs on the forwarder's thread.
 */
#include "record_forwarding.h"

RecordForwarding::RecordForwarding(const QString& localPath, const ServerAddress& server)
    : forwarder(localPath, server, [this](int left, const QString& failure) {
          const std::lock_guard<std::mutex> hold(mutex);
          waiting = left;
          error = failure;
      })
{
}

RecordForwarding::Outcome RecordForwarding::settle(std::chrono::milliseconds atMost)
{
    Outcome outcome;
    // Waits first and reads the kept report afterwards, so the outcome reflects the last attempt
    // made while waiting.
    outcome.allWent = forwarder.settle(atMost);
    const std::lock_guard<std::mutex> hold(mutex);
    outcome.waiting = waiting;
    outcome.error = error;
    return outcome;
}
