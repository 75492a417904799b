#pragma once

#include "cli_request.h"
#include "exit_codes.h"

// The record store's commands: each prints its answer and returns the exit status.
ExitCode RunHistory(const CliRequest& request);
ExitCode RunRecordsExport(const CliRequest& request);  // records
ExitCode RunRecordsStatus(const CliRequest& request);
ExitCode RunRecordsSync(const CliRequest& request);
ExitCode RunRecordsYield(const CliRequest& request);
ExitCode RunRecordsInitServer(const CliRequest& request);
