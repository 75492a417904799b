#pragma once

#include "unique_fd_posix.h"

#include <optional>
#include <string>

// Both ends of a pseudo-terminal. The simulator keeps its own slave descriptor open so the
// master never sees a hang-up while the tool closes its side between exchanges.
struct PtyPair {
    UniqueFd master;  // non-blocking
    UniqueFd slave;   // opened without becoming a controlling terminal
    std::string slavePath;
};

enum class PtyMode {
    Raw,    // both sides raw at 19200 baud, as the simulated device serves its line
    Fresh,  // as the system makes it: line mode with echo, like a device just plugged in
};

// A new pair in that mode; nothing when the system has no pseudo-terminal to give.
std::optional<PtyPair> openPty(PtyMode mode);
