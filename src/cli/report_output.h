#pragma once

#include "port_run.h"
#include "transfer.h"

#include <QJsonObject>
#include <QString>

#include <string>
#include <vector>

// Results on standard output: one line per command (line sent, answer, time) and a closing line
// per port, or the same facts as JSON.

QString PortReportText(const PortReport& report);
QJsonObject PortReportJson(const PortReport& report);

// The overall status: the highest of the ports'.
ExitCode WorstExitCode(const std::vector<PortReport>& reports);
