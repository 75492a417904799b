#pragma once

#include "exit_statuses.h"

#include <QString>

#include <optional>

class QCoreApplication;
class Quorix;

// What the command line asks of the window at start.
struct StartOptions {
    int comIndex = -1;  // 0 for COM1 .. 7 for COM8; -1 keeps the stored port
    QString file;       // a configuration file to open; empty for none
};

// What quorix's exit status tells; --help lists the table.
enum class QuorixExit : int { Closed = 0, NoDisplay = 1, Usage = 2 };
inline constexpr ExitStatus QuorixExitStatuses[] = {
    {int(QuorixExit::Closed), "the window was closed, or after --help or --version"},
    {int(QuorixExit::NoDisplay), "no display to show the window on"},
    {int(QuorixExit::Usage), "a wrong option or port, or more than one file"},
    {129, "stopped by SIGHUP: the window closed as Quit does"},
    {130, "stopped by SIGINT: the window closed as Quit does"},
    {143, "stopped by SIGTERM: the window closed as Quit does"},
    {255, "the window could not be made (the program returns -1)"},
};

// Reads --port and the file argument. --help and --version print and end the program (exit 0);
// an unknown option or a --port that names no COM1..COM8 gives nothing, after printing why.
std::optional<StartOptions> ParseStartOptions(const QCoreApplication& application);

// Selects the port now; the file is opened as File > Open does once the event loop runs, so its
// messages appear over the shown window.
void ApplyStartOptions(Quorix& window, const StartOptions& options);

// The one line printed instead of the window when there is no display.
QString NoDisplayMessage();
