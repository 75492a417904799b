/*
 * Finds the other processes that hold a device open by scanning each /proc/<pid>/fd entry and
 * comparing its stat with the device's. For a pseudo-terminal slave, a process holding the
 * matching master (a /dev/ptmx descriptor whose fdinfo names the same tty-index) counts as the far
 * end and is not reported. The calling process is skipped.
 */
#include "port_users.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// Character-device majors of pseudo-terminal slaves; each major covers 256 minors, so indices run
// on from one major to the next.
constexpr unsigned PtySlaveFirstMajor = 136;
constexpr unsigned PtySlaveLastMajor = 143;
constexpr unsigned MinorsPerMajor = 256;
constexpr unsigned PtmxMajor = 5;
constexpr unsigned PtmxMinor = 2;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool sameFile(const struct stat& a, const struct stat& b)
{
    // Character devices are compared by device number, so two nodes for the same device count as
    // one file.
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The pseudo-terminal number of a slave device, or -1.
long ptyIndexOf(const struct stat& device)
{
    if (!S_ISCHR(device.st_mode))
        return -1;
    const unsigned majorNumber = major(device.st_rdev);
    if (majorNumber < PtySlaveFirstMajor || majorNumber > PtySlaveLastMajor)
        return -1;
    // Example: major 137, minor 5 gives (137 - 136) * 256 + 5 = 261.
    return long((majorNumber - PtySlaveFirstMajor) * MinorsPerMajor + minor(device.st_rdev));
}

// Whether the descriptor is the master of pseudo-terminal ptyIndex (its fdinfo names it).
bool isMasterOf(const std::string& fdInfo, long ptyIndex)
{
    std::ifstream info(fdInfo);
    std::string key;
    while (info >> key) {
        // Only the first tty-index key counts; a file without one means the descriptor is not a
        // master.
        if (key == "tty-index:") {
            long index = -1;
            info >> index;
            return index == ptyIndex;
        }
    }
    return false;
}

std::string commandName(const std::string& processFolder)
{
    std::ifstream comm(processFolder + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

enum class Holding { No, Device, FarEnd };

Holding holdingOf(const std::string& processFolder, const struct stat& device, long ptyIndex)
{
    DirHandle fds(opendir((processFolder + "/fd").c_str()));
    if (!fds)
        return Holding::No;
    Holding found = Holding::No;
    while (const dirent* entry = readdir(fds.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string fd = processFolder + "/fd/" + entry->d_name;
        struct stat target {};
        if (stat(fd.c_str(), &target) != 0)
            continue;
        // A far end returns at once, so a process holding both the master and the slave is not
        // counted as a user.
        if (ptyIndex >= 0 && S_ISCHR(target.st_mode) && major(target.st_rdev) == PtmxMajor
            && minor(target.st_rdev) == PtmxMinor
            && isMasterOf(processFolder + "/fdinfo/" + entry->d_name, ptyIndex))
            return Holding::FarEnd;
        if (sameFile(target, device))
            found = Holding::Device;
    }
    return found;
}

}  // namespace

std::vector<PortUser> OtherUsersOf(const std::string& path)
{
    std::vector<PortUser> users;
    struct stat device {};
    if (path.empty() || stat(path.c_str(), &device) != 0)
        return users;
    const long ptyIndex = ptyIndexOf(device);
    DirHandle processes(opendir("/proc"));
    if (!processes)
        return users;
    const int self = int(getpid());
    while (const dirent* entry = readdir(processes.get())) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Only all-digit /proc entries are processes; a name such as "self" parses to 0 or leaves
        // end on a non-digit and is skipped.
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        if (holdingOf(folder, device, ptyIndex) == Holding::Device)
            users.push_back({int(pid), commandName(folder)});
    }
    return users;
}
