// quorix-sim: a simulated Quorix on a pseudo-terminal, for demos and for technicians without a
// device at hand.
#include "quorix_version.h"
#include "sim_cli.h"
#include "sim_device.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>

namespace {

// Writes one exchange to stderr as a few lines: the received line, then the hang-up, the lack of
// an answer or the answer, and after an accepted command the device's values. Bytes pass through
// escapeBytes, so control bytes show as escapes.
void logExchange(const SimExchange& exchange)
{
    std::string text = "<- " + escapeBytes(exchange.line) + "\n";
    if (exchange.hungUp)
        text += "-- hung up (the device is gone)\n";
    else if (!exchange.answered)
        text += "-- no answer\n";
    else
        text += "-> " + escapeBytes(exchange.answer) + "\n";
    if (exchange.accepted)
        text += "   " + describeState(exchange.state) + "\n";
    // The text is built whole and written with one call and a flush, so each exchange appears on
    // the log at once.
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv)
{
    // argv[0] is skipped here; it is used only in messages.
    const SimCommandLine commandLine =
        parseSimCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (commandLine.help) {
        std::cout << simUsage(argv[0]);
        return int(SimExit::Stopped);
    }
    if (commandLine.version) {
        std::cout << "quorix-sim " << QuorixVersion << "\n";
        return int(SimExit::Stopped);
    }
    if (!commandLine.error.empty()) {
        std::cerr << argv[0] << ": " << commandLine.error << "\n" << simUsage(argv[0]);
        return int(SimExit::Usage);
    }
    // Block the stop signals before any thread starts, then take them with sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // The signals are blocked before SimDevice starts its thread, so that thread inherits the mask
    // and they wait for sigwait below instead of ending the process; returning normally lets the
    // device's destructor run.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    SimDevice device(commandLine.options);
    device.setObserver(logExchange);
    if (!device.start()) {
        std::cerr << argv[0] << ": cannot create a pseudo-terminal\n";
        return int(SimExit::NoDevice);
    }
    if (!commandLine.linkPath.empty()) {
        const std::string refused = device.linkTo(commandLine.linkPath);
        if (!refused.empty()) {
            std::cerr << argv[0] << ": cannot link " << commandLine.linkPath << ": " << refused
                      << "\n";
            return int(SimExit::NoDevice);
        }
    }
    // The path is the first stdout line, flushed by endl so that a script reading the pipe gets it
    // at once.
    std::cout << device.devicePath() << std::endl;
    int signal = 0;
    // Sleeps until SIGINT, SIGTERM or SIGHUP arrives.
    sigwait(&stopSignals, &signal);
    std::cerr << "-- stopped\n";
    return int(SimExit::Stopped);
}
