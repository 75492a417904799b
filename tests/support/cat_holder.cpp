/*
 * Spawns a shell that execs cat with the device as standard input, so the child pid becomes cat
 * holding the device. holding polls /proc until that is so; stop or the destructor kills and reaps
 * it.
 */
#include "cat_holder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

CatHolder::CatHolder(const std::string& devicePath) : device(devicePath)
{
    const std::string command = "exec cat < '" + device + "'";
    const char* const arguments[] = {"sh", "-c", command.c_str(), nullptr};
    // On spawn failure child is -1, which holding and stop treat as no child.
    if (posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char* const*>(arguments),
                     environ)
        != 0)
        child = -1;
}

CatHolder::~CatHolder() { stop(); }

bool CatHolder::holding() const
{
    struct stat wanted {};
    if (child <= 0 || stat(device.c_str(), &wanted) != 0)
        return false;
    const std::string folder = "/proc/" + std::to_string(child);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string name;
        std::getline(std::ifstream(folder + "/comm"), name);
        struct stat input {};
        // Compares device numbers, not paths, so any path to the same device matches; comm reads
        // "sh" until the exec has happened.
        if (name == "cat" && stat((folder + "/fd/0").c_str(), &input) == 0
            && input.st_rdev == wanted.st_rdev)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void CatHolder::stop()
{
    if (child <= 0)
        return;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
}
