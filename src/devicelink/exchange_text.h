#pragma once

#include "exchange_log.h"

#include <string>
#include <string_view>

// Bytes as a person can read them: printable ASCII as it is, a backslash doubled, CR, LF and TAB
// as \r \n \t, every other byte as \xHH.
std::string VisibleBytes(std::string_view bytes);

// A message made for a box, on one line: each line end becomes one blank, none at the end.
std::string OneLine(const std::string& text);

// An exchange's time in milliseconds, to the microsecond, as reports and records give it.
inline double DurationMilliseconds(const ExchangeRecord& record)
{
    return double(record.duration.count()) / 1000.0;
}

// True for an answer "OK"; every other record stands out in a log.
bool IsOkAnswer(const ExchangeRecord& record);

// The language of a log's words: the window's, or English for a file every program shares.
enum class LogWords { Shown, English };

// How the exchange ended: the answer in quotes, or "no answer (time-out)", "device gone",
// "port could not be opened: <cause>", "values refused: <message>".
std::string OutcomeText(const ExchangeRecord& record, LogWords words = LogWords::Shown);

enum class LogTime { TimeOnly, DateAndTime };

// One log line: time to the millisecond, port and device, the line sent, how it ended; an answer
// other than "OK" starts with "!".
std::string FormatExchange(const ExchangeRecord& record, LogTime time,
                           LogWords words = LogWords::Shown);

// The line that ends an operation: time, port and device as on a record's line, then the
// conclusion's text; it starts with "=", or with "!" when the operation failed.
std::string FormatConclusion(const ExchangeConclusion& conclusion, LogTime time,
                             LogWords words = LogWords::Shown);
