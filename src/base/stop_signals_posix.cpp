// The stop signals on POSIX: the handler notes the signal and writes its number to a pipe, the
// only thing it may safely do; the event loop reads the pipe and calls back.
#include "stop_signal_numbers.h"
#include "stop_signals.h"

#include "unique_fd_posix.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <vector>

namespace {

constexpr int Caught[] = {SIGHUP, SIGINT, SIGTERM};
constexpr int CaughtCount = int(std::size(Caught));
static_assert(SIGHUP == stopsignal::Hangup && SIGINT == stopsignal::Interrupt
              && SIGTERM == stopsignal::Terminate);

std::atomic<int> wakeFd{-1};  // the pipe's write end while an object lives
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

// One pipe for the process, kept to its end: a handler still running on another thread while
// an object goes away must never write to a descriptor already closed and perhaps reused.
struct WakePipe {
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

const WakePipe& wakePipe()
{
    static const WakePipe pipe = [] {
        WakePipe made;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            made.readEnd.reset(ends[0]);
            made.writeEnd.reset(ends[1]);
        }
        return made;
    }();
    return pipe;
}

// The numbers in the pipe, oldest first; left over ones of an earlier object are read too.
std::vector<int> takeFromPipe()
{
    std::vector<int> numbers;
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(wakePipe().readEnd.get(), bytes, sizeof bytes)) > 0)
        numbers.insert(numbers.end(), bytes, bytes + n);
    return numbers;
}

extern "C" void onStopSignal(int number)
{
    const int savedErrno = errno;
    stopsignal::noteReceived(number);
    const unsigned char byte = static_cast<unsigned char>(number);
    if (const int fd = wakeFd.load(); fd >= 0)
        (void)::write(fd, &byte, 1);  // a full pipe drops it: one byte per signal is plenty
    errno = savedErrno;
}

}  // namespace

struct StopSignals::Impl {
    struct sigaction previous[CaughtCount] {};
    std::unique_ptr<QSocketNotifier> notifier;
    std::function<void(int)> onStop;
};

StopSignals::StopSignals(std::function<void(int)> onStop) : impl(std::make_unique<Impl>())
{
    impl->onStop = std::move(onStop);
    const WakePipe& pipe = wakePipe();
    if (!pipe.writeEnd.valid())
        return;
    takeFromPipe();
    stopsignal::forgetReceived();
    wakeFd = pipe.writeEnd.get();
    impl->notifier = std::make_unique<QSocketNotifier>(pipe.readEnd.get(), QSocketNotifier::Read);
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, [this] {
        for (int number : takeFromPipe()) {
            if (impl->onStop)
                impl->onStop(number);
        }
    });
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : Caught)
        sigaddset(&action.sa_mask, number);
    catching = true;
    for (int i = 0; i < CaughtCount; ++i)
        catching = sigaction(Caught[i], &action, &impl->previous[i]) == 0 && catching;
}

StopSignals::~StopSignals()
{
    if (!impl->notifier)
        return;
    for (int i = 0; i < CaughtCount; ++i)
        (void)sigaction(Caught[i], &impl->previous[i], nullptr);
    wakeFd = -1;
    impl->notifier.reset();
}
