#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of quorix-cli in a bench run: its settings, devices and communication log in
// folder, everything else as this program has it.
QProcessEnvironment CliBenchEnvironment(const QString& folder);

// Milliseconds of one `quorix-cli send` of the start configuration to `devices` simulated
// devices paced at 19200 baud (COM1..COMn), the whole program run; negative when it failed.
double CliSendMs(int devices);

// One such run with the devices given by their device paths, as a production line names them.
struct CliSendTimes {
    double wallMs = -1;  // the whole program run; negative when it failed
    double cpuMs = 0;    // user and system time of quorix-cli itself
};
CliSendTimes CliSendByPath(int devices);
