#pragma once

// What quorix-cli's exit status tells a script. With several ports the highest code of any port.
enum class ExitCode : int {
    Success = 0,
    Refused = 1,        // the values were refused or the file could not be read; nothing was sent
    Usage = 2,          // the command line itself was wrong
    OpenFailed = 3,     // a port could not be opened
    NoAnswer = 4,       // a device did not answer a line, or went away; the rest was not sent
    DeviceRefused = 5,  // every line was answered, but a device refused one or more of them
    ReportLost = 6,     // the report could not be written to standard output
};

// Stopped by SIGHUP, SIGINT or SIGTERM: 128 + the signal's number (129, 130, 143), as shells do.
constexpr int InterruptedExitBase = 128;
