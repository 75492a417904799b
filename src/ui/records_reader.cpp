/*
 * Runs record-database reads on one worker thread so the window never waits for them. readLatest
 * and readUnit only set a request under the mutex and wake the thread. The thread takes every
 * pending request at once, opens a store for each latest read and reuses it for unit reads. It
 * posts results back through deliver as queued calls that emit latestRead or unitRead. The
 * destructor clears the receiver, asks the thread to stop and waits a bounded time for it.
 */
#include "records_reader.h"

#include "record_database.h"
#include "server_address.h"

#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// Longer than a connection's time-out, so a close normally finds the thread ended.
constexpr std::chrono::seconds StopWait{4};

}  // namespace

// Owned jointly by the reader and the thread through shared_ptr, so it stays valid for a thread
// that outlives its reader.
struct RecordsReader::Shared {
    QString localPath;
    QString serverUrl;
    std::mutex mutex;
    std::condition_variable changed;
    bool latestWanted = false;
    std::optional<QString> unitWanted;
    bool stopping = false;
    bool finished = false;
    std::mutex delivering;  // held while a result is posted, so none is posted after the end
    RecordsReader* receiver = nullptr;

    // Posts to the reader in the window's thread, unless it has gone.
    template <typename Delivery>
    void deliver(Delivery delivery)
    {
        // Holding this while posting means that once the destructor has cleared receiver, no post
        // can start. A post already under way finishes first.
        std::lock_guard hold(delivering);
        if (receiver)
            QMetaObject::invokeMethod(receiver, [r = receiver, delivery] { delivery(*r); },
                                      Qt::QueuedConnection);
    }
};

namespace {

// The server first when one is named; this bench's store when it does not answer. None when
// neither opens, the causes in found.
void openStore(const QString& localPath, const QString& serverUrl,
               std::optional<RecordDatabase>& store, LatestRecords& found)
{
    // The store is reopened on each latest read, so a reload tries the server again after a
    // fallback.
    store.reset();
    if (!serverUrl.isEmpty()) {
        if (const std::optional<ServerAddress> address =
                ParseServerUrl(serverUrl, found.serverError)) {
            found.serverShown = address->shown();
            store.emplace(RecordDatabase::Server(*address));
            // On failure, open leaves its cause in serverError, and the bench's own store is tried
            // next.
            found.fromServer = store->open(found.serverError);
            if (found.fromServer)
                return;
            store.reset();
        }
    }
    store.emplace(RecordDatabase::Local(localPath));
    if (!store->open(found.localError))
        store.reset();
}

std::vector<RecordEntry> readOrNote(RecordDatabase& store, const RecordFilter& filter,
                                    QString& error)
{
    std::optional<std::vector<RecordEntry>> records = store.find(filter, error);
    // A failed find gives an empty list, with its cause left in error.
    return records ? std::move(*records) : std::vector<RecordEntry>{};
}

}  // namespace

RecordsReader::RecordsReader(QString localPath, QString serverUrl, QObject* parent)
    : QObject(parent), shared(std::make_shared<Shared>())
{
    shared->localPath = std::move(localPath);
    shared->serverUrl = std::move(serverUrl);
    shared->receiver = this;
    thread = std::thread([state = shared] {
        std::optional<RecordDatabase> store;
        for (;;) {
            bool latest = false;
            std::optional<QString> unit;
            {
                std::unique_lock lock(state->mutex);
                // The predicate covers spurious wake-ups and also requests made before the thread
                // began waiting.
                state->changed.wait(lock, [&] {
                    return state->latestWanted || state->unitWanted || state->stopping;
                });
                // A stop wins over any request still pending.
                if (state->stopping)
                    break;
                // Taking and clearing both requests merges repeats. Several readLatest calls
                // become one read, and several readUnit calls keep only the last label.
                latest = std::exchange(state->latestWanted, false);
                unit = std::exchange(state->unitWanted, std::nullopt);
            }
            if (latest) {
                LatestRecords found;
                openStore(state->localPath, state->serverUrl, store, found);
                if (store) {
                    RecordFilter filter;
                    filter.limit = RecordsReader::Latest;
                    found.records = readOrNote(*store, filter, found.readError);
                }
                state->deliver([found](RecordsReader& r) { emit r.latestRead(found); });
            }
            if (unit) {
                std::vector<RecordEntry> found;
                // Unit reads use the store opened by the last latest read. The latest read always
                // comes first when both are pending.
                if (store) {  // without one, the latest said why
                    RecordFilter filter;
                    filter.unit = *unit;
                    filter.limit = RecordsReader::Latest;
                    QString error;
                    found = readOrNote(*store, filter, error);
                }
                state->deliver([label = *unit, found = std::move(found)](RecordsReader& r) {
                    emit r.unitRead(label, found);
                });
            }
        }
        store.reset();  // the connection goes in the thread that made it
        std::lock_guard lock(state->mutex);
        // Set under the mutex before notifying, so the destructor's wait cannot miss it.
        state->finished = true;
        state->changed.notify_all();
    });
}

RecordsReader::~RecordsReader()
{
    {
        // Cleared first, so the thread posts nothing to a reader being destroyed.
        std::lock_guard hold(shared->delivering);
        shared->receiver = nullptr;
    }
    std::unique_lock lock(shared->mutex);
    shared->stopping = true;
    shared->changed.notify_all();
    // Waits at most StopWait. A thread still stuck in a slow read is detached, keeping its own
    // reference to the shared state.
    const bool ended = shared->changed.wait_for(lock, StopWait, [&] { return shared->finished; });
    lock.unlock();
    if (ended)
        thread.join();
    else
        thread.detach();
}

void RecordsReader::readLatest()
{
    std::lock_guard lock(shared->mutex);
    // Setting the flag again before the thread takes it still gives one read.
    shared->latestWanted = true;
    shared->changed.notify_all();
}

void RecordsReader::readUnit(const QString& label)
{
    std::lock_guard lock(shared->mutex);
    shared->unitWanted = label;
    shared->changed.notify_all();
}
