#pragma once

#include <span>
#include <string>

// One exit status of a program and what it tells a script. Each program keeps one table of
// them: its --help lists that table, and its manual page's EXIT STATUS names the same.
struct ExitStatus {
    int code;
    const char* meaning;
};

// "Exit status:" and a line per status: "  2  usage error".
inline std::string ExitStatusList(std::span<const ExitStatus> statuses)
{
    std::string text = "Exit status:\n";
    for (const ExitStatus& status : statuses)
        text += "  " + std::to_string(status.code) + "  " + status.meaning + "\n";
    return text;
}
