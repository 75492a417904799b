/*
 * Turns the exchange records of one device operation into a short status text and a flag that is
 * false only for a clean result. OperationRecords registers itself as an observer of an
 * ExchangeLog for exactly its lifetime and collects every record it is given. TransferResult and
 * CommandResult then read such a list, and the last record decides the outcome.
 */
#include "exchange_result.h"

#include "exchange_text.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace {

using Outcome = ExchangeRecord::Outcome;

std::string clockTime(std::chrono::system_clock::time_point when)
{
    // Milliseconds since the epoch are shown as local time in HH:mm:ss, so the fraction of a
    // second is dropped.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        when.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss")).toStdString();
}

// Why an exchange did not give a usable answer.
std::string failureReason(const ExchangeRecord& record)
{
    switch (record.outcome) {
    case Outcome::Answered:
        // An answer that came but was unusable is either empty or quoted with its bytes made
        // visible.
        return record.answer.empty() ? "empty answer"
                                     : "answer \"" + VisibleBytes(record.answer) + '"';
    case Outcome::TimedOut: return "no answer";
    case Outcome::DeviceGone: return "device gone";
    case Outcome::Cancelled: return "cancelled";
    case Outcome::OpenFailed: return "port could not be opened";
    case Outcome::ValuesRefused: return "values refused";
    }
    // This is reached only for a value outside the listed outcomes.
    return {};
}

}  // namespace

OperationRecords::OperationRecords(ExchangeLog& exchangeLog) : log(exchangeLog)
{
    // The observer is removed in the destructor, so the log must outlive this object.
    log.addObserver(this);
}

OperationRecords::~OperationRecords()
{
    log.removeObserver(this);
}

void OperationRecords::recordExchange(const ExchangeRecord& record)
{
    collected.push_back(record);
}

ExchangeResult TransferResult(const std::vector<ExchangeRecord>& records, int lineCount)
{
    // The checks run in order: nothing sent, values refused, port not opened, stopped early, and
    // then a count of the answers.
    if (records.empty())
        return {"Nothing sent", true};
    const ExchangeRecord& last = records.back();
    if (last.outcome == Outcome::ValuesRefused)
        return {"Values refused", true};
    if (last.outcome == Outcome::OpenFailed)
        return OpenFailureResult(last.portName);
    const int sent = static_cast<int>(records.size());
    const bool answered = last.outcome == Outcome::Answered && !last.answer.empty();
    if (!answered || sent < lineCount)
        return {"Stopped at line " + std::to_string(sent) + ": " + failureReason(last), true};
    // Every answer of a complete transfer is checked: with seven records of which two are not OK,
    // the text is "Sent 7/7 at 14:32:05, 2 answers not OK", flagged.
    const auto notOk = std::count_if(records.begin(), records.end(),
                                     [](const ExchangeRecord& r) { return !IsOkAnswer(r); });
    std::string text = "Sent " + std::to_string(sent) + '/' + std::to_string(lineCount) + " at "
                       + clockTime(last.when);
    if (notOk == 0)
        return {text, false};
    text += ", " + std::to_string(notOk) + (notOk == 1 ? " answer" : " answers") + " not OK";
    return {text, true};
}

ExchangeResult CommandResult(const std::vector<ExchangeRecord>& records, const std::string& what,
                             const std::string& doneText)
{
    if (records.empty())
        return {what + ": nothing sent", true};
    // Only the last record decides a command; earlier records in the list are not looked at.
    const ExchangeRecord& last = records.back();
    if (last.outcome == Outcome::OpenFailed)
        return OpenFailureResult(last.portName);
    if (IsOkAnswer(last))
        return {doneText, false};
    return {what + ": " + failureReason(last), true};
}

ExchangeResult OpenFailureResult(const std::string& portName)
{
    return {portName + " could not be opened", true};
}
