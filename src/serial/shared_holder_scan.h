#pragma once

#include "port_holders.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// Ports opened at the same time (a send to several devices, one thread per port) share one
// look for programs holding their devices without a lock. The look is taken when every port has
// claimed its device or given up, so it is no older than any claim.
class SharedHolderScan {
public:
    explicit SharedHolderScan(std::size_t ports);

    // The holders of device, which the caller has claimed; waits for the ports still opening.
    // A port asking after the shared look was taken gets a look of its own.
    std::vector<PortHolder> holdersOf(const std::string& device);
    // One of the ports will not ask (it did not get as far as claiming its device).
    void withdraw();
    int passes() const;  // looks over all processes taken so far

private:
    void lookIfComplete();  // with lock held

    mutable std::mutex lock;
    std::condition_variable taken;
    std::size_t outstanding;
    std::vector<std::string> devices;
    std::vector<std::vector<PortHolder>> found;
    bool done = false;
    int passCount = 0;
};
