#include "exchange_log_file.h"

#include "exchange_text.h"
#include "shared_log_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace {

QByteArray sessionLine(const QDateTime& started)
{
    return "= session started "
           + started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + '\n';
}

// What the file is owed besides the records: the session line until it is written, and how
// many records were lost since, with why. It goes out with the next record that can be written.
class Owed {
public:
    Owed(const std::string& writer, const QDateTime& started)
        : session(sessionLine(started).toStdString())
    {
        if (!writer.empty())
            session += "= written by " + writer + '\n';
    }

    void lose(std::size_t count, const std::string& cause)
    {
        lost += count;
        why = cause;
    }
    bool owesNote() const { return lost > 0; }
    std::string text() const
    {
        if (lost == 0)
            return session;
        return session + "! " + std::to_string(lost) + " records not written: " + why + '\n';
    }
    void paid()
    {
        session.clear();
        lost = 0;
    }

private:
    std::string session;
    std::uint64_t lost = 0;
    std::string why;
};

using Entry = ExchangeLogFile::Entry;

std::string lineOf(const Entry& entry, const std::string& writer)
{
    if (const auto* record = std::get_if<ExchangeRecord>(&entry))
        return FormatExchange(*record, LogTime::DateAndTime, LogWords::English) + '\n';
    const std::string line = FormatConclusion(std::get<ExchangeConclusion>(entry),
                                              LogTime::DateAndTime, LogWords::English);
    return writer.empty() ? line + '\n' : line + "  (" + writer + ")\n";
}

// Writes a batch under one hold of the file's lock, each record whole or not at all; false
// when one was lost.
bool writeBatch(SharedLogFile& file, Owed& owed, const std::deque<Entry>& batch,
                const std::string& writer, std::string& failure)
{
    bool written = true;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // Locked once per batch, and again after a failed write, which lets go of the file.
        if (!file.isLocked() && !file.lock(failure)) {
            owed.lose(batch.size() - i, failure);
            return false;
        }
        const std::string line = lineOf(batch[i], writer);
        if (file.append(owed.text() + line, failure)) {
            owed.paid();
        } else {
            owed.lose(1, failure);
            written = false;
        }
    }
    file.unlock();
    return written;
}

// At the end, records lost leave their note even when no record follows them.
void settle(SharedLogFile& file, Owed& owed)
{
    std::string failure;
    if (owed.owesNote() && file.lock(failure) && file.append(owed.text(), failure))
        file.unlock();
}

}  // namespace

ExchangeLogFile::ExchangeLogFile(std::string path, std::int64_t bound)
    : filePath(std::move(path)), limit(bound), started(QDateTime::currentDateTime())
{
}

ExchangeLogFile::~ExchangeLogFile()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (worker.joinable())
        worker.join();
}

void ExchangeLogFile::recordExchange(const ExchangeRecord& record)
{
    queueEntry(record);
}

void ExchangeLogFile::recordConclusion(const ExchangeConclusion& conclusion)
{
    queueEntry(conclusion);
}

void ExchangeLogFile::setWriter(const std::string& program)
{
    std::lock_guard lock(mutex);
    writer = program + ", process " + std::to_string(QCoreApplication::applicationPid());
}

void ExchangeLogFile::queueEntry(Entry entry)
{
    bool first = false;
    {
        std::lock_guard lock(mutex);
        ++queuedCount;
        if (queue.size() >= MaxQueued) {
            ++dropped;
            return;
        }
        first = queue.empty();
        queue.push_back(std::move(entry));
        if (!worker.joinable()) {
            try {
                worker = std::thread([this] { run(); });
            } catch (const std::system_error& failure) {
                error = std::string("no writer thread: ") + failure.what();
                queue.clear();
                handledCount = queuedCount;
                return;
            }
        }
    }
    if (first)  // later ones wait for the batch the worker is already gathering
        wake.notify_one();
}

void ExchangeLogFile::flush()
{
    std::unique_lock lock(mutex);
    const std::uint64_t target = queuedCount;
    ++flushWaiters;
    wake.notify_one();
    done.wait(lock, [&] { return handledCount >= target || !worker.joinable(); });
    --flushWaiters;
}

std::string ExchangeLogFile::lastError() const
{
    std::lock_guard lock(mutex);
    return error;
}

void ExchangeLogFile::run()
{
    SharedLogFile file(filePath, limit);
    std::unique_lock lock(mutex);
    const std::string program = writer;
    Owed owed(program, started);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty() || dropped > 0; });
        if (queue.empty() && dropped == 0)
            break;  // stopping, and nothing left
        // Gather the rest of a running transfer: one write after it instead of one per line.
        wake.wait_for(lock, GatherTime, [this] { return stopping || flushWaiters > 0; });
        std::deque<Entry> batch;
        batch.swap(queue);
        const std::size_t lost = dropped;
        dropped = 0;
        lock.unlock();
        if (lost > 0)
            owed.lose(lost, "more came than the disk took");
        std::string failure;
        const bool written = writeBatch(file, owed, batch, program, failure);
        lock.lock();
        error = written ? std::string() : failure;
        handledCount += batch.size() + lost;
        done.notify_all();
    }
    lock.unlock();
    settle(file, owed);
}
