#pragma once

#include "open_failure_facts.h"
#include "rs232.h"

#include <string>
#include <vector>

// The facts of the port's last failed Open.
inline OpenFailureFacts GatherOpenFailure(const Rs232Class& port)
{
    return GatherOpenFailure(port.portName(), port.devicePath(), port.lastFailure());
}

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
