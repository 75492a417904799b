#include "cli_send.h"

#include "sim_device.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <vector>

double CliSendMs(int devices)
{
    std::vector<std::unique_ptr<SimDevice>> simulated;
    QTemporaryDir scratch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORIX_DEV_DIR"), scratch.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
    QStringList arguments{QStringLiteral("send"), QStringLiteral(QUORIX_START_FILE)};
    for (int number = 1; number <= devices; ++number) {
        SimOptions options;
        options.baud = 19200;
        simulated.push_back(std::make_unique<SimDevice>(options));
        if (!simulated.back()->start())
            return -1;
        environment.insert(QStringLiteral("QUORIX_COM%1").arg(number),
                           QString::fromStdString(simulated.back()->devicePath()));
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
