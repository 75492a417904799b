/*
 * Builds the closing line an exchange log ends an operation with. ConclusionText words an
 * OperationOutcome, or the stop request that ended it, with counts of lines sent and refused.
 * ConcludeOperation classifies the collected records, fills an ExchangeConclusion from the last
 * record and passes it to the log, worded once in the window's language and once in English.
 */
#include "operation_conclusion.h"

#include "shown_text.h"

#include <QtGlobal>

std::string ConclusionText(const OperationOutcome& outcome, const std::string& stoppedBy)
{
    const std::string verdict =
        stoppedBy.empty() ? VerdictWords(outcome.verdict)
                          : core::fill(core::translate("Outcome", "stopped by %1"), {stoppedBy});
    if (outcome.sent == 0)
        return core::fill(core::translate("Outcome", "outcome: %1 (nothing sent)"), {verdict});
    const std::string sent = std::to_string(outcome.sent);
    const std::string expected = std::to_string(outcome.expected);
    // The plural is chosen by expected, not sent. Both patterns are marked for extraction by
    // QT_TRANSLATE_NOOP and translated at run time. The bracket is left open so that the refused
    // count can follow before it closes.
    const char* const pattern = outcome.expected == 1
        ? QT_TRANSLATE_NOOP("Outcome", "outcome: %1 (%2 of %3 line sent")
        : QT_TRANSLATE_NOOP("Outcome", "outcome: %1 (%2 of %3 lines sent");
    std::string text = core::fill(core::translate("Outcome", pattern), {verdict, sent, expected});
    if (outcome.refused > 0)
        text += core::fill(core::translate("Outcome", ", %1 refused"),
                           {std::to_string(outcome.refused)});
    // Example: no answer, 3 of 7 sent, 2 refused gives "outcome: no answer (3 of 7 lines sent, 2
    // refused)".
    return text + ')';
}

void ConcludeOperation(ExchangeLog& log, const std::vector<ExchangeRecord>& records,
                       int expectedLines, const std::string& stoppedBy)
{
    if (records.empty())
        return;
    const OperationOutcome outcome = ClassifyOperation(records, expectedLines);
    const ExchangeRecord& last = records.back();
    ExchangeConclusion conclusion;
    conclusion.when = std::chrono::system_clock::now();
    conclusion.portName = last.portName;
    conclusion.devicePath = last.devicePath;
    conclusion.shownText = ConclusionText(outcome, stoppedBy);
    // shownText is worded above, before english exists, and text below, while it exists; swapping
    // these lines would swap the words the two fields get.
    const core::EnglishTexts english;  // a log file reads the same from every program
    conclusion.text = ConclusionText(ClassifyOperation(records, expectedLines), stoppedBy);
    // A stopped operation counts as failed even when every line it sent was answered "OK".
    conclusion.failed = outcome.verdict != Verdict::Done || !stoppedBy.empty();
    conclusion.operation = last.operation;
    log.conclude(conclusion);
}
