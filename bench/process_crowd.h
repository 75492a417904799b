#pragma once

#include <sys/types.h>

#include <vector>

// A crowd of sleeping processes, each holding some descriptors open, as on a busy machine: what
// a look for the holders of a device has to go through. Children of this process, with nothing
// of it open (above standard input, output and error); killed when the crowd is dismissed or
// this process ends.
class ProcessCrowd {
public:
    ProcessCrowd() = default;
    ~ProcessCrowd();
    ProcessCrowd(const ProcessCrowd&) = delete;
    ProcessCrowd& operator=(const ProcessCrowd&) = delete;

    // Starts processes children, each with descriptors open, and waits until all hold them.
    bool gather(int processes, int descriptors);
    void dismiss();

private:
    std::vector<pid_t> children;
};
