// The facts of a failed open on POSIX: the device's group and the user's groups, looked up when
// permission was denied. The holders of a busy port come with the failure from the open.
#include "open_failure_facts.h"


#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr int MostGroups = 1024;

std::string groupName(gid_t id)
{
    const group* entry = getgrgid(id);
    return entry ? std::string(entry->gr_name) : std::string();
}

std::string groupOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? groupName(info.st_gid) : std::string();
}

std::vector<std::string> namesOf(const gid_t* ids, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name = groupName(ids[i]);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

// The groups the user database gives the account: what a fresh login would run with.
std::vector<std::string> accountGroups(const passwd& user)
{
    std::vector<gid_t> ids(MostGroups);
    int count = MostGroups;
    if (getgrouplist(user.pw_name, user.pw_gid, ids.data(), &count) < 0)
        return {};
    return namesOf(ids.data(), count);
}

std::vector<std::string> sessionGroups()
{
    std::vector<gid_t> ids(MostGroups);
    const int count = getgroups(MostGroups - 1, ids.data());
    if (count < 0)
        return {};
    ids[std::size_t(count)] = getegid();
    return namesOf(ids.data(), count + 1);
}

void addPermissionFacts(OpenFailureFacts& facts)
{
    facts.group = groupOf(facts.devicePath);
    facts.sessionGroups = sessionGroups();
    const passwd* user = getpwuid(geteuid());
    if (!user) {
        facts.userName = "$USER";
        return;
    }
    facts.userName = user->pw_name;
    facts.accountGroups = accountGroups(*user);
}

}  // namespace

OpenFailureFacts GatherOpenFailure(const std::string& portName, const std::string& devicePath,
                                   const PortFailure& failure)
{
    OpenFailureFacts facts = FactsOfTheOpen(portName, devicePath, failure);
    if (facts.failure.cause == PortError::PermissionDenied)
        addPermissionFacts(facts);
    const PortError cause = facts.failure.cause;
    if (cause == PortError::NotPresent || cause == PortError::DeviceGone
        || cause == PortError::Unmapped)
        facts.takers = GatherTakerFacts();
    return facts;
}
