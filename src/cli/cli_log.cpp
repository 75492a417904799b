/*
 * Opens the communication log at the given path or at the default one, and on destruction flushes
 * it and warns once on standard error if any write failed.
 */
#include "cli_log.h"

#include <QFile>

#include <cstdio>

namespace {

std::string logPath(const QString& path)
{
    return path.isEmpty() ? ExchangeLogFile::DefaultPath() : QFile::encodeName(path).toStdString();
}

}  // namespace

CliLog::CliLog(const QString& path) : file(logPath(path))
{
    file.setWriter("quorix-cli");
}

CliLog::~CliLog()
{
    file.flush();
    const std::string error = file.lastError();
    if (!error.empty())
        std::fprintf(stderr, "quorix-cli: warning: the communication log was not written: %s\n",
                     error.c_str());
}
