#pragma once

#include "opened_values.h"
#include "transfer.h"

#include <string>
#include <vector>

// Everything in an opened configuration file that a send of the page values would refuse, or
// that no control of the window can hold, each in words for the person at the screen: every
// threshold refusal, a threshold written with a decimal comma, a cycle that is not in the list,
// an offset outside -127 to 127. Empty when nothing is wrong.
std::vector<std::string> FileFindings(const OpenedFile& file, const TransferValues& values);
