// The stop signals on Windows: a console control handler, which the system runs on a thread of
// its own. It notes the event under the numbers a POSIX shell would report and posts the call
// back to the constructing thread's event loop. Closing the console, a logout and a shutdown
// end the process once the handler returns, so for those it waits a little for the program to
// finish.
#include "stop_signal_numbers.h"
#include "stop_signals.h"

#include <QCoreApplication>
#include <QObject>

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using stopsignal::Hangup;
using stopsignal::Interrupt;
using stopsignal::Terminate;
// The system allows a handler about five seconds for a close, a logout or a shutdown.
constexpr std::chrono::milliseconds FinishWait{4500};

std::mutex lock;
std::condition_variable finished;
QObject* target = nullptr;  // the living object's receiver; guarded by lock
std::function<void(int)>* callback = nullptr;

int numberOf(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return Interrupt;
    case CTRL_CLOSE_EVENT: return Hangup;
    default: return Terminate;  // logout, shutdown
    }
}

BOOL WINAPI onConsoleEvent(DWORD event)
{
    const int number = numberOf(event);
    std::unique_lock<std::mutex> hold(lock);
    if (!target)
        return FALSE;
    stopsignal::noteReceived(number);
    std::function<void(int)>* call = callback;
    QMetaObject::invokeMethod(target, [call, number] {
        if (*call)
            (*call)(number);
    }, Qt::QueuedConnection);
    if (number != Interrupt)
        finished.wait_for(hold, FinishWait, [] { return target == nullptr; });
    return TRUE;
}

}  // namespace

struct StopSignals::Impl {
    QObject receiver;
    std::function<void(int)> onStop;
};

StopSignals::StopSignals(std::function<void(int)> onStop) : impl(std::make_unique<Impl>())
{
    impl->onStop = std::move(onStop);
    {
        const std::lock_guard<std::mutex> hold(lock);
        stopsignal::forgetReceived();
        target = &impl->receiver;
        callback = &impl->onStop;
    }
    catching = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
}

StopSignals::~StopSignals()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    {
        const std::lock_guard<std::mutex> hold(lock);
        target = nullptr;
        callback = nullptr;
    }
    finished.notify_all();
}
