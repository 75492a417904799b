#pragma once

// Which serial devices this machine has and what they are, in the operating system's own
// naming. One body per system: ports_linux.cpp, ports_win32.cpp.

#include <string>
#include <vector>

// A serial device as a technician recognises it.
struct SerialDeviceInfo {
    std::string path;         // the device, e.g. /dev/ttyUSB0 or \\.\COM3
    std::string stablePath;   // a name that stays the adapter's (/dev/serial/by-id/); or empty
    std::string description;  // e.g. "FTDI FT232R USB UART, serial A1B2C3"; empty when unknown
    std::string serialNumber; // the USB adapter's serial number; empty when it has none
    bool console = false;     // the kernel writes its console to it
    std::string usbId;        // the USB adapter's vendor:product, e.g. "0403:6001"; or empty
};

// The serial devices present for automatic numbering, in COM numbering order: no console.
std::vector<std::string> PresentSerialDevices();

// The device the system itself names COMn, or empty where COM numbers are given by order.
std::string NativeComDevice(int comNumber);

// Whether the device at path (a node, a link to one, or a COM port's device name) is there now.
bool SerialDevicePresent(const std::string& path);

// The adapter behind a device as the system describes it (maker, product, serial number or USB
// ids); empty when the system says nothing.
std::string DeviceDescription(const std::string& path);

// Every serial device present, in COM numbering order, consoles included and marked, with their
// stable names and descriptions.
std::vector<SerialDeviceInfo> ListSerialDevices();
