#pragma once

#include "exit_statuses.h"

// What quorix-cli's exit status tells a script. With several ports the highest code of any port.
enum class ExitCode : int {
    Success = 0,
    Refused = 1,        // values refused, file unreadable or no configuration; nothing was sent
    Usage = 2,          // the command line itself was wrong
    OpenFailed = 3,     // a port could not be opened
    NoAnswer = 4,       // a device did not answer a line, or went away; the rest was not sent
    DeviceRefused = 5,  // every line was answered, but a device refused one or more of them
    ReportLost = 6,     // the report could not be written to standard output, or its reader left
    RecordLost = 7,     // a record could not be written (the devices were configured as told),
                        // or the record file holds something else: then nothing was sent
    StoreFailed = 8,    // history, records: neither the record store nor the server answered, or
                        // records still wait for the server after a sync
};

// Stopped by SIGHUP, SIGINT or SIGTERM: 128 + the signal's number (129, 130, 143), as shells do.
constexpr int InterruptedExitBase = 128;

// Every status with its meaning, as --help and the manual page list them. The signal numbers
// are written out: Windows has no SIGHUP.
inline constexpr ExitStatus CliExitStatuses[] = {
    {int(ExitCode::Success), "success"},
    {int(ExitCode::Refused),
     "values refused, file unreadable or without a configuration; nothing sent"},
    {int(ExitCode::Usage), "usage error"},
    {int(ExitCode::OpenFailed), "a port could not be opened"},
    {int(ExitCode::NoAnswer), "a device did not answer, or went away (the rest was not sent)"},
    {int(ExitCode::DeviceRefused), "every line was answered, but a device refused one or more"},
    {int(ExitCode::ReportLost),
     "the report could not be written to standard output (full, closed, or its reader gone)"},
    {int(ExitCode::RecordLost),
     "the record file could not be written or holds other data (what was sent is still reported)"},
    {int(ExitCode::StoreFailed),
     "history, records: the record store or record server failed (the cause is printed); "
     "records sync: records still wait"},
    {InterruptedExitBase + 1, "stopped by SIGHUP (the terminal went away)"},
    {InterruptedExitBase + 2, "stopped by SIGINT (Ctrl+C)"},
    {InterruptedExitBase + 15, "stopped by SIGTERM"},
};
