#pragma once

#include "port_users.h"
#include "serial_backend.h"

#include <string>
#include <vector>

class Rs232Class;

// What is known about a port that did not open: enough to word its cause and its fix.
struct OpenFailureFacts {
    std::string portName;    // "COM2", the device path when the port was named by it, or empty
    std::string devicePath;  // what the port stood for; empty when nothing
    PortFailure failure;
    std::vector<PortUser> users;  // the programs that hold a busy port
    std::string group;            // the device's group, when permission was denied
    std::string userName;         // who was denied
};

// The facts of the port's last failed Open; the holders (unless the Open found them) and the
// group looked up now.
OpenFailureFacts GatherOpenFailure(const Rs232Class& port);

// One paragraph for the open-failure message, in the terms a technician acts on: the device the
// port stands for and why it did not open, with the fix where there is one (for a device of
// the group dialout: "sudo adduser <user> dialout", then log in again). A port named by its
// device path gets the same causes and fixes. Lines end with CR LF; empty when nothing failed.
std::string ExplainOpenFailure(const OpenFailureFacts& facts);
