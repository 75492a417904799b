#pragma once

#include "com_port_map.h"
#include "port_holder.h"
#include "serial_ports.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// What the COM names stand for and which serial devices are present, as a port listing shows
// them.

// What a COM name stands for: one of the window's list, or a higher one mapped explicitly.
struct ComEntry {
    QString name;
    std::string path;
    bool present = false;
    QString description;
    ComMappingSource source = ComMappingSource::Automatic;
    bool beyondWindowList = false;
};

// A device present, with the COM names that stand for it and the programs that hold it.
struct DeviceEntry {
    SerialDeviceInfo info;
    QStringList comNames;
    std::vector<PortHolder> holders;
};

// COM1 to COM8 always; a higher name only where a mapping gives it a device (send takes it).
std::vector<ComEntry> SurveyComNames();

// The devices the system lists, then those only a COM name leads to (a simulated device on a
// pseudo-terminal), each once however many names it has, with the programs holding each.
std::vector<DeviceEntry> SurveyDevices(const std::vector<ComEntry>& coms);
