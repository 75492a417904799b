#pragma once

#include "adapter_takers.h"
#include "port_users.h"
#include "serial_backend.h"

#include <string>
#include <vector>

// What is known about a port that did not open: enough to word its cause and its fix.
struct OpenFailureFacts {
    std::string portName;    // "COM2", the device path when the port was named by it, or empty
    std::string devicePath;  // what the port stood for; empty when nothing
    PortFailure failure;
    std::vector<PortUser> users;  // the programs that hold a busy port
    std::string group;            // the device's group, when permission was denied
    std::string userName;         // who was denied
    std::vector<std::string> accountGroups;  // the groups the user's account is in
    std::vector<std::string> sessionGroups;  // the groups this program runs with
    // The system's own wording of its code, told beside the cause where the cause is read from a
    // code that stands for more than one (Windows says "access denied" for a port in use).
    std::string systemWords;
    // Adapters seen without a serial device and who may have taken them, for a port that is
    // not present.
    TakerFacts takers;
};

// The facts any system knows at once: the names, the failure and the holders the open found.
inline OpenFailureFacts FactsOfTheOpen(const std::string& portName,
                                       const std::string& devicePath, const PortFailure& failure)
{
    OpenFailureFacts facts;
    facts.portName = portName;
    facts.devicePath = devicePath;
    facts.failure = failure;
    facts.users = failure.holders;
    return facts;
}

// The facts of a port's failed open, as this system knows them: the holders the open found,
// the device's group and the user's looked up now. One body per system.
OpenFailureFacts GatherOpenFailure(const std::string& portName, const std::string& devicePath,
                                   const PortFailure& failure);
