#pragma once

#include "cli_request.h"
#include "exit_codes.h"

// quorix-cli ports: what COM1 to COM8 and each higher COM name mapped explicitly stand for,
// every serial device present with what is known of it, the COM names with no device, and the
// service that most likely took an adapter that is plugged in without a device.
ExitCode RunPorts(const CliRequest& request);
