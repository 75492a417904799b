/*
 * Runs one holder lookup at a time on a worker thread. start cancels and joins any previous look,
 * and holders joins it and hands over the result. When no thread can be started, holders does the
 * lookup itself and blocks.
 */
#include "holder_lookup.h"

#include <system_error>

HolderLookup::~HolderLookup() { cancel(); }

void HolderLookup::start(const std::string& path)
{
    cancel();
    device = path;
    found.clear();
    stop = false;
    ended = false;
    pending = true;
    threadless = false;
    try {
        worker = std::thread([this] {
            // The worker reads device and writes found; the owner touches them only after the
            // join.
            found = OtherHoldersOf(std::vector{device}, &stop).front();
            ended = true;
        });
    } catch (const std::system_error&) {
        threadless = true;
    }
}

std::vector<PortHolder> HolderLookup::holders()
{
    if (!pending)
        return {};
    pending = false;
    if (threadless)
        return OtherHoldersOf(device);
    worker.join();
    // Moving leaves found empty; pending is already false, so a second call returns nothing.
    return std::move(found);
}

bool HolderLookup::ready() const { return pending && ended; }

void HolderLookup::cancel()
{
    stop = true;
    if (worker.joinable())
        worker.join();
    pending = false;
}
