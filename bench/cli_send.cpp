/*
 * Runs quorix-cli as a child process against simulated serial devices and measures the whole run.
 * Both measures start one SimDevice per port at 19200 baud and keep settings, state and log in a
 * temporary folder through CliBenchEnvironment, then time the child with timedRun. CliSendMs names
 * ports COM1..COMn and maps each to a device path through QUORIX_COMn variables. CliSendByPath
 * passes the paths themselves and also charges the child's CPU time. The devices and the folder
 * live only until the call returns.
 */
#include "cli_send.h"

#include "sim_device.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// Stops at the first device that fails to start. Devices already started stay in simulated, which
// the caller owns.
bool startDevices(std::vector<std::unique_ptr<SimDevice>>& simulated, int devices)
{
    for (int number = 1; number <= devices; ++number) {
        SimOptions options;
        options.baud = 19200;
        simulated.push_back(std::make_unique<SimDevice>(options));
        if (!simulated.back()->start())
            return false;
    }
    return true;
}

// RUSAGE_CHILDREN counts only children that have ended and been waited for, so two readings around
// one run give that run's CPU. For example, 1 s and 250000 µs make 1250 ms.
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The program's wall time, or negative when it failed.
double timedRun(const QProcessEnvironment& environment, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(QUORIX_CLI_PATH), arguments);
    // Failing to start, taking longer than 30 s, or exiting nonzero all yield -1.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

QProcessEnvironment CliBenchEnvironment(const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORIX_DEV_DIR"), folder);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    // All three point to the same folder, so one scratch directory isolates the run from the
    // user's own settings and state.
    environment.insert(QStringLiteral("XDG_STATE_HOME"), folder);  // the log too
    return environment;
}

double CliSendMs(int devices)
{
    std::vector<std::unique_ptr<SimDevice>> simulated;
    QTemporaryDir scratch;
    QProcessEnvironment environment = CliBenchEnvironment(scratch.path());
    QStringList arguments{QStringLiteral("send"), QStringLiteral(QUORIX_START_FILE)};
    // Device paths exist only once the devices run, so they are started before the environment and
    // arguments are built.
    if (!startDevices(simulated, devices))
        return -1;
    for (int number = 1; number <= devices; ++number) {
        // Port n maps to simulated[n - 1], so COM1 is the first device.
        environment.insert(QStringLiteral("QUORIX_COM%1").arg(number),
                           QString::fromStdString(simulated[number - 1]->devicePath()));
        arguments << QStringLiteral("--port") << QStringLiteral("COM%1").arg(number);
    }
    return timedRun(environment, arguments);
}

CliSendTimes CliSendByPath(int devices)
{
    std::vector<std::unique_ptr<SimDevice>> simulated;
    QTemporaryDir scratch;
    QStringList arguments{QStringLiteral("send"), QStringLiteral(QUORIX_START_FILE)};
    if (!startDevices(simulated, devices))
        return {};
    for (const auto& device : simulated)
        arguments << QStringLiteral("--port") << QString::fromStdString(device->devicePath());
    const double cpuBefore = childrenCpuMs();
    CliSendTimes times;
    times.wallMs = timedRun(CliBenchEnvironment(scratch.path()), arguments);
    times.cpuMs = childrenCpuMs() - cpuBefore;
    return times;
}
