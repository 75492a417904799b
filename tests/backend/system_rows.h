#pragma once

#include "backend_rows.h"

// What the rows need to know of the system they run on, and the rows only one system can show.
// One body per system: system_rows_posix.cpp, system_rows_win32.cpp.

// Whether this Windows program runs under Wine, which lets a port be opened twice.
bool RunsUnderWine();

// The ports the registry lists, as the device list reads them; skipped where there is none.
void portsFromTheRegistry(RowContext& context);
