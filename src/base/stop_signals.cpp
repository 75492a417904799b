// The part of the stop signals every system shares; stop_signals_posix.cpp and _win32.cpp catch
// them.
#include "stop_signal_numbers.h"
#include "stop_signals.h"

#include <atomic>

namespace {

// 0 stands for none, a number no signal uses.
std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

}  // namespace

void stopsignal::forgetReceived()
{
    firstSignal = 0;
}

void stopsignal::noteReceived(int signalNumber)
{
    int none = 0;
    // Swaps in the number only while the value is still 0, so a later signal never replaces the
    // first one until forgetReceived clears it.
    firstSignal.compare_exchange_strong(none, signalNumber);
}

bool StopSignals::isCatching() const
{
    return catching;
}

int StopSignals::received()
{
    return firstSignal.load();
}

std::string StopSignals::name(int signalNumber)
{
    switch (signalNumber) {
    case stopsignal::Hangup: return "SIGHUP";
    case stopsignal::Interrupt: return "SIGINT";
    case stopsignal::Terminate: return "SIGTERM";
    // Any other number, such as 9, gives "signal 9".
    default: return "signal " + std::to_string(signalNumber);
    }
}
