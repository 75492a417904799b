#pragma once

#include <string>

// Why a port did not open, as far as the system tells; for messages and reports.
struct OpenFailure {
    std::string devicePath;  // what the name stands for; empty when it stands for nothing
    std::string cause;       // one sentence, e.g. "/dev/ttyUSB0 is in use by another program."
};

// Looks at the device again after Open failed. portName is "COMn" or a device path.
OpenFailure DescribeOpenFailure(const std::string& portName);
