#include "record_forwarder.h"

#include "record_database.h"

#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

constexpr int BatchSize = 100;
constexpr std::chrono::seconds FirstRetry{2};
constexpr std::chrono::seconds LongestRetry{30};
// Longer than a connection's time-out, so a stop normally finds the thread ended; a server that
// hangs in the middle of a statement holds it longer, and it is left to end on its own.
constexpr std::chrono::seconds StopWait{4};

struct Attempt {
    int waiting = 0;
    QString error;
};

}  // namespace

struct RecordForwarder::Shared {
    QString localPath;
    ServerAddress server;
    Report report;
    std::mutex mutex;
    std::condition_variable changed;
    std::mutex reporting;  // held while report runs, so none runs after the destructor
    bool pending = true;   // forward what waits from before, at the start
    bool busy = false;
    bool stopping = false;
    bool finished = false;
    bool lastWentThrough = false;

    bool isStopping()
    {
        std::lock_guard lock(mutex);
        return stopping;
    }
};

namespace {

// Sends what waits, a batch at a time, oldest first; the connections stay open for the next
// attempt unless one failed. The server is not asked while nothing waits.
Attempt forwardWaiting(const QString& localPath, const ServerAddress& address,
                       const std::function<bool()>& stopping,
                       std::optional<RecordDatabase>& local,
                       std::optional<RecordDatabase>& server)
{
    Attempt attempt;
    if (!local)
        local.emplace(RecordDatabase::Local(localPath));
    if (!local->open(attempt.error)) {
        local.reset();
        return attempt;
    }
    while (!stopping()) {
        const auto batch = local->waiting(BatchSize, attempt.error);
        if (!batch || batch->empty())
            break;
        if (!server)
            server.emplace(RecordDatabase::Server(address));
        if (!server->open(attempt.error) || !server->add(*batch, attempt.error))
            break;
        QStringList ids;
        for (const RecordEntry& record : *batch)
            ids << record.id;
        if (!local->markForwarded(ids, attempt.error))
            break;
    }
    if (!attempt.error.isEmpty())
        server.reset();  // a fresh connection next time: the server may have restarted
    if (stopping())
        return attempt;
    local->noteForwardResult(attempt.error);
    QString countError;
    attempt.waiting = local->waitingState(countError).count;
    return attempt;
}

}  // namespace

RecordForwarder::RecordForwarder(QString localPath, ServerAddress server, Report report)
    : shared(std::make_shared<Shared>())
{
    shared->localPath = std::move(localPath);
    shared->server = std::move(server);
    shared->report = std::move(report);
    thread = std::thread([state = shared] {
        std::optional<RecordDatabase> localStore;
        std::optional<RecordDatabase> serverStore;
        std::chrono::seconds retry{0};
        for (;;) {
            {
                std::unique_lock lock(state->mutex);
                const auto woken = [&] { return state->pending || state->stopping; };
                if (retry.count() > 0)
                    state->changed.wait_for(lock, retry, woken);
                else
                    state->changed.wait(lock, woken);
                if (state->stopping)
                    break;
                state->pending = false;
                state->busy = true;
            }
            const Attempt attempt = forwardWaiting(
                state->localPath, state->server, [&] { return state->isStopping(); }, localStore,
                serverStore);
            {
                std::lock_guard reportLock(state->reporting);
                if (state->report && !state->isStopping())
                    state->report(attempt.waiting, attempt.error);
            }
            std::lock_guard lock(state->mutex);
            state->busy = false;
            state->lastWentThrough = attempt.error.isEmpty();
            if (attempt.error.isEmpty() || attempt.waiting == 0)
                retry = std::chrono::seconds{0};
            else
                retry = std::min(LongestRetry, retry.count() > 0 ? retry * 2 : FirstRetry);
            state->changed.notify_all();
        }
        serverStore.reset();  // the connections go in the thread that made them
        localStore.reset();
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->changed.notify_all();
    });
}

RecordForwarder::~RecordForwarder()
{
    std::unique_lock lock(shared->mutex);
    shared->stopping = true;
    shared->changed.notify_all();
    const bool ended = shared->changed.wait_for(lock, StopWait, [&] { return shared->finished; });
    lock.unlock();
    { std::lock_guard reportLock(shared->reporting); }
    if (ended)
        thread.join();
    else
        thread.detach();
}

void RecordForwarder::kick()
{
    std::lock_guard lock(shared->mutex);
    shared->pending = true;
    shared->changed.notify_all();
}

bool RecordForwarder::settle(std::chrono::milliseconds atMost)
{
    std::unique_lock lock(shared->mutex);
    shared->changed.wait_for(lock, atMost, [&] { return !shared->pending && !shared->busy; });
    return !shared->pending && !shared->busy && shared->lastWentThrough;
}
