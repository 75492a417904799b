#pragma once

#include "transfer.h"

#include <string>
#include <vector>

// What a freshly started tool holds on its pages, and the seven lines a send of it gives,
// exactly as the device receives them.
inline const TransferValues StartPages{{"100.0", "0.0", "100.0", "0.0"}, true, true, "-"};
inline const std::vector<std::string> StartLines{"st 1 0.0\r\n",   "st 2 100.0\r\n", "st 3 0.0\r\n",
                                                 "st 4 100.0\r\n", "ee 1\r\n",       "em 1\r\n",
                                                 "cf 0\r\n"};
