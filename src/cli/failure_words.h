#pragma once

#include "exchange_log.h"
#include "open_failure.h"

#include <string>

// The command line's own words for what went wrong on a port: one line, without the port's
// name, saying what failed, the cause and, in brackets, the fix. E.g. for COM5 standing for no
// device: "no device assigned (add COM5=/dev/ttyUSB0 under [Ports] in
// ~/.config/Hallestad/Morvalo.ini, or use --port /dev/ttyUSB0)".
std::string OpenFailureWords(const OpenFailureFacts& facts);

// The service that most likely took a plugged-in adapter's serial device, with the fix, in the
// same form; empty when no adapter lacks its device or no taker is known.
std::string TakerWords(const TakerFacts& facts);

// A line that got no answer, or a device that went away during it; empty for any other record.
std::string ExchangeFailureWords(const ExchangeRecord& record);
