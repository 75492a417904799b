#pragma once

// Which serial devices this machine has, in the operating system's own naming.

#include <string>
#include <vector>

// The serial devices present for automatic numbering, in COM numbering order: no console.
std::vector<std::string> PresentSerialDevices();

// The device the system itself names COMn, or empty where COM numbers are given by order.
std::string NativeComDevice(int comNumber);
