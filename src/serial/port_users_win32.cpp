#include "port_users.h"

// A port opened with share mode 0 has no other users: the open itself refuses a port in use.

std::vector<std::vector<PortUser>> OtherUsersOf(const std::vector<std::string>& paths,
                                                const std::atomic<bool>*)
{
    return std::vector<std::vector<PortUser>>(paths.size());
}

std::vector<PortUser> OtherUsersOf(const std::string&) { return {}; }

std::uint64_t HolderPassesMade() { return 0; }
