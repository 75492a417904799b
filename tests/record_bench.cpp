// A second bench on the line, for tst_recordserver:
//   record-bench <bench> <local store> <count> <server URL>
// adds <count> records one by one to its own local store, forwarding after each, and ends with
// status 0 once every one has reached the server (1 when one has not, 2 on bad arguments).
#include "record_database.h"
#include "record_forwarder.h"
#include "sample_record.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QString error;
    const auto server = arguments.size() == 5 ? ParseServerUrl(arguments.at(4), error)
                                              : std::nullopt;
    if (!server) {
        std::fprintf(stderr, "usage: record-bench <bench> <local store> <count> <server URL>"
                             "\n%s\n", qPrintable(error));
        return 2;
    }
    const QString bench = arguments.at(1);
    const QString localPath = arguments.at(2);
    RecordDatabase local = RecordDatabase::Local(localPath);
    if (!local.open(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    RecordForwarder forwarder(localPath, *server);
    const int count = arguments.at(3).toInt();
    for (int number = 1; number <= count; ++number) {
        const QString unit = bench + QStringLiteral("-SN-%1").arg(number);
        if (!local.add({SampleRecord(bench, unit)}, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        forwarder.kick();
    }
    if (!forwarder.settle(std::chrono::minutes(3))) {
        std::fprintf(stderr, "not all forwarded: %s\n",
                     qPrintable(local.waitingState(error).lastError));
        return 1;
    }
    return 0;
}
