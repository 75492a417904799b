#pragma once

#include "exit_statuses.h"
#include "sim_device.h"

#include <string>
#include <string_view>
#include <vector>

struct SimCommandLine {
    SimOptions options;
    std::string linkPath;
    bool help = false;
    bool version = false;
    std::string error;  // set when the arguments could not be read
};

// What quorix-sim's exit status tells; the usage text lists the table.
enum class SimExit : int { Stopped = 0, NoDevice = 1, Usage = 2 };
inline constexpr ExitStatus SimExitStatuses[] = {
    {int(SimExit::Stopped), "stopped by SIGINT, SIGTERM or SIGHUP, or after --help or --version"},
    {int(SimExit::NoDevice), "no pseudo-terminal or link could be made"},
    {int(SimExit::Usage), "a wrong option or value"},
};

SimCommandLine parseSimCommandLine(const std::vector<std::string>& arguments);
// The usage text of the program as it was called; its example starts the window program that
// lies beside it ("quorix" when it was found on the PATH).
std::string simUsage(std::string_view program);

// Turns \r \n \t \\ and \xHH into bytes (for --noise and --answer).
bool unescapeBytes(std::string_view text, std::string& bytes);
// Shows bytes readably: printable ASCII as is, everything else as \r, \n or \xHH.
std::string escapeBytes(std::string_view bytes);
// One line with every value the device holds.
std::string describeState(const SimState& state);
