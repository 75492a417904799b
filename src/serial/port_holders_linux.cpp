#include "port_holders.h"

#include "unique_fd_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

// The cost of a pass is one stat per descriptor of every process (a busy machine has tens of
// thousands): the descriptors are looked at relative to their open folder, with no allocation,
// and the processes are shared out among a few threads.

namespace {

std::atomic<std::uint64_t> passesMade{0};

constexpr unsigned PtySlaveFirstMajor = 136;
constexpr unsigned PtySlaveLastMajor = 143;
constexpr unsigned MinorsPerMajor = 256;
constexpr unsigned PtmxMajor = 5;
constexpr unsigned PtmxMinor = 2;
constexpr unsigned MostThreads = 4;
constexpr std::size_t ProcessesPerThread = 64;  // fewer do not pay for starting a thread
constexpr std::size_t NameSize = 48;            // "<pid>/fdinfo/<fd>" and the like

struct Target {
    struct stat device {};
    long ptyIndex = -1;  // of a pseudo-terminal slave, else -1
    bool present = false;
};

enum class Holding : unsigned char { No, Device, FarEnd };

bool sameFile(const struct stat& a, const struct stat& b)
{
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
    return long((majorNumber - PtySlaveFirstMajor) * MinorsPerMajor + minor(device.st_rdev));
}

bool isPtmx(const struct stat& file)
{
    return S_ISCHR(file.st_mode) && major(file.st_rdev) == PtmxMajor
        && minor(file.st_rdev) == PtmxMinor;
}

// Calls f with the name of every entry of the open folder but "." and "..".
template <typename F>
void forEachEntry(int folder, F&& f)
{
    alignas(dirent64) char entries[16384];
    for (;;) {
        const ssize_t length = getdents64(folder, entries, sizeof entries);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] != '.')
                f(entry->d_name);
        }
    }
}

// "<pid><rest>" into name.
void processPath(char (&name)[NameSize], int pid, const char* rest)
{
    char* end = std::to_chars(name, name + 16, pid).ptr;
    std::strncpy(end, rest, std::size_t(name + NameSize - 1 - end));
    name[NameSize - 1] = '\0';
}

// A small file below /proc, NUL-terminated; empty when it cannot be read.
std::string_view readSmall(int proc, const char* name, char* buffer, std::size_t size)
{
    UniqueFd file(openat(proc, name, O_RDONLY | O_CLOEXEC));
    const ssize_t length = file.valid() ? read(file.get(), buffer, size - 1) : -1;
    buffer[length > 0 ? length : 0] = '\0';
    return {buffer, std::size_t(length > 0 ? length : 0)};
}

// The pseudo-terminal a master descriptor stands for (its fdinfo names it), or -1.
long masterIndexOf(int proc, int pid, const char* fd)
{
    char name[NameSize];
    processPath(name, pid, "/fdinfo/");
    std::strncat(name, fd, NameSize - 1 - std::strlen(name));
    char info[1024];
    const std::string_view text = readSmall(proc, name, info, sizeof info);
    const std::size_t key = text.find("tty-index:");
    if (key == std::string_view::npos)
        return -1;
    std::size_t at = key + std::strlen("tty-index:");
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    long index = -1;
    std::from_chars(text.data() + at, text.data() + text.size(), index);
    return index;
}

std::string commandName(int proc, int pid)
{
    char name[NameSize];
    processPath(name, pid, "/comm");
    char buffer[64];
    std::string_view text = readSmall(proc, name, buffer, sizeof buffer);
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return std::string(text);
}

// One thread's share of a pass: it takes processes from the common list until none is left.
class Share {
public:
    Share(const std::vector<Target>& wanted, int procFolder, const std::atomic<bool>* stop)
        : targets(wanted), proc(procFolder), cancel(stop), holding(wanted.size())
    {
    }

    void run(const std::vector<int>& pids, std::atomic<std::size_t>& next)
    {
        for (std::size_t i = next++; i < pids.size(); i = next++) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return;
            scanProcess(pids[i]);
        }
    }

    std::vector<std::pair<std::size_t, PortHolder>> found;  // target index, holder

