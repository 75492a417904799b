#pragma once

#include "port_holders.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// The programs holding a device without a lock, looked for on a thread of its own so that the
// caller can go on meanwhile (a press has the time until its click). Standard library threads
// only: the answer is taken after a join.
class HolderLookup {
public:
    HolderLookup() = default;
    ~HolderLookup();  // cancels a look still running
    HolderLookup(const HolderLookup&) = delete;
    HolderLookup& operator=(const HolderLookup&) = delete;

    // Starts a fresh look at device; one still running is cancelled first.
    void start(const std::string& device);
    // What the look started last found, once it has ended (it is waited for). A look that
    // could not get a thread is made here. Empty when none was started.
    std::vector<PortHolder> holders();
    // Whether the look started last has ended on its thread: holders() would not wait.
    bool ready() const;
    void cancel();  // ends a running look and forgets it

private:
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::string device;
    std::vector<PortHolder> found;  // written by the worker, read after the join
    bool pending = false;         // started, not yet taken
    bool threadless = false;      // no thread could be started: holders() looks itself
};
