#pragma once

#include "exchange_log.h"

#include <QString>

#include <string>

// What the system gives as bytes (file names, device paths, its messages), in the locale's
// encoding, as Qt reads it back for printing.
inline QString FromSystemText(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

// An exchange's time in milliseconds, to the microsecond, as reports and records give it.
inline double DurationMilliseconds(const ExchangeRecord& record)
{
    return double(record.duration.count()) / 1000.0;
}
