// The start configuration's transfer against a simulated device paced at 19200 baud:
// 62 bytes out and 7 answers "OK\r\n" in, 90 bytes = 46.9 ms on the wire. Run without and with
// the communication log file, which must not slow the exchange.
#include "exchange_log_file.h"
#include "simulated_connection.h"
#include "start_configuration.h"
#include "transfer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Ten bit times per byte on the serial line: 90 × 10 / 19200 = 0.046875 s, the 46.9 ms that main
// prints before the runs.
constexpr double WireSeconds = 90 * 10 / 19200.0;

void startConfigurationTransfer(benchmark::State& state)
{
    SimOptions options;
    options.baud = 19200;
    SimulatedConnection link(options);
    if (!link.open()) {
        state.SkipWithError(link.failure);
        return;
    }
    QTemporaryDir stateFolder;
    const QString logPath = stateFolder.filePath(QStringLiteral("communication.log"));
    ExchangeLogFile logFile(logPath.toStdString());
    // range(0) is the log_file argument. With 0 the exchange runs bare; with 1 the log file
    // observes every exchange, so the two rows show what the log adds.
    if (state.range(0) == 1)
        link.comm.exchangeLog().addObserver(&logFile);
    const auto send = [&](const std::string& line) { return link.comm.SendCommand(line); };
    const auto status = [](const std::string&) {};
    double seconds = 0;
    // Only the transfer call is timed. Opening the link and the log stays outside, and seconds
    // adds up over all iterations of one repetition.
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const TransferOutcome outcome =
            TransferConfiguration(StartPages, send, link.messages, status);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // A failed transfer would make x_wire meaningless, so the repetition is marked skipped and
        // the loop stops.
        if (outcome != TransferOutcome::Completed) {
            state.SkipWithError("the transfer did not complete");
            break;
        }
    }
    // Mean iteration time as a multiple of the wire time. For example, 5 iterations totalling 0.25
    // s give 0.05 / 0.046875 ≈ 1.07.
    state.counters["x_wire"] =
        seconds / (static_cast<double>(state.iterations()) * WireSeconds);
    // link was declared before logFile, so it outlives it. Detaching here leaves the exchange log
    // no pointer to the destroyed file.
    link.comm.exchangeLog().removeObserver(&logFile);
}

}  // namespace

// Each argument gets 9 repetitions of 5 iterations. Repetitions are reported one by one as well as
// aggregated, and "min" adds the fastest repetition.
BENCHMARK(startConfigurationTransfer)
    ->ArgName("log_file")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(false)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // send-and-wait runs on its event loop
    benchmark::Initialize(&argc, argv);
    std::printf("wire time: %.1f ms\n", WireSeconds * 1000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
