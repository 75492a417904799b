#pragma once

#include <string>

// A process that has a device open.
struct PortHolder {
    int pid = 0;
    std::string program;  // its command name, e.g. "cat"
};
