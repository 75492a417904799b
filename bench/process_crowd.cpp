/*
 * Forks a number of children that each open /dev/null a given number of times and then sleep, and
 * keeps their pids so they can be killed and reaped. Each child writes one byte to a shared
 * close-on-exec pipe once its descriptors are open. gather counts those bytes until every forked
 * child has reported or the pipe ends. dismiss kills and then waits for each child, and the
 * destructor calls it.
 */
#include "process_crowd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int ReadyFd = 3;

// In the child of a threaded program: async-signal-safe calls only.
[[noreturn]] void beOneOfTheCrowd(int ready, pid_t parent, int descriptors)
{
    // The death signal is armed before the check, so a parent that died between fork and prctl is
    // caught by getppid no longer matching.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    dup2(ready, ReadyFd);
    close_range(ReadyFd + 1, ~0U, 0);  // nothing of the parent: no device, no pipe
    for (int i = 0; i < descriptors; ++i)
        open("/dev/null", O_RDONLY);
    const char one = 1;
    (void)write(ReadyFd, &one, 1);
    close(ReadyFd);
    for (;;)
        pause();
}

}  // namespace

ProcessCrowd::~ProcessCrowd() { dismiss(); }

bool ProcessCrowd::gather(int processes, int descriptors)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return false;
    const pid_t parent = getpid();
    for (int i = 0; i < processes; ++i) {
        const pid_t child = fork();
        if (child == 0)
            beOneOfTheCrowd(ready[1], parent, descriptors);
        if (child < 0)
            break;
        children.push_back(child);
    }
    // The parent's write end must be closed, or read would never see end of file when children
    // exit without writing.
    close(ready[1]);
    std::size_t arrived = 0;
    char buffer[256];
    while (arrived < children.size()) {
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        arrived += std::size_t(n);
    }
    close(ready[0]);
    return int(children.size()) == processes && arrived == children.size();
}

void ProcessCrowd::dismiss()
{
    for (const pid_t child : children)
        kill(child, SIGKILL);
    for (const pid_t child : children)
        waitpid(child, nullptr, 0);
    children.clear();
}
