#pragma once

#include "device_roots.h"

#include <string>
#include <vector>

// Where "COMn" lives on this machine: $QUORIX_COMn, else [Ports] COMn= in the settings file,
// else the n-th present serial device (UARTs of /dev/ttyS*, then /dev/ttyUSB*, /dev/ttyACM*),
// counting only devices not claimed by an explicit mapping and never an active kernel console.
// Empty when there is none.
std::string ResolveComDevice(int comNumber);

// Where the device of "COMn" comes from.
enum class ComMappingSource { Environment, SettingsFile, Automatic };
ComMappingSource MappingSourceOf(int comNumber);

// The serial devices present for automatic numbering, in COM numbering order: no console.
std::vector<std::string> PresentSerialDevices();

// The serial device nodes under roots, in COM numbering order; active consoles only if asked.
std::vector<std::string> SerialDeviceNodes(const DeviceRoots& roots, bool withConsoles);

// Whether the device tree under roots.sys describes the nodes under roots.dev (both real, or
// both scratch), so a scratch node is never judged by the real machine's sysfs.
bool SysfsDescribesDev(const DeviceRoots& roots);
