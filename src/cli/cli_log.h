#pragma once

#include "exchange_log_file.h"

#include <QString>

// The communication log of one command line run: the window's log file (one file for both
// programs), or a file of its own. A log that cannot be written costs only the log: the run goes
// on as if it were written, and one warning on standard error says so at the end.
class CliLog {
public:
    explicit CliLog(const QString& path);  // empty: the window's log file
    ~CliLog();  // writes what is left, then warns if anything could not be written
    CliLog(const CliLog&) = delete;
    CliLog& operator=(const CliLog&) = delete;

    ExchangeObserver* observer() { return &file; }

private:
    ExchangeLogFile file;
};
