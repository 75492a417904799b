/*
 * Runs the simulated device on one background thread that owns the master side of a
 * pseudo-terminal. The thread waits in ppoll on the master and an eventfd, then reads bytes and
 * splits them into lines with a LineFramer. It judges each line with judgeCommand and schedules
 * the shaped answer as timed writes in a queue ordered by due time, then writes whatever is due.
 * Every field of Impl is shared under one mutex, which the public calls take. send and hangUp add
 * an immediate queue entry with a ticket and wait on the condition variable until the thread marks
 * that ticket done. Exchanges are collected under the lock and handed to the observer after it is
 * released.
 */
#include "sim_device.h"

#include "answer_shaper.h"
#include "line_framer.h"
#include "pty_pair.h"
#include "sim_commands.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// How long a CR that ended the bytes received so far waits for an LF of its own.
constexpr auto heldCrGrace = std::chrono::milliseconds(20);
// Bound on send() and hangUp(): the device thread only ever blocks in ppoll.
constexpr auto callBound = std::chrono::seconds(2);

// One timed write to the master, or a hang-up when hangUp is set. ticket is 0 for entries the
// device schedules itself and positive for entries from send or hangUp, whose callers wait on it.
struct Pending {
    SimClock::time_point due;
    std::string bytes;
    bool hangUp = false;
    std::uint64_t ticket = 0;
};

std::string withoutLineEnd(std::string line)
{
    // Strips every trailing CR and LF, e.g. "ee 1\r\n" becomes "ee 1".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::optional<std::string> readLink(const std::string& path)
{
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // A result that fills the whole buffer may be a cut-off target, so it counts as a failure,
    // like an error.
    if (n < 0 || std::size_t(n) >= target.size())
        return std::nullopt;
    target.resize(std::size_t(n));
    return target;
}

}  // namespace

struct SimDevice::Impl {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    SimOptions options;
    SimState state;
    std::vector<std::string> lines;
    std::string received;
    LineFramer framer;
    // The moment a CR held at the end of the input stops waiting for its LF and is taken as a line
    // end.
    SimClock::time_point heldCrDeadline;
    // The wire time at which that held line counts as ended.
    SimClock::time_point heldCrWireEnd;
    // The simulated time at which the incoming line at the set baud is free again; bytes arriving
    // earlier queue behind it.
    SimClock::time_point rxWireFree;
    // The time the last scheduled answer piece goes out; the next answer starts no earlier.
    SimClock::time_point txFree;
    std::deque<Pending> queue;
    // Set when a write met a full master; writing then waits for POLLOUT.
    bool writeBlocked = false;
    // Cleared after end of file or a read error on the master, so that ppoll stops watching it for
    // input.
    bool masterReadable = true;
    // lastTicket counts the tickets handed out; doneTicket is the highest one written or dropped.
    std::uint64_t lastTicket = 0;
    std::uint64_t doneTicket = 0;
    bool hungUp = false;
    bool stopping = false;
    std::function<void(const SimExchange&)> observer;
    // Exchanges waiting to be passed to the observer outside the lock.
    std::vector<SimExchange> reports;
    PtyPair pty;
    UniqueFd wake;
    std::vector<std::string> links;
    std::thread thread;

    void run();
    void serviceMaster(short revents, SimClock::time_point now);
    void onBytes(std::string_view bytes, SimClock::time_point now);
    void lineDone(std::string line, SimClock::time_point wireEnd);
    void answer(const std::string& line, SimClock::time_point wireEnd, SimExchange& exchange);
    void schedule(Pending item);
    void flushDue(SimClock::time_point now);
    void closeMaster();
    std::uint64_t enqueueNow(std::string bytes, bool hangUp);
    void wakeThread() const;
};

void SimDevice::Impl::wakeThread() const
{
    // Adding 1 to the eventfd counter makes it readable, which ends the thread's ppoll.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake.get(), &one, sizeof one);
}

