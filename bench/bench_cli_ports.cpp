// quorix-cli configuring eight simulated devices paced at 19200 baud in one call, against the
// same call with one device: wall time of the whole program run, median of several runs.
#include "sim_device.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Milliseconds of one `quorix-cli send` to `count` devices; negative when it failed.
double sendToDevices(int count)
{
    std::vector<std::unique_ptr<SimDevice>> devices;
    QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORIX_DEV_DIR"), scratch.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
    QStringList arguments{QStringLiteral("send"), QStringLiteral(QUORIX_START_FILE)};
    for (int number = 1; number <= count; ++number) {
        SimOptions options;
        options.baud = 19200;
        devices.push_back(std::make_unique<SimDevice>(options));
        if (!devices.back()->start())
            return -1;
        environment.insert(QStringLiteral("QUORIX_COM%1").arg(number),
                           QString::fromStdString(devices.back()->devicePath()));
        arguments << QStringLiteral("--port") << QStringLiteral("COM%1").arg(number);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(QUORIX_CLI_PATH), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> one;
    std::vector<double> eight;
    for (int run = 0; run < runs; ++run) {
        one.push_back(sendToDevices(1));
        eight.push_back(sendToDevices(8));
        if (one.back() < 0 || eight.back() < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
    }
    const double oneMs = median(one);
    const double eightMs = median(eight);
    std::printf("one device:    %.1f ms\neight devices: %.1f ms\nratio: %.2fx (target 1.15x)\n",
                oneMs, eightMs, eightMs / oneMs);
    return 0;
}
