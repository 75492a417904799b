#pragma once

#include <termios.h>

#include <optional>
#include <string>

// The line settings of a terminal device, as "stty -F" reads and sets them, for tests that check
// a program leaves a port as it found it.

std::optional<termios> lineSettings(const std::string& path);
// Line mode with echo at 9600 baud, as a person leaves a terminal: far from the tool's raw 19200.
bool setCookedLine(const std::string& path);
bool sameLineSettings(const termios& a, const termios& b);
