#pragma once

#include "port_users.h"

#include <string>
#include <vector>

// Why a port could not be opened, in the terms a technician acts on.
enum class OpenFailureCause {
    None,
    NotMapped,         // the COM name stands for no device
    NotPresent,        // the device (or the adapter behind a link) is not there
    InUse,             // another program has it
    PermissionDenied,  // the user may not open it
    NotSerial,         // the path is no serial device
    Other,             // any other system error
};

struct OpenFailure {
    OpenFailureCause cause = OpenFailureCause::None;
    std::string path;             // the device the COM name resolved to
    int systemError = 0;          // errno of the failing call, 0 when none
    std::vector<PortUser> users;  // for InUse: who has it, where the system tells
};

// The cause that a failing open(), flock() or ioctl() errno stands for.
OpenFailureCause CauseOfSystemError(int error);

// One paragraph for the open-failure message: the device path and the cause, with the fix
// where there is one ("sudo adduser <user> dialout" for a device of the group dialout). Lines
// end with CR LF. Empty for OpenFailureCause::None.
std::string ExplainOpenFailure(int comNumber, const OpenFailure& failure);
