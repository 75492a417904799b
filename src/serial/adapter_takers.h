#pragma once

// USB serial adapters the system sees without a serial device for them, and the services that
// take such adapters away from whoever plugged them in. One body per system:
// adapter_takers_linux.cpp reads sysfs, the processes and the udev rules; elsewhere none.
// A taker is not a holder (port_holders.h): a holder has a device open, a taker leaves no
// device to open at all.

#include <string>
#include <vector>

// A USB serial adapter that is plugged in but has no serial device node.
struct OrphanAdapter {
    std::string usbId;        // "1a86:7523"
    std::string description;  // maker and product as the adapter names itself; may be empty
};

// What is known about adapters without a device and the services that take them.
struct TakerFacts {
    std::vector<OrphanAdapter> orphans;
    bool brlttyRunning = false;       // a brltty process runs
    bool brlttyRules = false;         // brltty's udev rules are installed and not masked
    bool modemManagerRunning = false;  // a ModemManager process runs
};

// Which service most likely took the orphans' devices.
enum class LikelyTaker { None, Brltty, ModemManager };
LikelyTaker LikelyTakerOf(const TakerFacts& facts);

// The facts on this machine now.
TakerFacts GatherTakerFacts();
