#pragma once

#include "opened_values.h"
#include "transfer.h"

#include <string>
#include <vector>

// Everything in an opened configuration file that a send of the page values would refuse, or
// that no control of the window can hold, each in words for the person at the screen: every
// threshold refusal, a threshold written with a decimal comma, a cycle that is not in the list,
// an offset outside -127 to 127. Empty when nothing is wrong.
// The findings begin with the keys the file leaves unread (UnreadKeyFindings).
std::vector<std::string> FileFindings(const OpenedFile& file, const TransferValues& values);

// One finding for each of the nine keys that the file gives no value or no number of its kind,
// naming its section, the key, what the file holds and what the record then holds: a file cut
// short or damaged would otherwise send zeros without a word.
std::vector<std::string> UnreadKeyFindings(const OpenedFile& file);
