#pragma once

#include "port_users.h"
#include "serial_backend.h"

#include <string>
#include <vector>

// One paragraph for the open-failure message, in the terms a technician acts on: the device the
// COM name stands for and why it did not open, with the fix where there is one (for a device of
// the group dialout: "sudo adduser <user> dialout", then log in again). users are the programs
// that hold a busy port. Lines end with CR LF; empty when nothing failed.
std::string ExplainOpenFailure(int comNumber, const std::string& devicePath,
                               const PortFailure& failure, const std::vector<PortUser>& users);