void SimDevice::Impl::run()
{
    std::vector<SimExchange> toReport;
    std::function<void(const SimExchange&)> report;
    for (;;) {
        // Each pass builds the poll set and timeout under the lock, polls without it, then handles
        // the results under it again.
        pollfd fds[2]{};
        nfds_t count = 1;
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            fds[0] = {wake.get(), POLLIN, 0};
            // The master is watched only while there is something to do with it: reading, or
            // waiting for room after a blocked write.
            if (pty.master.valid() && (masterReadable || writeBlocked)) {
                const short in = masterReadable ? POLLIN : 0;
                fds[1] = {pty.master.get(), short(in | (writeBlocked ? POLLOUT : 0)), 0};
                count = 2;
            }
            std::optional<SimClock::time_point> next;
            // While writes are blocked, the queue's due time does not wake the thread; POLLOUT
            // does.
            if (!queue.empty() && !writeBlocked)
                next = queue.front().due;
            // Whichever comes first wins; e.g. a write due in 50 ms and a CR deadline in 20 ms
            // give a 20 ms timeout.
            if (framer.holdsCr())
                next = std::min(next.value_or(heldCrDeadline), heldCrDeadline);
            if (next) {
                // A due time already past gives a zero timeout, so ppoll returns at once.
                const auto wait = std::max(SimClock::duration::zero(), *next - SimClock::now());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait);
                timeout.tv_sec = time_t(ns.count() / 1000000000);
                timeout.tv_nsec = long(ns.count() % 1000000000);
                timeoutPtr = &timeout;
            }
        }
        // With no next time the pointer stays null and ppoll waits only on the descriptors; an
        // error other than EINTR starts a new pass.
        if (::ppoll(fds, count, timeoutPtr, nullptr) < 0 && errno != EINTR)
            continue;
        if (fds[0].revents & POLLIN) {
            std::uint64_t value = 0;
            // Reading drains the counter, so the eventfd stops being readable.
            [[maybe_unused]] const ssize_t n = ::read(wake.get(), &value, sizeof value);
        }
        {
            std::lock_guard lock(mutex);
            const SimClock::time_point now = SimClock::now();
            // count is 2 only when the master was in the poll set, and it may have been closed
            // since, so its validity is checked again.
            if (count == 2 && pty.master.valid())
                serviceMaster(fds[1].revents, now);
            // The grace passed without an LF, so the held CR ends the line.
            if (framer.holdsCr() && now >= heldCrDeadline)
                lineDone(framer.takeHeldLine(), heldCrWireEnd);
            flushDue(now);
            // Swapped out under the lock so that the observer runs without holding the mutex.
            toReport.swap(reports);
            report = observer;
        }
        // Lets waitForLines, send and hangUp recheck their conditions.
        changed.notify_all();
        for (const SimExchange& exchange : toReport)
            if (report)
                report(exchange);
        toReport.clear();
    }
}

void SimDevice::Impl::serviceMaster(short revents, SimClock::time_point now)
{
    if (revents & POLLOUT)
        writeBlocked = false;
    if (!(revents & (POLLIN | POLLHUP | POLLERR)))
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pty.master.get(), buffer, sizeof buffer);
        if (n > 0) {
            onBytes(std::string_view(buffer, std::size_t(n)), now);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN means everything has been read; end of file or any other error stops reading the
        // master.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            masterReadable = false;  // never spin on a master that only reports errors
        return;
    }
}

void SimDevice::Impl::onBytes(std::string_view bytes, SimClock::time_point now)
{
    received.append(bytes);
    // Bytes are timed as if they crossed the line at the set baud, starting now or when the line
    // is free, whichever is later.
    const SimClock::duration perByte = wireTimePerByte(options.baud);
    const SimClock::time_point wireStart = std::max(now, rxWireFree);
    rxWireFree = wireStart + perByte * std::int64_t(bytes.size());
    for (LineFramer::Line& line : framer.feed(bytes))
        lineDone(std::move(line.bytes), wireStart + perByte * std::int64_t(line.end));
    if (framer.holdsCr()) {
        // Every batch that leaves a CR held restarts the grace from now.
        heldCrDeadline = now + heldCrGrace;
        heldCrWireEnd = rxWireFree;
    }
}

void SimDevice::Impl::lineDone(std::string line, SimClock::time_point wireEnd)
{
    lines.push_back(line);
    const int number = int(lines.size());
    SimExchange exchange;
    exchange.line = std::move(line);
    const bool silenced =
        options.silent || (options.silentFromLine > 0 && number >= options.silentFromLine);
    // The hang-up wins over answering and is scheduled for when the line finishes arriving;
    // hangUpAfterLines 0 means never.
    if (options.hangUpAfterLines > 0 && number >= options.hangUpAfterLines) {
        schedule({wireEnd, {}, true, 0});
        exchange.hungUp = true;
    } else if (!silenced) {
        answer(exchange.line, wireEnd, exchange);
    }
    // Taken after judging, so the report shows the values this line set.
    exchange.state = state;
    reports.push_back(std::move(exchange));
}

