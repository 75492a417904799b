/*
 * Runs the production loop: it reads one label at a time, sends the job to the request's first
 * port, writes that unit's records, prints a line per unit and a summary at the end, then picks
 * the exit status. A Tally carries counts and the worst exit code from unit to unit; tallyUnit
 * fills it and printSummary reads it. For each unit the order is: send, write records, tally,
 * print, then stop if the record was lost. A stop signal only interrupts the label reader, which
 * ends the loop at the next label.
 */
#include "unit_run.h"

#include "cli_log.h"
#include "cli_text.h"
#include "label_reader.h"
#include "standard_output.h"
#include "stop_signals.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Counts of units by how they ended; worst is the highest exit code of any unit and becomes the
// run's status unless a lost record or a stop signal overrides it.
struct Tally {
    int units = 0;
    int done = 0;
    int refused = 0;
    int failed = 0;
    int worst = 0;
};

QString shownLabel(const QString& label)
{
    if (label.isEmpty())
        return QStringLiteral("(no label)");
    // A label goes to the terminal: no control byte of a scanner's gets through as it is.
    return QLatin1Char('"') + TerminalText(label) + QLatin1Char('"');
}

void tallyUnit(Tally& tally, const PortReport& report)
{
    ++tally.units;
    // A unit counts as done or refused only when no stop signal hit it; a signal, or any other
    // verdict, counts it as failed.
    if (report.result.stopSignal == 0 && report.result.outcome.verdict == Verdict::Done)
        ++tally.done;
    else if (report.result.stopSignal == 0 && report.result.outcome.verdict == Verdict::Refused)
        ++tally.refused;
    else
        ++tally.failed;
    // Exit codes 0, 3 and 1 over three units leave worst at 3.
    tally.worst = std::max(tally.worst, int(report.exitCode));
}

void printUnit(int number, const QString& label, const PortReport& report, qint64 elapsedMs)
{
    // The elapsed milliseconds are shown as seconds with two decimals: 1234 ms prints as "1.23 s".
    WriteOut(QStringLiteral("unit %1 %2: %3 (%4 s)\n")
                 .arg(number)
                 .arg(shownLabel(label), RecordOutcome(report.result),
                      QString::number(double(elapsedMs) / 1000.0, 'f', 2))
                 .toLocal8Bit());
}

void printSummary(const Tally& tally)
{
    // One unit prints as "1 unit: …" and any other count as "N units: …", including "0 units" when
    // input ends at once.
    WriteOut(QStringLiteral("%1 %2: %3 done, %4 refused, %5 failed\n")
                 .arg(tally.units)
                 .arg(tally.units == 1 ? QStringLiteral("unit") : QStringLiteral("units"))
                 .arg(tally.done)
                 .arg(tally.refused)
                 .arg(tally.failed)
                 .toLocal8Bit());
}

}  // namespace

ExitCode WriteRecords(const Recording& recording, const std::vector<PortReport>& reports,
                      const QString& unit, std::chrono::system_clock::time_point started)
{
    // Every record of the call shares one start time and one label; each holds a pointer into its
    // report, and both uses finish before this function returns.
    std::vector<UnitRecord> units;
    for (const PortReport& report : reports)
        units.push_back({started, unit, report.portName, &report.result});
    std::string error;
    const bool written = recording.file.append(recording.context, units, error);
    // The store gets the units even when the file append failed, and nothing it does changes the
    // returned status.
    if (recording.store)
        recording.store->keep(recording.context, units);
    if (written)
        return ExitCode::Success;
    std::fprintf(stderr, "quorix-cli: the record could not be written: %s\n", error.c_str());
    return ExitCode::RecordLost;
}

bool RecordFileUsable(const RecordFile& file)
{
    std::string error;
    // check fills error only on failure, and that message is printed after the prefix.
    if (file.check(error))
        return true;
    std::fprintf(stderr, "quorix-cli: records cannot be written: %s\n", error.c_str());
    return false;
}

ExitCode RunUnits(const CliRequest& request, const DeviceJob& job, const Recording& recording)
{
    LabelReader labels;
    // The handler only interrupts the label reader, so a wait for the next label ends when a
    // signal arrives.
    const StopSignals stopSignals([&labels](int) { labels.interrupt(); });
    std::fprintf(stderr, "quorix-cli: ready: one unit's label per line (Enter alone: a unit "
                         "with no label); end of input ends the run\n");
    CliLog log(request.logFile);  // one session for the whole run
    Tally tally;
    bool recordLost = false;
    // Any status other than Label, such as end of input or an interrupted read, ends the loop.
    for (LabelReader::Next next = labels.next(); next.status == LabelReader::Status::Label;
         next = labels.next()) {
        // The wall-clock time is stamped on the records, while the monotonic timer measures the
        // duration printed for the unit.
        const auto started = std::chrono::system_clock::now();
        QElapsedTimer timer;
        timer.start();
        const std::vector<PortReport> reports = RunOnPorts({request.ports[0].toStdString()}, job,
                                                            log.observer());
        // This is set anew for each unit, but the loop breaks as soon as it turns true, so after
        // the loop it says whether the last record was lost.
        recordLost = WriteRecords(recording, reports, next.label, started)
                     == ExitCode::RecordLost;
        tallyUnit(tally, reports[0]);
        printUnit(tally.units, next.label, reports[0], timer.elapsed());
        // The break comes after tallying and printing, so the unit whose record was lost is still
        // shown and counted in the summary.
        if (recordLost)
            break;
    }
    printSummary(tally);
    // A stop signal outranks a lost record and every unit status: the exit code is
    // InterruptedExitBase plus the signal number.
    if (const int stop = StopSignals::received()) {
        std::fprintf(stderr, "quorix-cli: stopped by %s\n", StopSignals::name(stop).c_str());
        return ExitCode(InterruptedExitBase + stop);
    }
    return recordLost ? ExitCode::RecordLost : ExitCode(tally.worst);
}
