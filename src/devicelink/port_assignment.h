#pragma once

#include "ini_file.h"

#include <string>

// Maps "COMn" to a device in the [Ports] group of the settings file, or, with an empty path,
// removes the mapping so the COM name is numbered automatically again. Every other line of the
// file stays as it was. Not ok, with the system's reason, when the file could not be written;
// it is then unchanged.
ini::FileResult AssignComDevice(int comNumber, const std::string& devicePath);
