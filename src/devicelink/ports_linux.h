#pragma once

#include "device_roots.h"

#include <string>
#include <vector>

// The serial device nodes under roots, in COM numbering order; active consoles only if asked.
std::vector<std::string> SerialDeviceNodes(const DeviceRoots& roots, bool withConsoles);

// Whether the device tree under roots.sys describes the nodes under roots.dev (both real, or
// both scratch), so a scratch node is never judged by the real machine's sysfs.
bool SysfsDescribesDev(const DeviceRoots& roots);
