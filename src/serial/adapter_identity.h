#pragma once

#include <string>

// The adapter behind a port, where the system knows it.
struct AdapterIdentity {
    std::string stablePath;    // the /dev/serial/by-id/ name; empty when there is none
    std::string serialNumber;  // the USB serial number; empty when unknown
};

// Found among the serial devices present by device identity, so a by-id name, a COM mapping's
// link and the node itself all find the same adapter. Nothing for a device not listed.
AdapterIdentity AdapterOf(const std::string& devicePath);