private:
    void scanProcess(int pid)
    {
        char name[NameSize];
        processPath(name, pid, "/fd");
        UniqueFd fds(openat(proc, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fds.valid())
            return;  // gone, or not ours to look into
        std::fill(holding.begin(), holding.end(), Holding::No);
        forEachEntry(fds.get(), [&](const char* fd) { noteDescriptor(fds.get(), pid, fd); });
        std::string program;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            if (holding[t] != Holding::Device)
                continue;
            if (program.empty())
                program = commandName(proc, pid);
            found.emplace_back(t, PortHolder{pid, program});
        }
    }

    void noteDescriptor(int fds, int pid, const char* fd)
    {
        struct stat file {};
        if (fstatat(fds, fd, &file, 0) != 0)
            return;
        const long masterOf = isPtmx(file) ? masterIndexOf(proc, pid, fd) : -1;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            if (!targets[t].present || holding[t] == Holding::FarEnd)
                continue;
            if (masterOf >= 0 && masterOf == targets[t].ptyIndex)
                holding[t] = Holding::FarEnd;
            else if (sameFile(file, targets[t].device))
                holding[t] = Holding::Device;
        }
    }

    const std::vector<Target>& targets;
    int proc;
    const std::atomic<bool>* cancel;
    std::vector<Holding> holding;  // per target, for the process being looked at
};

std::vector<int> otherProcesses(int proc)
{
    std::vector<int> pids;
    const int self = int(getpid());
    forEachEntry(proc, [&](const char* name) {
        int pid = 0;
        const char* end = name + std::strlen(name);
        const auto [ptr, ec] = std::from_chars(name, end, pid);
        if (ec == std::errc() && ptr == end && pid > 0 && pid != self)
            pids.push_back(pid);
    });
    return pids;
}

std::size_t threadCount(std::size_t processes)
{
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(processes / ProcessesPerThread, 1,
                                   std::min<std::size_t>(cores, MostThreads));
}

// Every process looked at by as many threads as pay off; the shares' findings.
std::vector<Share> runShares(const std::vector<Target>& targets, int proc,
                             const std::atomic<bool>* cancel)
{
    const std::vector<int> pids = otherProcesses(proc);
    std::vector<Share> shares(threadCount(pids.size()), Share(targets, proc, cancel));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> helpers;
    for (std::size_t s = 1; s < shares.size(); ++s) {
        try {
            helpers.emplace_back([&shares, &pids, &next, s] { shares[s].run(pids, next); });
        } catch (const std::system_error&) {
            break;  // the threads there are share the work
        }
    }
    shares.front().run(pids, next);
    for (std::thread& helper : helpers)
        helper.join();
    return shares;
}

}  // namespace

std::vector<std::vector<PortHolder>> OtherHoldersOf(const std::vector<std::string>& paths,
                                                const std::atomic<bool>* cancel)
{
    std::vector<std::vector<PortHolder>> holders(paths.size());
    std::vector<Target> targets(paths.size());
    bool anyPresent = false;
    for (std::size_t t = 0; t < paths.size(); ++t) {
        Target& target = targets[t];
        target.present = !paths[t].empty() && stat(paths[t].c_str(), &target.device) == 0;
        target.ptyIndex = target.present ? ptyIndexOf(target.device) : -1;
        anyPresent = anyPresent || target.present;
    }
    UniqueFd proc(anyPresent ? open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    if (!proc.valid())
        return holders;
    for (Share& share : runShares(targets, proc.get(), cancel)) {
        for (auto& [target, holder] : share.found)
            holders[target].push_back(std::move(holder));
    }
    ++passesMade;
    for (auto& list : holders)
        std::sort(list.begin(), list.end(),
                  [](const PortHolder& a, const PortHolder& b) { return a.pid < b.pid; });
    return holders;
}

std::uint64_t HolderPassesMade() { return passesMade; }

std::vector<PortHolder> OtherHoldersOf(const std::string& path)
{
    return std::move(OtherHoldersOf(std::vector<std::string>{path}).front());
}
