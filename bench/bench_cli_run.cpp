// A scanner-driven `quorix-cli run` of 50 units against one simulated device paced at 19200
// baud: per unit the wall time from the label's Enter to the unit's line, less the time the
// device's lines took on the wire (the record's line times); and the program's peak memory
// after the first unit against after the last. A unit not done is named and left out.
#include "cli_send.h"
#include "median.h"
#include "sim_device.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The process's peak resident memory in kB (VmHWM), from /proc; -1 when unknown.
long peakKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The sum of the line times of each record, in ms.
std::vector<double> lineTimes(const QString& recordPath)
{
    std::vector<double> sums;
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return sums;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        double sum = 0;
        const QJsonArray lines = QJsonDocument::fromJson(line).object().value("lines").toArray();
        for (const QJsonValue value : lines)
            sum += value.toObject().value("ms").toDouble();
        sums.push_back(sum);
    }
    return sums;
}

int fail(const std::string& what, QProcess& process)
{
    std::fprintf(stderr, "failed: %s\n%s", what.c_str(), process.readAllStandardError().data());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int units = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;
    SimOptions options;
    options.baud = 19200;
    SimDevice device(options);
    QTemporaryDir scratch;
    if (!device.start() || !scratch.isValid())
        return 1;
    const QString recordPath = scratch.filePath(QStringLiteral("units.jsonl"));
    QProcess process;
    process.setProcessEnvironment(CliBenchEnvironment(scratch.path()));
    process.start(QStringLiteral(QUORIX_CLI_PATH),
                  {QStringLiteral("run"), QStringLiteral(QUORIX_START_FILE),
                   QStringLiteral("--port"), QString::fromStdString(device.devicePath()),
                   QStringLiteral("--record"), recordPath});
    if (!process.waitForStarted())
        return 1;
    std::vector<double> wall;
    std::vector<std::size_t> notDone;  // left out of the figures: their transfer was cut short
    long peakFirst = -1;
    long peakLast = -1;
    for (int unit = 1; unit <= units; ++unit) {
        QElapsedTimer timer;
        timer.start();
        process.write(QByteArray("SN-") + QByteArray::number(unit) + '\n');
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000))
                return fail("no line for unit " + std::to_string(unit), process);
        }
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        const QByteArray line = process.readLine();
        if (!line.contains(": done (")) {
            std::fprintf(stderr, "not done: %s", line.constData());
            notDone.push_back(unit - 1);
        }
        (unit == 1 ? peakFirst : peakLast) = peakKb(process.processId());
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || (notDone.empty() && process.exitCode() != 0))
        return fail("exit status " + std::to_string(process.exitCode()), process);
    const std::vector<double> onWire = lineTimes(recordPath);
    if (onWire.size() != wall.size())
        return fail(std::to_string(onWire.size()) + " records", process);
    std::vector<double> beyond;
    for (std::size_t i = 0; i < wall.size(); ++i) {
        if (std::find(notDone.begin(), notDone.end(), i) == notDone.end())
            beyond.push_back(wall[i] - onWire[i]);
    }
    std::printf("units: %d, not done: %zu\nper unit: %.1f ms, of which the lines %.1f ms\n"
                "beyond the transfer: %.1f ms median, %.1f ms worst (target 20 ms)\n"
                "peak memory: %ld kB after unit 1, %ld kB after unit %d\n",
                units, notDone.size(), median(wall), median(onWire), median(beyond),
                *std::max_element(beyond.begin(), beyond.end()), peakFirst, peakLast, units);
    return 0;
}
