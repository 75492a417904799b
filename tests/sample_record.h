/*
 * Builds a fully filled RecordEntry from a bench and a unit name, with every other field fixed.
 */
#pragma once

// A unit's record as a bench makes it, for the record store's tests and their second bench.
#include "record_entry.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

inline RecordEntry SampleRecord(const QString& bench, const QString& unit)
{
    RecordEntry entry;
    // A fresh UUID on each call, so records built in a loop differ in id.
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.time = QDateTime::currentDateTimeUtc();
    entry.unit = unit;
    entry.operatorName = QStringLiteral("tech");
    // host derives from bench: bench "B2" gives "B2-host".
    entry.host = bench + QStringLiteral("-host");
    entry.bench = bench;
    entry.port = QStringLiteral("COM2");
    entry.device = QStringLiteral("/dev/ttyUSB0");
    entry.adapter = QStringLiteral("usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0");
    entry.adapterSerial = QStringLiteral("A10K3XYZ");
    entry.file = QStringLiteral("/home/tech/line.qxc");
    entry.fileSha256 = QString(64, QLatin1Char('a'));
    entry.values = QStringLiteral("st 1 55.5\nst 2 -10.0");
    entry.outcome = QStringLiteral("done");
    entry.version = QStringLiteral("2.0 a");
    // The two lines repeat the two commands in values, each with the answer OK.
    entry.lines = {{QStringLiteral("st 1 55.5"), QStringLiteral("OK"), true, 12},
                   {QStringLiteral("st 2 -10.0"), QStringLiteral("OK"), true, 9}};
    return entry;
}
