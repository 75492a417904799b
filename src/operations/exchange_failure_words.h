#pragma once

#include "exchange_log.h"

#include <string>

// The command line's one line for a line that got no answer, or a device that went away
// during it (what failed, the cause, the fix in brackets); empty for any other record.
std::string ExchangeFailureWords(const ExchangeRecord& record);
