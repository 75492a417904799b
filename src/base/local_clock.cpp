/*
 * Converts the time point to milliseconds since the epoch and formats it with QDateTime in local
 * time, one caller at a time under a single global mutex.
 */
#include "local_clock.h"

#include <QDateTime>

#include <mutex>

namespace {

std::mutex localTimeTurn;

}  // namespace

std::string LocalClockText(std::chrono::system_clock::time_point when, const QString& format)
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::lock_guard<std::mutex> turn(localTimeTurn);
    return QDateTime::fromMSecsSinceEpoch(ms).toString(format).toStdString();
}
