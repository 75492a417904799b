#pragma once

#include "device_roots.h"

#include <QString>
#include <QStringList>

#include <vector>

// A serial device as a technician recognises it.
struct SerialDeviceInfo {
    QString path;         // the node, e.g. /dev/ttyUSB0
    QString stablePath;   // its /dev/serial/by-id/ name; empty when it has none
    QString description;  // e.g. "FTDI FT232R USB UART, serial A1B2C3"; empty when unknown
    bool console = false; // the kernel writes its console to it
};

// The USB maker, product and serial number of the adapter behind a node (a link to it is
// followed), from sysfs; "Built-in serial port" for a UART; empty when sysfs says nothing.
QString DeviceDescription(const QString& devicePath, const DeviceRoots& roots);

// The /dev/serial/by-id/ link that leads to the node; empty when there is none.
QString StablePathOf(const QString& devicePath, const DeviceRoots& roots);

// The names of the active kernel consoles ("ttyS0", "tty0"), from sysfs.
QStringList ActiveConsoles(const DeviceRoots& roots);

// Whether a node is, or leads to, an active kernel console.
bool IsActiveConsole(const QString& devicePath, const DeviceRoots& roots);

// Every serial device present, in COM numbering order (UARTs of ttyS*, ttyUSB*, ttyACM*), the
// consoles included and marked, with their by-id names and descriptions.
std::vector<SerialDeviceInfo> ListSerialDevices(const DeviceRoots& roots);
