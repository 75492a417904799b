#include "port_holders.h"

// A port opened with share mode 0 has no other holders: the open itself refuses a port in use.

std::vector<std::vector<PortHolder>> OtherHoldersOf(const std::vector<std::string>& paths,
                                                const std::atomic<bool>*)
{
    return std::vector<std::vector<PortHolder>>(paths.size());
}

std::vector<PortHolder> OtherHoldersOf(const std::string&) { return {}; }

std::uint64_t HolderPassesMade() { return 0; }