void SimDevice::Impl::answer(const std::string& line, SimClock::time_point wireEnd,
                             SimExchange& exchange)
{
    std::string text = options.fixedAnswer;
    // A fixed answer skips judging, so accepted stays false and the log shows no state.
    if (text.empty()) {
        SimVerdict verdict = judgeCommand(withoutLineEnd(line), state);
        exchange.accepted = verdict.accepted;
        text = std::move(verdict.answer);
    }
    exchange.answer = answerBytes(text, options);
    exchange.answered = true;
    // The answer starts after the line's end plus the delay, never before the previous answer has
    // finished; a negative delay counts as 0.
    const SimClock::time_point start =
        std::max(wireEnd + std::chrono::milliseconds(std::max(0, options.answerDelayMs)), txFree);
    txFree = start;
    // Each piece moves txFree to its due time, so txFree ends at the last piece.
    for (TimedWrite& write : shapeAnswer(exchange.answer, start, options)) {
        txFree = write.due;
        schedule({write.due, std::move(write.bytes), false, 0});
    }
}

void SimDevice::Impl::schedule(Pending item)
{
    // upper_bound places the item after every entry with the same due time, so equal times keep
    // their scheduling order.
    const auto later = std::upper_bound(queue.begin(), queue.end(), item.due,
        [](SimClock::time_point due, const Pending& p) { return due < p.due; });
    queue.insert(later, std::move(item));
}

void SimDevice::Impl::flushDue(SimClock::time_point now)
{
    while (!queue.empty() && !writeBlocked && queue.front().due <= now) {
        Pending& head = queue.front();
        // A hang-up closes the master and drops everything still queued.
        if (head.hangUp) {
            doneTicket = std::max(doneTicket, head.ticket);
            closeMaster();
            return;
        }
        const ssize_t n = ::write(pty.master.get(), head.bytes.data(), head.bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // On a full master the rest of head stays queued until POLLOUT comes.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeBlocked = true;
            return;
        }
        if (n > 0)
            head.bytes.erase(0, std::size_t(n));
        // A partial write keeps head with its remaining bytes; a failed write drops the entry
        // rather than retrying it.
        if (n < 0 || head.bytes.empty()) {
            doneTicket = std::max(doneTicket, head.ticket);
            queue.pop_front();
        }
    }
}

void SimDevice::Impl::closeMaster()
{
    // Only the master closes; the slave descriptor in pty stays open.
    pty.master.reset();
    hungUp = true;
    writeBlocked = false;
    // Tickets of dropped entries count as done, so waiting send calls return.
    for (const Pending& item : queue)
        doneTicket = std::max(doneTicket, item.ticket);
    queue.clear();
}

std::uint64_t SimDevice::Impl::enqueueNow(std::string bytes, bool hangUp)
{
    // Called with the mutex held.
    const std::uint64_t ticket = ++lastTicket;
    schedule({SimClock::now(), std::move(bytes), hangUp, ticket});
    wakeThread();
    return ticket;
}

SimDevice::SimDevice(SimOptions options) : d(std::make_unique<Impl>())
{
    d->options = std::move(options);
}

SimDevice::~SimDevice()
{
    // stopping is set under the lock and the thread is woken, so its next pass returns; only then
    // is it joined.
    if (d->thread.joinable()) {
        {
            std::lock_guard lock(d->mutex);
            d->stopping = true;
        }
        d->wakeThread();
        d->thread.join();
    }
    // A link is removed only while it still points to this device, so a path taken over by
    // something else is left alone.
    for (const std::string& link : d->links)
        if (readLink(link) == d->pty.slavePath)
            ::unlink(link.c_str());
}

bool SimDevice::start()
{
    // A second call does nothing, and the first pseudo-terminal stays.
    if (d->thread.joinable())
        return true;
    std::optional<PtyPair> pty = openPty(PtyMode::Raw);
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!pty || !wake.valid())
        return false;
    d->pty = std::move(*pty);
    d->wake = std::move(wake);
    // The thread keeps a plain pointer to Impl; the destructor joins it before d is freed.
    d->thread = std::thread([impl = d.get()] { impl->run(); });
    return true;
}

