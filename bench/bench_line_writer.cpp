// One bench of bench_line_records without a device: its units' records written as `quorix-cli
// run` writes them after each unit (WriteRecords: the record file, the bench's store, a forward
// to the server named by QUORIX_RECORDS_SERVER), a unit every interval ms or as fast as it goes.
//   bench_line_writer <units> [interval ms=0]
// Labels are QUORIX_BENCH-SN-0001 and on; the state folder is XDG_STATE_HOME's.
#include "done_report.h"
#include "record_file.h"
#include "server_address.h"
#include "station_context.h"
#include "unit_run.h"
#include "unit_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int units = argc > 1 ? std::atoi(argv[1]) : 0;
    const int intervalMs = argc > 2 ? std::atoi(argv[2]) : 0;
    QString error;
    const auto server = ParseServerUrl(qEnvironmentVariable("QUORIX_RECORDS_SERVER"), error);
    if (units <= 0 || !server) {
        std::fprintf(stderr, "usage: bench_line_writer <units> [interval ms] (with "
                             "QUORIX_RECORDS_SERVER) %s\n", qPrintable(error));
        return 2;
    }
    const QString bench = qEnvironmentVariable("QUORIX_BENCH");
    const QStringList values = StartValues();
    const std::vector<PortReport> reports{DoneReport(values)};
    const QString recordPath = QDir(qEnvironmentVariable("XDG_STATE_HOME"))
                                   .filePath(QStringLiteral("units.jsonl"));
    UnitStore store(values, server);
    Recording recording{RecordFile(recordPath, *RecordFile::formatOf(recordPath)),
                        StationContext(QStringLiteral("/home/tech/line4.qxc"), "line4"), &store};
    for (int unit = 1; unit <= units; ++unit) {
        const QString label = QStringLiteral("%1-SN-%2").arg(bench).arg(unit, 4, 10, QChar('0'));
        if (WriteRecords(recording, reports, label, std::chrono::system_clock::now())
            != ExitCode::Success)
            return 1;
        if (intervalMs > 0)
            QThread::msleep(intervalMs);
    }
    store.finish();
    return 0;
}
