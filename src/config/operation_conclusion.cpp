/*
 * Turns the records of one device operation into one closing line of the exchange log.
 * ClassifyOperation sums the records up, ConclusionText words the sums, and ConcludeOperation
 * stamps the line with the current time and with the last record's port, device and operation.
 */
#include "operation_conclusion.h"

std::string ConclusionText(const OperationOutcome& outcome, const std::string& stoppedBy)
{
    // A stop replaces the verdict word. A stoppedBy of "user" gives "outcome: stopped by user (",
    // and without one a Refused verdict gives "outcome: refused (".
    std::string text = "outcome: "
                       + (stoppedBy.empty() ? std::string(VerdictName(outcome.verdict))
                                            : "stopped by " + stoppedBy)
                       + " (";
    if (outcome.sent == 0)
        return text + "nothing sent)";
    // Seven of seven lines with one refusal reads "7 of 7 lines sent, 1 refused)". The singular
    // follows the expected count, so one expected line gives "1 of 1 line sent".
    text += std::to_string(outcome.sent) + " of " + std::to_string(outcome.expected)
            + (outcome.expected == 1 ? " line sent" : " lines sent");
    if (outcome.refused > 0)
        text += ", " + std::to_string(outcome.refused) + " refused";
    return text + ')';
}

void ConcludeOperation(ExchangeLog& log, const std::vector<ExchangeRecord>& records,
                       int expectedLines, const std::string& stoppedBy)
{
    // No records means no operation ran, so nothing is logged.
    if (records.empty())
        return;
    const OperationOutcome outcome = ClassifyOperation(records, expectedLines);
    const ExchangeRecord& last = records.back();
    ExchangeConclusion conclusion;
    conclusion.when = std::chrono::system_clock::now();
    conclusion.portName = last.portName;
    conclusion.devicePath = last.devicePath;
    conclusion.text = ConclusionText(outcome, stoppedBy);
    // A stop counts as failed even when every line that was sent got accepted.
    conclusion.failed = outcome.verdict != Verdict::Done || !stoppedBy.empty();
    conclusion.operation = last.operation;
    log.conclude(conclusion);
}