std::string SimDevice::devicePath() const
{
    return d->pty.slavePath;
}

namespace {

// Turns errno into a reason for the user; the folder of a path without a slash is ".", and that of
// "/x" is "/".
std::string linkFailure(int error, const std::string& path)
{
    if (error == EEXIST)
        return "it exists already (a file, folder or link there is never replaced: choose a path "
               "that does not exist)";
    if (error == ENOENT) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        return "the folder " + (folder.empty() ? std::string("/") : folder) + " does not exist";
    }
    return std::strerror(error);
}

}  // namespace

std::string SimDevice::linkTo(const std::string& path, LinkMode mode)
{
    if (d->pty.slavePath.empty())
        return "the device is not started";
    if (path.empty())
        return "the path is empty";
    struct stat info {};
    // Under ReplaceLink only an existing symbolic link is replaced; a file or folder there takes
    // the symlink route and fails with EEXIST.
    const bool replace = mode == LinkMode::ReplaceLink && ::lstat(path.c_str(), &info) == 0
                         && S_ISLNK(info.st_mode);
    if (!replace) {
        // symlink() refuses an existing path itself, so nothing can slip in between.
        if (::symlink(d->pty.slavePath.c_str(), path.c_str()) != 0)
            return linkFailure(errno, path);
    } else {
        // Built beside the old link and renamed over it, so the path is never missing.
        const std::string temporary = path + ".sim-" + std::to_string(::getpid());
        if (::symlink(d->pty.slavePath.c_str(), temporary.c_str()) != 0)
            return linkFailure(errno, temporary);
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            // errno is saved before unlink can change it.
            const int error = errno;
            ::unlink(temporary.c_str());
            return linkFailure(error, path);
        }
    }
    // Each path is recorded once, so the destructor removes it once.
    if (std::find(d->links.begin(), d->links.end(), path) == d->links.end())
        d->links.push_back(path);
    return {};
}

std::vector<std::string> SimDevice::receivedLines() const
{
    std::lock_guard lock(d->mutex);
    return d->lines;
}

std::string SimDevice::receivedBytes() const
{
    std::lock_guard lock(d->mutex);
    return d->received;
}

bool SimDevice::waitForLines(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(d->mutex);
    // Rechecks on each pass of the thread and returns whether count lines arrived in time; a
    // negative timeout counts as 0.
    return d->changed.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                               [&] { return d->lines.size() >= count; });
}

void SimDevice::send(const std::string& bytes)
{
    std::unique_lock lock(d->mutex);
    // Empty bytes, a hung-up device or an unstarted one return at once.
    if (bytes.empty() || d->hungUp || !d->thread.joinable())
        return;
    const std::uint64_t ticket = d->enqueueNow(bytes, false);
    // Waits at most callBound for the bytes to be written or dropped, or for a hang-up; a blocked
    // master can end the wait before the bytes are out.
    d->changed.wait_for(lock, callBound, [&] { return d->doneTicket >= ticket || d->hungUp; });
}

void SimDevice::hangUp()
{
    std::unique_lock lock(d->mutex);
    if (d->hungUp || !d->thread.joinable())
        return;
    d->enqueueNow({}, true);
    // Waits at most callBound for the thread to close the master.
    d->changed.wait_for(lock, callBound, [&] { return d->hungUp; });
}

bool SimDevice::isHungUp() const
{
    std::lock_guard lock(d->mutex);
    return d->hungUp;
}

// The new options take effect for lines that arrive afterwards; pieces already queued keep their
// times.
void SimDevice::setOptions(const SimOptions& options)
{
    std::lock_guard lock(d->mutex);
    d->options = options;
}

SimOptions SimDevice::options() const
{
    std::lock_guard lock(d->mutex);
    return d->options;
}

SimState SimDevice::state() const
{
    std::lock_guard lock(d->mutex);
    return d->state;
}

void SimDevice::clearReceived()
{
    std::lock_guard lock(d->mutex);
    // The device state and queued answers are kept, but line numbers for silentFromLine and
    // hangUpAfterLines restart from 1.
    d->lines.clear();
    d->received.clear();
}

void SimDevice::setObserver(std::function<void(const SimExchange&)> observer)
{
    std::lock_guard lock(d->mutex);
    d->observer = std::move(observer);
}
