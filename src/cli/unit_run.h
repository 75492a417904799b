#pragma once

#include "cli_request.h"
#include "exit_codes.h"
#include "port_run.h"
#include "record_file.h"
#include "unit_store.h"

#include <chrono>
#include <vector>

// Where a call's records go and what they all say.
struct Recording {
    RecordFile file;
    RecordContext context;
    UnitStore* store = nullptr;  // the bench's record store, when the records go there too
};

// Appends one record per port of a call begun at started; RecordLost, with the reason on
// standard error, when they could not be written. The reports stand as they are either way, and
// the records go to the store whatever became of the file.
ExitCode WriteRecords(const Recording& recording, const std::vector<PortReport>& reports,
                      const QString& unit, std::chrono::system_clock::time_point started);

// Whether records can go to the file; when not, says why on standard error.
bool RecordFileUsable(const RecordFile& file);

// The production run: a label per line on standard input, the job sent to the request's port
// for each, a record and a line on standard output per unit, a summary at the end of input.
// The record file has been found usable (RecordFileUsable) before.
// A unit that fails never ends the run; a record that cannot be written does, and so does a
// stop signal (after the unit in hand). The highest status of any unit, as send gives it.
ExitCode RunUnits(const CliRequest& request, const DeviceJob& job, const Recording& recording);
