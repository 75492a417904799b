/*
 * Judges exchange records, one line at a time and as a whole operation, into a Verdict. It also
 * gives the verdict's English name for reports and its translated words for the window.
 * ClassifyOperation walks the records in order, counting sent, answered and refused lines, and
 * stops at the first record that ends the operation. A translated stop reason is chosen for each
 * way the operation can end early.
 */
#include "operation_outcome.h"

#include "shown_text.h"

#include "exchange_text.h"

namespace {

using Outcome = ExchangeRecord::Outcome;

std::string stopReason(const ExchangeRecord& record)
{
    switch (record.outcome) {
    // An answered record only reaches here when its answer was empty, because LineVerdict calls
    // any other answer Done or Refused.
    case Outcome::Answered: return core::translate("Outcome", "empty answer");
    case Outcome::TimedOut: return core::translate("Outcome", "no answer");
    case Outcome::DeviceGone: return core::translate("Outcome", "device gone");
    case Outcome::Cancelled: return core::translate("Outcome", "cancelled");
    case Outcome::OpenFailed: return core::translate("Outcome", "port could not be opened");
    case Outcome::ValuesRefused: return core::translate("Outcome", "values refused");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

}  // namespace

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Done: return "done";
    case Verdict::Refused: return "refused";
    case Verdict::NoAnswer: return "no answer";
    case Verdict::DeviceGone: return "device gone";
    case Verdict::NotOpened: return "not opened";
    case Verdict::ValuesRefused: return "values refused";
    }
    return "";
}

std::string VerdictWords(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Done: return core::translate("Outcome", "done");
    case Verdict::Refused: return core::translate("Outcome", "refused");
    case Verdict::NoAnswer: return core::translate("Outcome", "no answer");
    case Verdict::DeviceGone: return core::translate("Outcome", "device gone");
    case Verdict::NotOpened: return core::translate("Outcome", "not opened");
    case Verdict::ValuesRefused: return core::translate("Outcome", "values refused");
    }
    return {};
}

Verdict LineVerdict(const ExchangeRecord& record)
{
    switch (record.outcome) {
    case Outcome::Answered:
        if (record.answer.empty())
            return Verdict::NoAnswer;  // the transfer stops here as after a time-out
        return IsOkAnswer(record) ? Verdict::Done : Verdict::Refused;
    case Outcome::TimedOut:
    case Outcome::Cancelled: return Verdict::NoAnswer;
    case Outcome::DeviceGone: return Verdict::DeviceGone;
    case Outcome::OpenFailed: return Verdict::NotOpened;
    case Outcome::ValuesRefused: return Verdict::ValuesRefused;
    }
    return Verdict::NoAnswer;
}

OperationOutcome ClassifyOperation(const std::vector<ExchangeRecord>& records,
                                   int expectedLines)
{
    OperationOutcome outcome;
    outcome.expected = expectedLines;
    // portName and when are overwritten on each pass, so they end up holding the values of the
    // last record looked at.
    for (const ExchangeRecord& record : records) {
        outcome.portName = record.portName;
        outcome.when = record.when;
        const Verdict line = LineVerdict(record);
        // These return before sent is counted, so sent keeps only the lines that went out before
        // the failure.
        if (line == Verdict::NotOpened || line == Verdict::ValuesRefused) {
            outcome.verdict = line;
            outcome.stopReason = stopReason(record);
            outcome.detail = record.detailShown();
            return outcome;  // nothing more belongs to this operation
        }
        ++outcome.sent;
        if (line == Verdict::Done || line == Verdict::Refused)
            ++outcome.answered;
        // The post-increment tests the count before it rises, so only the first refused answer is
        // kept in firstRefusal.
        if (line == Verdict::Refused && outcome.refused++ == 0)
            outcome.firstRefusal = record.answer;
        // The stopping line itself has already been counted as sent. An empty answer counts as
        // sent but not as answered.
        if (line == Verdict::NoAnswer || line == Verdict::DeviceGone) {
            outcome.verdict = line;
            outcome.stopReason = stopReason(record);
            return outcome;
        }
    }
    // Covers records that ran out before expectedLines without a stopping record. Example: OK,
    // ERR, OK with 7 expected gives sent 3, answered 3, refused 1, firstRefusal "ERR" and verdict
    // NoAnswer with reason "stopped". An empty vector gives "nothing sent".
    if (outcome.sent == 0 || outcome.sent < expectedLines) {
        outcome.verdict = Verdict::NoAnswer;
        outcome.stopReason = outcome.sent == 0 ? core::translate("Outcome", "nothing sent")
                                               : core::translate("Outcome", "stopped");
        return outcome;
    }
    outcome.verdict = outcome.refused > 0 ? Verdict::Refused : Verdict::Done;
    return outcome;
}
