/*
 * Turns an operation's records into the short text, detail and clock time a status field shows.
 * TransferResult and CommandResult classify the records with ClassifyOperation. nothingSent
 * handles the verdicts that read the same for every operation; the rest are worded per kind.
 * OffsetResult and RemoveErrorsResult name particular commands. StoppedTransferResults and
 * LongestResults build sample records so that a field can be sized to the texts these functions
 * produce.
 */
#include "operation_result.h"

#include "exchange_text.h"
#include "local_clock.h"
#include "shown_text.h"
#include "transfer.h"


#include <chrono>

namespace {

using Clock = std::chrono::system_clock;

std::string clockTime(Clock::time_point when, const char* format)
{
    return LocalClockText(when, QLatin1String(format));
}

// The text names the outcome in the words of its verdict; the detail tells it all, to the second.
OperationResult result(Verdict verdict, const std::string& text, const std::string& detail,
                      Clock::time_point when)
{
    // The detail ends with the time to the second, e.g. " (21:09:14)", while clock keeps only
    // hours and minutes for the field itself.
    return {text, detail + " (" + clockTime(when, "HH:mm:ss") + ')', clockTime(when, "HH:mm"),
            verdict};
}

std::string capitalized(std::string text)
{
    // Only an ASCII lower-case first byte is raised; any other first character is left as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::string quoted(const std::string& answer)
{
    return '"' + VisibleBytes(answer) + '"';
}

// What the device refused before the operation stopped, if anything.
std::string refusedBefore(const OperationOutcome& outcome)
{
    if (outcome.refused == 0)
        return {};
    // Example: 1 refused of 3 answered, first answer ERR, gives "; before that the device refused
    // 1 of 3 (first answer "ERR")".
    return core::fill(core::translate("OperationResult", "; before that the device refused %1 of "
                                                        "%2 (first answer %3)"),
                      {std::to_string(outcome.refused), std::to_string(outcome.answered),
                       quoted(outcome.firstRefusal)});
}

OperationResult openFailure(const std::string& portName, const std::string& cause,
                           Clock::time_point when)
{
    // With no cause the detail is just "COM3 could not be opened"; otherwise the cause follows a
    // colon.
    const std::string detail =
        cause.empty()
            ? core::fill(core::translate("OperationResult", "%1 could not be opened"), {portName})
            : core::fill(core::translate("OperationResult", "%1 could not be opened: %2"),
                         {portName, cause});
    return result(Verdict::NotOpened,
                  core::fill(core::translate("OperationResult", "%1 not opened"), {portName}),
                  detail, when);
}

// The port, the values or nothing at all: results that are the same for every operation.
bool nothingSent(const OperationOutcome& outcome, OperationResult& shown)
{
    switch (outcome.verdict) {
    case Verdict::NotOpened:
        shown = openFailure(outcome.portName, outcome.detail, outcome.when);
        return true;
    case Verdict::ValuesRefused:
        shown = result(Verdict::ValuesRefused,
                       core::translate("OperationResult", "Values refused"),
                       core::fill(core::translate("OperationResult", "Nothing sent: %1"),
                                  {OneLine(outcome.detail)}),
                       outcome.when);
        return true;
    default:
        break;
    }
    // From here on the verdict is NoAnswer, Done or Refused. Only an operation that sent no line
    // at all is settled here; any other goes back to the caller's own wording.
    if (outcome.sent > 0)
        return false;
    // The clock stays empty and the detail has no time, since nothing happened at any moment.
    shown = {core::translate("OperationResult", "Nothing sent"),
             core::translate("OperationResult", "Nothing was sent."), {}, Verdict::NoAnswer};
    return true;
}

// "No answer" also for an empty answer or an ended wait: the detail says which.
std::string verdictWords(Verdict verdict)
{
    // Example: NoAnswer gives "No answer".
    return capitalized(VerdictWords(verdict));
}

}  // namespace

OperationResult TransferResult(const std::vector<ExchangeRecord>& records, int lineCount)
{
    const OperationOutcome outcome = ClassifyOperation(records, lineCount);
    OperationResult shown;
    if (nothingSent(outcome, shown))
        return shown;
    const std::string lines = std::to_string(lineCount);
    switch (outcome.verdict) {
    // %1 appears twice, so lineCount 7 gives "7 of 7 sent". Done is only reached when sent is at
    // least lineCount, so lineCount stands for the sent count.
    case Verdict::Done:
        return result(Verdict::Done,
                      core::fill(core::translate("OperationResult", "%1 of %1 sent"), {lines}),
                      core::fill(core::translate("OperationResult",
                                                 "Sent %1 of %1 lines, each answered \"OK\""),
                                 {lines}),
                      outcome.when);
    case Verdict::Refused: {
        const std::string refused = std::to_string(outcome.refused);
        return result(Verdict::Refused,
                      core::fill(core::translate("OperationResult", "%1 of %2 refused"),
                                 {refused, lines}),
                      core::fill(core::translate("OperationResult",
                                                 "The device answered every line but refused %1 "
                                                 "of %2 (first answer %3)"),
                                 {refused, lines, quoted(outcome.firstRefusal)}),
                      outcome.when);
    }
    default:
        break;
    }
    const std::string line = std::to_string(outcome.sent);
    return result(outcome.verdict,
                  core::fill(core::translate("OperationResult", "%1 at line %2"),
                             {verdictWords(outcome.verdict), line}),
                  core::fill(core::translate("OperationResult",
                                             "Stopped at line %1 of %2: %3; the rest was not "
                                             "sent"),
                             {line, lines, outcome.stopReason})
                      + refusedBefore(outcome),
                  outcome.when);
}

OperationResult CommandResult(const std::vector<ExchangeRecord>& records, const std::string& what,
                             const std::string& doneText)
{
    // A command is one line, so any single answered record completes it.
    const OperationOutcome outcome = ClassifyOperation(records, 1);
    OperationResult shown;
    if (nothingSent(outcome, shown))
        return shown;
    // records is not empty here: with no records, sent is 0 and nothingSent has already returned.
    const std::string command = records.back().sent;
    switch (outcome.verdict) {
    case Verdict::Done:
        return result(Verdict::Done, doneText,
                      core::fill(core::translate("OperationResult", "\"%1\" answered \"OK\""),
                                 {command}),
                      outcome.when);
    case Verdict::Refused:
        return result(Verdict::Refused,
                      core::fill(core::translate("OperationResult", "%1 refused"),
                                 {capitalized(what)}),
                      core::fill(core::translate("OperationResult",
                                                 "The device refused \"%1\": it answered %2"),
                                 {command, quoted(outcome.firstRefusal)}),
                      outcome.when);
    default:
        return result(outcome.verdict,
                      core::fill(core::translate("OperationResult", "%1: %2"),
                                 {verdictWords(outcome.verdict), what}),
                      core::fill(core::translate("OperationResult", "\"%1\": %2"),
                                 {command, outcome.stopReason}),
                      outcome.when);
    }
}

OperationResult OffsetResult(const std::vector<ExchangeRecord>& records, bool receiver,
                            int offset)
{
    // The channel names the offset: a shorter text leaves room beside the status line.
    const std::string value = (offset > 0 ? "+" : "") + std::to_string(offset);
    // Example: offset 3 gives "receiver +3"; 0 and negative values keep std::to_string's form,
    // such as "-127".
    const std::string what =
        core::fill(receiver ? core::translate("OperationResult", "receiver %1")
                            : core::translate("OperationResult", "transmitter %1"),
                   {value});
    // The done text is the capitalized name followed by "sent", e.g. "Receiver +3 sent".
    return CommandResult(records, what,
                         core::fill(core::translate("OperationResult", "%1 sent"),
                                    {capitalized(what)}));
}

OperationResult RemoveErrorsResult(const std::vector<ExchangeRecord>& records)
{
    return CommandResult(records, core::translate("OperationResult", "remove errors"),
                         core::translate("OperationResult", "Errors removed"));
}

OperationResult OpenFailureResult(const std::string& portName, const std::string& cause)
{
    const Clock::time_point now = Clock::now();
    OperationResult shown = openFailure(portName, cause, now);
    // A unit's record reads the outcome: nothing went out on a port that did not open.
    shown.outcome.verdict = Verdict::NotOpened;
    shown.outcome.portName = portName;
    shown.outcome.detail = cause;
    shown.outcome.when = now;
    return shown;
}

std::vector<std::string> StoppedTransferResults()
{
    std::vector<std::string> texts;
    const ExchangeRecord::Outcome ends[] = {
        ExchangeRecord::Outcome::Answered, ExchangeRecord::Outcome::TimedOut,
        ExchangeRecord::Outcome::DeviceGone, ExchangeRecord::Outcome::Cancelled};
    for (auto end : ends) {
        ExchangeRecord record;
        record.outcome = end;  // an empty answer when answered
        // Each sample holds TransferLineCount - 1 earlier records answering "OK", then the
        // stopping record. An Answered end with an empty answer counts as NoAnswer, so each text
        // names the last line.
        std::vector<ExchangeRecord> records(TransferLineCount - 1);
        for (ExchangeRecord& before : records)
            before.answer = "OK";
        records.push_back(record);
        texts.push_back(TransferResult(records, TransferLineCount).text);
    }
    return texts;
}

std::vector<std::string> LongestResults()
{
    // Every way a line can end, as the last of seven and as the one line of a command.
    const ExchangeRecord::Outcome ends[] = {
        ExchangeRecord::Outcome::Answered, ExchangeRecord::Outcome::TimedOut,
        ExchangeRecord::Outcome::DeviceGone, ExchangeRecord::Outcome::Cancelled};
    const char* const answers[] = {"OK", "ERR", ""};
    std::vector<std::string> texts;
    const auto add = [&texts](const OperationResult& shown) { texts.push_back(shown.text); };
    for (auto end : ends) {
        for (const char* answer : answers) {
            ExchangeRecord record;
            record.portName = "COM8";
            record.outcome = end;
            // Only an answered record carries the sample answer. Other ends get an empty one, so
            // their three passes repeat the same records.
            record.answer = end == ExchangeRecord::Outcome::Answered ? answer : "";
            ExchangeRecord before = record;
            before.outcome = ExchangeRecord::Outcome::Answered;
            // When the last answer is "ERR" every earlier line is refused too. This gives the
            // longest refused count, e.g. "7 of 7 refused" with seven lines.
            before.answer = record.answer == "ERR" ? "ERR" : "OK";
            std::vector<ExchangeRecord> records(TransferLineCount - 1, before);
            records.push_back(record);
            add(TransferResult(records, TransferLineCount));
            // -127 gives the widest offset text these samples try, e.g. "Transmitter -127
            // refused".
            add(OffsetResult({record}, false, -127));
            add(RemoveErrorsResult({record}));
        }
    }
    // The last three samples cover the results that send nothing: "COM8 not opened", "Values
    // refused" and, for no records, "Nothing sent".
    ExchangeRecord failure;
    failure.portName = "COM8";
    failure.outcome = ExchangeRecord::Outcome::OpenFailed;
    add(TransferResult({failure}, TransferLineCount));
    failure.outcome = ExchangeRecord::Outcome::ValuesRefused;
    add(TransferResult({failure}, TransferLineCount));
    add(TransferResult({}, TransferLineCount));
    return texts;
}
