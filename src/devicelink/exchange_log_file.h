#pragma once

#include "exchange_log.h"

#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

// Appends every record as one line (see FormatExchange) to a text file, on a worker thread of
// its own, so that an exchange never waits for the disk. The file is kept under a size bound:
// when a line would pass it, the file becomes "<path>.1" (replacing the one before) and a new
// file starts; several programs may share the file (see SharedLogFile). A line is written whole
// or not at all; a file that cannot be written costs only its records, the reason is kept, and
// the next line written is preceded by a note of how many were lost. The end of an operation
// (see ExchangeConclusion) is a line of its own after its records; with a writer named, the file
// says beside the session's first line which program wrote it, and every conclusion line ends
// with that program and its process id, so that the lines of several programs can be told apart.
class ExchangeLogFile : public ExchangeObserver {
public:
    static constexpr std::int64_t DefaultLimit = 2 * 1024 * 1024;
    static constexpr std::size_t MaxQueued = 10000;  // beyond it, records are counted, not kept
    static constexpr std::chrono::milliseconds GatherTime{300};  // from a first record to a write

    explicit ExchangeLogFile(std::string path, std::int64_t limit = DefaultLimit);
    ~ExchangeLogFile() override;  // writes what is queued, then ends the worker
    ExchangeLogFile(const ExchangeLogFile&) = delete;
    ExchangeLogFile& operator=(const ExchangeLogFile&) = delete;

    void recordExchange(const ExchangeRecord& record) override;  // queues; never waits on disk
    void recordConclusion(const ExchangeConclusion& conclusion) override;  // the same
    // The program that writes, "quorix-cli"; only before the first record.
    void setWriter(const std::string& program);
    // Returns once everything queued so far is written or lost; bounded by the wait for another
    // program's lock (SharedLogFile::LockWait).
    void flush();
    std::string lastError() const;  // why the last write failed; empty while all goes well
    const std::string& location() const { return filePath; }

    // Where this system keeps a program's state (exchange_log_path_*.cpp).
    static std::string DefaultPath();

    using Entry = std::variant<ExchangeRecord, ExchangeConclusion>;

private:
    void queueEntry(Entry entry);
    void run();

    const std::string filePath;
    const std::int64_t limit;
    // The session's line comes before its records: it carries this time, not the first write's.
    const QDateTime started;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::string writer;  // "quorix-cli, process 4242"; empty when not named
    std::deque<Entry> queue;
    std::size_t dropped = 0;
    std::uint64_t queuedCount = 0;   // records handed in (dropped ones included)
    std::uint64_t handledCount = 0;  // records written or lost
    int flushWaiters = 0;
    bool stopping = false;
    std::string error;
    std::thread worker;  // started with the first record: a tool that never talks writes nothing
};
