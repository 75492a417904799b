#pragma once

#include "serial_ports.h"

#include <string>
#include <vector>

// Where "COMn" lives on this machine: $QUORIX_COMn, else [Ports] COMn= in the settings file,
// else the device the system itself names COMn (Windows), else the n-th present serial device
// (UARTs of /dev/ttyS*, then /dev/ttyUSB*, /dev/ttyACM*), counting only devices not claimed by
// an explicit mapping and never an active kernel console. Empty when there is none.
std::string ResolveComDevice(int comNumber);

// Where the device of "COMn" comes from.
enum class ComMappingSource { Environment, SettingsFile, Automatic };
ComMappingSource MappingSourceOf(int comNumber);

// The COM numbers (1 to ComPort::MaxNumber) given a device by $QUORIX_COMn or [Ports], in order.
std::vector<int> ExplicitlyMappedComNumbers();
