#pragma once

#include "port_holder.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The other processes that have the device at path open, found through /proc/<pid>/fd (only
// those whose descriptors the system lets us see). This process does not count, nor does the
// far end of a pseudo-terminal (the process holding its master is the line's other side, as a
// device would be). Empty when there are none or path does not exist.
std::vector<PortHolder> OtherHoldersOf(const std::string& path);

// The same for several devices in one pass over /proc: element i holds the holders of paths[i],
// by ascending process id. The pass ends early, with what it found so far, once *cancel is set.
std::vector<std::vector<PortHolder>> OtherHoldersOf(const std::vector<std::string>& paths,
                                                const std::atomic<bool>* cancel = nullptr);

// How many passes over the processes this program has completed so far.
std::uint64_t HolderPassesMade();
