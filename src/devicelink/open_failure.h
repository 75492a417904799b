#pragma once

#include "adapter_takers.h"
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
    std::vector<std::string> accountGroups;  // the groups the user's account is in
    std::vector<std::string> sessionGroups;  // the groups this program runs with
    // The system's own wording of its code, told beside the cause where the cause is read from a
    // code that stands for more than one (Windows says "access denied" for a port in use).
    std::string systemWords;
    // Adapters seen without a serial device and who may have taken them, for a port that is
    // not present.
    TakerFacts takers;
};

// The facts of the port's last failed Open, as this system knows them: the holders the open
// found, the device's group and the user's looked up now. One body per system.
OpenFailureFacts GatherOpenFailure(const Rs232Class& port);

// What a user denied a device can do about it, read from the groups.
enum class PermissionFix {
    JoinDialout,       // the device is the group dialout's, the user is not in it
    LogInAgain,        // the account is in the device's group, this session is not yet
    AskAdministrator,  // the group is another, unknown, or of no help
};
PermissionFix PermissionFixOf(const OpenFailureFacts& facts);

// One paragraph for the open-failure message, in the terms a technician acts on: the device the
// port stands for and why it did not open, with the fix where there is one (for a device of
// the group dialout: "sudo adduser <user> dialout", then log in again). A port named by its
// device path gets the same causes and fixes. Lines end with CR LF; empty when nothing failed.
std::string ExplainOpenFailure(const OpenFailureFacts& facts);

// The paragraph that names the service which most likely took a plugged-in adapter's serial
// device, with the exact fix; empty when no adapter lacks its device or no taker is known.
// Lines end with CR LF.
std::string ExplainLikelyTaker(const TakerFacts& facts);
