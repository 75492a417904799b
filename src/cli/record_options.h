#pragma once

#include "cli_request.h"

#include <QString>

// What is wrong with the request's --record and --unit, and with run's other needs; empty when
// nothing. recordGiven and unitGiven say whether the options were on the command line at all.
QString RecordOptionsError(const CliRequest& request, bool recordGiven, bool unitGiven);
