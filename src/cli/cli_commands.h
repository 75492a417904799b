#pragma once

#include "cli_request.h"
#include "exit_codes.h"
#include "ports_listing.h"

// Each command does its one job, prints its results and returns the exit status.
ExitCode RunSend(const CliRequest& request);
ExitCode RunOffset(const CliRequest& request);
ExitCode RunRemoveErrors(const CliRequest& request);
ExitCode RunCheck(const CliRequest& request);
ExitCode RunProduction(const CliRequest& request);  // run
