#pragma once

// The Linux side of the serial device listing (see serial_ports.h), on the folders a test can
// set up as a scratch machine.

#include "device_roots.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// A sysfs attribute's text, trimmed; empty when it cannot be read.
QString ReadSysfsText(const QString& path);

// The serial device nodes under roots, in COM numbering order; active consoles only if asked.
std::vector<std::string> SerialDeviceNodes(const DeviceRoots& roots, bool withConsoles);

// Whether the device tree under roots.sys describes the nodes under roots.dev (both real, or
// both scratch), so a scratch node is never judged by the real machine's sysfs.
bool SysfsDescribesDev(const DeviceRoots& roots);

// The /dev/serial/by-id/ link that leads to the node; empty when there is none.
QString StablePathOf(const QString& devicePath, const DeviceRoots& roots);

// The names of the active kernel consoles ("ttyS0", "tty0"), from sysfs.
QStringList ActiveConsoles(const DeviceRoots& roots);
