#pragma once

#include "port_run.h"

#include <QStringList>

#include <chrono>

// The start configuration's seven lines, as the record store keeps the values sent.
inline QStringList StartValues()
{
    return {"st 1 0.00", "st 2 100.00", "st 3 0.00", "st 4 100.00", "ee 1", "em 1", "cf 0"};
}

// A port's report of those lines each answered "OK", as a run has it after a unit.
inline PortReport DoneReport(const QStringList& values)
{
    PortReport report;
    report.portName = "/dev/pts/7";
    for (const QString& value : values) {
        ExchangeRecord line;
        line.when = std::chrono::system_clock::now();
        line.portName = report.portName;
        line.devicePath = report.portName;
        line.sent = value.toStdString();
        line.answer = "OK";
        line.received = "OK\r\n";
        line.duration = std::chrono::milliseconds(6);
        report.exchanges.push_back(line);
    }
    report.result = TransferResult(report.exchanges, int(values.size()));
    report.result.records = report.exchanges;
    report.result.outcome = ClassifyOperation(report.exchanges, int(values.size()));
    report.result.devicePath = report.portName;
    return report;
}
