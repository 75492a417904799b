/*
 * Sums up the exchanges of one operation into a verdict. LineVerdict judges a single record, and
 * ClassifyOperation walks the records in order, counting lines until one of them ends the
 * operation. VerdictName and stopReason give the words for the verdict and for what ended it.
 */
#include "operation_outcome.h"

#include "exchange_text.h"

namespace {

using Outcome = ExchangeRecord::Outcome;

// Only called for a record that ended the operation, so an Answered record reaching here is one
// whose answer was empty.
std::string stopReason(const ExchangeRecord& record)
{
    switch (record.outcome) {
    case Outcome::Answered: return "empty answer";
    case Outcome::TimedOut: return "no answer";
    case Outcome::DeviceGone: return "device gone";
    case Outcome::Cancelled: return "cancelled";
    case Outcome::OpenFailed: return "port could not be opened";
    case Outcome::ValuesRefused: return "values refused";
    }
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

Verdict LineVerdict(const ExchangeRecord& record)
{
    switch (record.outcome) {
    case Outcome::Answered:
        if (record.answer.empty())
            return Verdict::NoAnswer;  // the transfer stops here as after a time-out
        // IsOkAnswer decides between accepted and refused for a non-empty answer. A refusal does
        // not end the operation.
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
    for (const ExchangeRecord& record : records) {
        // Port and time are overwritten by each record, so the outcome carries those of the last
        // record looked at.
        outcome.portName = record.portName;
        outcome.when = record.when;
        const Verdict line = LineVerdict(record);
        // A port that never opened, or values refused before sending, ends the operation at once,
        // and that record is not counted as sent.
        if (line == Verdict::NotOpened || line == Verdict::ValuesRefused) {
            outcome.verdict = line;
            outcome.stopReason = stopReason(record);
            outcome.detail = record.detail;
            return outcome;  // nothing more belongs to this operation
        }
        ++outcome.sent;
        if (line == Verdict::Done || line == Verdict::Refused)
            ++outcome.answered;
        // The post-increment yields 0 only on the first refusal, so firstRefusal keeps the
        // earliest refused answer while refused counts them all.
        if (line == Verdict::Refused && outcome.refused++ == 0)
            outcome.firstRefusal = record.answer;
        if (line == Verdict::NoAnswer || line == Verdict::DeviceGone) {
            outcome.verdict = line;
            outcome.stopReason = stopReason(record);
            return outcome;
        }
    }
    // Records that ran out before the expected count, as 5 of 7, give NoAnswer with "stopped". No
    // records at all give "nothing sent".
    if (outcome.sent == 0 || outcome.sent < expectedLines) {
        outcome.verdict = Verdict::NoAnswer;
        outcome.stopReason = outcome.sent == 0 ? "nothing sent" : "stopped";
        return outcome;
    }
    // All expected lines were sent and answered: one refusal among 7 gives Refused, and none gives
    // Done.
    outcome.verdict = outcome.refused > 0 ? Verdict::Refused : Verdict::Done;
    return outcome;
}
