// What the bench's record store adds to each unit of a run: the record of a unit written as
// `quorix-cli run` writes it (WriteRecords: the JSON lines file, then the store), in turn with
// the store and without it, for many units in one process as a run does; the store grows as it
// goes. Prints median, p99 and worst per unit of each, and their difference.
//   bench_store_per_unit [units=1000]
#include "done_report.h"
#include "median.h"
#include "record_file.h"
#include "station_context.h"
#include "unit_run.h"
#include "unit_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double worst(const std::vector<double>& values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

void print(const char* what, const std::vector<double>& ms)
{
    std::printf("  %-28s median %.3f ms, p99 %.3f ms, worst %.3f ms\n", what, median(ms),
                percentile(ms, 0.99), worst(ms));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int units = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    QTemporaryDir scratch;  // on the machine's disk, as a bench's state folder is
    if (!scratch.isValid())
        return 1;
    qputenv("XDG_STATE_HOME", scratch.path().toUtf8());
    qunsetenv("QUORIX_RECORDS_SERVER");
    const QStringList values = StartValues();
    const std::vector<PortReport> reports{DoneReport(values)};
    const QString recordPath = scratch.filePath(QStringLiteral("units.jsonl"));
    Recording recording{RecordFile(recordPath, *RecordFile::formatOf(recordPath)), StationContext(
                            QStringLiteral("/home/tech/line4.qxc"), QByteArray("line4")), nullptr};
    QElapsedTimer opening;
    opening.start();
    UnitStore store(values, std::nullopt);
    const double openMs = double(opening.nsecsElapsed()) / 1e6;
    std::vector<double> withStore;
    std::vector<double> fileOnly;
    for (int unit = 1; unit <= units; ++unit) {
        // in turn, so a busy moment of the machine falls on both alike
        for (const bool kept : {unit % 2 == 0, unit % 2 != 0}) {
            recording.store = kept ? &store : nullptr;
            const QString label = QStringLiteral("SN-%1%2").arg(kept ? "S" : "F").arg(unit);
            QElapsedTimer timer;
            timer.start();
            const ExitCode code =
                WriteRecords(recording, reports, label, std::chrono::system_clock::now());
            (kept ? withStore : fileOnly).push_back(double(timer.nsecsElapsed()) / 1e6);
            if (code != ExitCode::Success)
                return 1;
        }
    }
    store.finish();
    std::printf("%d units each way; the store opened (made) in %.1f ms, once per run\n", units,
                openMs);
    print("record file and store:", withStore);
    print("record file alone:", fileOnly);
    // unit by unit against the unit written beside it without the store
    std::vector<double> added;
    for (std::size_t i = 0; i < withStore.size() && i < fileOnly.size(); ++i)
        added.push_back(withStore[i] - fileOnly[i]);
    std::printf("  the store adds: median %.3f ms, p99 %.3f ms per unit (goal under 5 ms); "
                "unit by unit against its neighbour: median %.3f ms, p99 %.3f ms\n",
                median(withStore) - median(fileOnly),
                percentile(withStore, 0.99) - percentile(fileOnly, 0.99), median(added),
                percentile(added, 0.99));
    std::printf("  store file: %lld kB (with its journal: %lld kB)\n",
                QFile(scratch.filePath("quorix/records.sqlite")).size() / 1024,
                (QFile(scratch.filePath("quorix/records.sqlite")).size()
                 + QFile(scratch.filePath("quorix/records.sqlite-wal")).size()) / 1024);
    return 0;
}
