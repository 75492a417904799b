#include "exchange_log_file.h"

#include "exchange_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The open log file and its rotation; used on the worker thread only.
class RotatingFile {
public:
    RotatingFile(const QString& path, qint64 bound) : file(path), limit(bound) {}

    // Appends one line, moving a full file aside first; false with the reason on failure.
    bool append(const QByteArray& line, std::string& error)
    {
        if (!ensureOpen(error))
            return false;
        if (size > 0 && size + line.size() > limit && !rotate(error))
            return false;
        if (file.write(line) != line.size())
            return fail(error);
        size += line.size();
        return true;
    }

    bool flush(std::string& error) { return !file.isOpen() || file.flush() || fail(error); }

private:
    bool ensureOpen(std::string& error)
    {
        if (file.isOpen())
            return true;
        const QString folder = QFileInfo(file.fileName()).absolutePath();
        if (!QDir().mkpath(folder)) {
            error = folder.toStdString() + ": the folder cannot be made";
            return false;
        }
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return fail(error);
        size = file.size();
        return true;
    }

    bool rotate(std::string& error)
    {
        file.close();
        const QString older = file.fileName() + QStringLiteral(".1");
        QFile::remove(older);
        if (!QFile::rename(file.fileName(), older)) {
            error = file.fileName().toStdString() + ": cannot be moved to " + older.toStdString();
            QFile::remove(file.fileName());  // better a fresh file than one growing without end
        }
        return ensureOpen(error);
    }

    bool fail(std::string& error)
    {
        error = file.fileName().toStdString() + ": " + file.errorString().toStdString();
        file.close();
        return false;
    }

    QFile file;
    const qint64 limit;
    qint64 size = 0;
};

QByteArray sessionLine()
{
    return "= session started "
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
           + '\n';
}

// Writes the lines of one batch (and a line still pending from before); false when one failed.
bool writeBatch(RotatingFile& file, QByteArray& pending, const std::deque<ExchangeRecord>& batch,
                std::size_t lost, std::string& failure)
{
    if (!pending.isEmpty() && file.append(pending, failure))
        pending.clear();
    bool written = true;
    for (const ExchangeRecord& record : batch) {
        const std::string line = FormatExchange(record, LogTime::DateAndTime) + '\n';
        written = file.append(QByteArray::fromStdString(line), failure) && written;
    }
    if (lost > 0) {
        const QByteArray note = "! " + QByteArray::number(qulonglong(lost))
                                + " records not written: more came than the disk took\n";
        written = file.append(note, failure) && written;
    }
    return file.flush(failure) && written;
}

}  // namespace

ExchangeLogFile::ExchangeLogFile(std::string path, std::int64_t bound)
    : filePath(std::move(path)), limit(bound)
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
    bool first = false;
    {
        std::lock_guard lock(mutex);
        ++queuedCount;
        if (queue.size() >= MaxQueued) {
            ++dropped;
            return;
        }
        first = queue.empty();
        queue.push_back(record);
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

std::string ExchangeLogFile::DefaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return (state + QStringLiteral("/quorix/communication.log")).toStdString();
}

void ExchangeLogFile::run()
{
    RotatingFile file(QString::fromStdString(filePath), limit);
    QByteArray pending = sessionLine();
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty() || dropped > 0; });
        if (queue.empty() && dropped == 0)
            return;  // stopping, and nothing left
        // Gather the rest of a running transfer: one write after it instead of one per line.
        wake.wait_for(lock, GatherTime, [this] { return stopping || flushWaiters > 0; });
        std::deque<ExchangeRecord> batch;
        batch.swap(queue);
        const std::size_t lost = dropped;
        dropped = 0;
        lock.unlock();
        std::string failure;
        const bool written = writeBatch(file, pending, batch, lost, failure);
        lock.lock();
        error = written ? std::string() : failure;
        handledCount += batch.size() + lost;
        done.notify_all();
    }
}
