/*
 * Turns exchange records and conclusions into the one-line text that logs and boxes show.
 * FormatExchange and FormatConclusion both begin with placeText, so every line names time, port
 * and device the same way. OutcomeText supplies the ending, escaping raw bytes through
 * VisibleBytes and flattening multi-line causes through OneLine. Words pass through
 * core::translate; when English is asked for, a core::EnglishTexts object lives for the whole
 * call.
 */
#include "exchange_text.h"

#include "local_clock.h"
#include "shown_text.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The received bytes say more than the answer: noise, a NUL, a dropped byte, a late extra line.
// Not more: one leading line-end byte (the rest of the previous answer's CR LF, split over two
// reads) and the answer's own line end (CR, LF, CR LF or LF CR, or none yet).
bool receivedSaysMore(const ExchangeRecord& record)
{
    // Example: answer "OK", received "\nOK\r\n": the leading LF is dropped, "OK" matches, "\r\n"
    // is two differing line ends, so false. Received "OK\r\r" gives true.
    std::string_view rest(record.received);
    if (!rest.empty() && isLineEnd(rest.front()))
        rest.remove_prefix(1);
    // Anything before the answer that differs from it, such as noise or a NUL, is enough.
    if (rest.substr(0, record.answer.size()) != record.answer)
        return true;
    rest.remove_prefix(record.answer.size());
    // More than two bytes after the answer, or any byte that is not CR or LF, is extra.
    if (rest.size() > 2 || !std::all_of(rest.begin(), rest.end(), isLineEnd))
        return true;
    return rest.size() == 2 && rest[0] == rest[1];  // CR CR or LF LF: a second, empty line
}

std::string timeText(std::chrono::system_clock::time_point when, LogTime style)
{
    return LocalClockText(when, style == LogTime::DateAndTime
                                    ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                    : QStringLiteral("HH:mm:ss.zzz"));
}

// "2026-12-13 07:00:00.123  COM2 /dev/ttyUSB0": when, and where, as every line of a log says it.
std::string placeText(std::chrono::system_clock::time_point when, const std::string& portName,
                      const std::string& devicePath, LogTime style)
{
    std::string text = timeText(when, style) + "  " + portName;
    // A caller that names a device path as the port already shows the device, so it is not written
    // twice.
    if (!devicePath.empty() && devicePath != portName)
        text += " " + devicePath;
    return text;
}

}  // namespace

std::string VisibleBytes(std::string_view bytes)
{
    // Each byte outside printable ASCII becomes two hex digits from its high and low nibble: 0xE9
    // gives \xE9.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is doubled so that a backslash in the text always starts an escape and a
        // received backslash cannot be read as one.
        if (c == '\\')
            text += "\\\\";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (byte < 0x20 || byte >= 0x7F)
            text += {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
        else
            text += c;
    }
    return text;
}

bool IsOkAnswer(const ExchangeRecord& record)
{
    return record.outcome == ExchangeRecord::Outcome::Answered && record.answer == "OK";
}

std::string OutcomeText(const ExchangeRecord& record, LogWords words)
{
    // Engaged only for English logs; it stays alive through every translate call below.
    std::optional<core::EnglishTexts> english;
    if (words == LogWords::English)
        english.emplace();
    // Files take the English detail; the window takes its own language's text when there is one.
    const std::string& detail = words == LogWords::English ? record.detail : record.detailShown();
    using Outcome = ExchangeRecord::Outcome;
    switch (record.outcome) {
    case Outcome::Answered: {
        std::string text = '"' + VisibleBytes(record.answer) + '"';
        // The full received bytes are added only when they hold more than the answer and its line
        // end.
        if (receivedSaysMore(record))
            text += core::fill(core::translate("ExchangeText", " (received \"%1\")"),
                               {VisibleBytes(record.received)});
        return text;
    }
    case Outcome::TimedOut: return core::translate("ExchangeText", "no answer (time-out)");
    case Outcome::DeviceGone: return core::translate("ExchangeText", "device gone");
    case Outcome::OpenFailed:
        return core::fill(core::translate("ExchangeText", "port could not be opened: %1"),
                          {OneLine(detail)});
    case Outcome::ValuesRefused:
        return core::fill(core::translate("ExchangeText", "values refused: %1"),
                          {OneLine(detail)});
    case Outcome::Cancelled:
        return core::translate("ExchangeText", "wait ended: the window was closed");
    }
    return {};
}

std::string FormatExchange(const ExchangeRecord& record, LogTime time, LogWords words)
{
    using Outcome = ExchangeRecord::Outcome;
    // A non-OK line starts with "! " and an OK one with two blanks, so the rest of every line
    // starts in the same column.
    std::string line = (IsOkAnswer(record) ? "  " : "! ")
                       + placeText(record.when, record.portName, record.devicePath, time);
    // Nothing was sent for these two, so the sent text and the time are left out.
    if (record.outcome == Outcome::OpenFailed || record.outcome == Outcome::ValuesRefused)
        return line + "  " + OutcomeText(record, words);
    // The cast truncates: 1999 microseconds show as 1 ms.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(record.duration);
    return line + "  > \"" + VisibleBytes(record.sent) + "\"  < " + OutcomeText(record, words)
           + "  (" + std::to_string(ms.count()) + " ms)";
}

std::string FormatConclusion(const ExchangeConclusion& conclusion, LogTime time, LogWords words)
{
    // "=" marks a finished operation and "!" a failed one, matching the marks on the record lines
    // above it.
    return (conclusion.failed ? "! " : "= ")
           + placeText(conclusion.when, conclusion.portName, conclusion.devicePath, time) + "  "
           + (words == LogWords::English ? conclusion.text : conclusion.textShown());
}

std::string OneLine(const std::string& text)
{
    // Example: "A\r\nB\n\n" gives "A" then a blank for the first LF, "B", a blank, the third LF
    // adds none, then the trailing blank is trimmed: "A B".
    std::string line;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            // No blank starts the line and none is doubled, so empty lines between paragraphs
            // vanish.
            if (!line.empty() && line.back() != ' ')
                line += ' ';
            continue;
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
