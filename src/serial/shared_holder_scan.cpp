/*
 * Gathers the device each opening port claims. Once every port has claimed or withdrawn, one
 * OtherHoldersOf look covers them all and wakes every waiting claimer; any later ask looks alone.
 */
#include "shared_holder_scan.h"

SharedHolderScan::SharedHolderScan(std::size_t ports) : outstanding(ports)
{
    const std::lock_guard<std::mutex> hold(lock);
    // With zero ports this marks done at once, so every ask looks alone.
    lookIfComplete();
}

std::vector<PortHolder> SharedHolderScan::holdersOf(const std::string& device)
{
    std::unique_lock<std::mutex> hold(lock);
    if (done || outstanding == 0) {
        ++passCount;
        // Unlocked before the look so that other ports are not held up by it.
        hold.unlock();
        return OtherHoldersOf(device);
    }
    const std::size_t mine = devices.size();
    devices.push_back(device);
    --outstanding;
    lookIfComplete();
    taken.wait(hold, [this] { return done; });
    return found[mine];
}

void SharedHolderScan::withdraw()
{
    const std::lock_guard<std::mutex> hold(lock);
    if (done || outstanding == 0)
        return;
    --outstanding;
    lookIfComplete();
}

int SharedHolderScan::passes() const
{
    const std::lock_guard<std::mutex> hold(lock);
    return passCount;
}

void SharedHolderScan::lookIfComplete()
{
    if (done || outstanding > 0)
        return;
    // Taken under the lock: every port that would ask has asked and waits for it anyway.
    if (!devices.empty()) {
        found = OtherHoldersOf(devices);
        ++passCount;
    }
    done = true;
    taken.notify_all();
}
