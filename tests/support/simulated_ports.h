#pragma once

#include "scoped_com_mapping.h"
#include "scoped_env.h"
#include "settings_sandbox.h"
#include "simulated_connection.h"

#include <QFile>
#include <QTemporaryDir>

// The simulated connection with COM3 and COM0 missing. The machine's own ports stay out of
// sight, and so does the user's settings file.
struct SimulatedPorts {
    QTemporaryDir scratch;
    ScopedEnv devDir{"QUORIX_DEV_DIR", QFile::encodeName(scratch.path())};
    SettingsSandbox settings;
    SimulatedConnection link;
    SimDevice& sim = link.sim;
    ScopedComMapping com3{3, scratch.filePath("missing").toStdString()};
    ScopedComMapping com0{0, scratch.filePath("missing").toStdString()};
    RecordingMessages& messages = link.messages;
    QuorixComm& comm = link.comm;
    int portIndex = 0;  // the index the selection hands to the device controls
};
