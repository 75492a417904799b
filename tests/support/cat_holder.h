#pragma once

#include <sys/types.h>

#include <string>

// A program that keeps a device open without taking a lock, as a terminal left running would:
// cat, given the device by the shell's redirection. Killed and reaped when destroyed.
class CatHolder {
public:
    explicit CatHolder(const std::string& devicePath);
    ~CatHolder();
    CatHolder(const CatHolder&) = delete;
    CatHolder& operator=(const CatHolder&) = delete;

    // Whether cat runs with the device as its standard input (waited for, up to 5 s).
    bool holding() const;
    int pid() const { return int(child); }
    void stop();  // kills and reaps it now

private:
    std::string device;
    pid_t child = -1;
};
