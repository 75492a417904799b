/*
 * Checks the page values and sends them to the device as seven command lines. TransferLines builds
 * the lines, and ThresholdRefusals and TransferValuesPass decide whether they may go.
 * TransferConfiguration checks first, then sends each line through a send function and reports
 * progress after each answer. The overloads over a QuorixComm send by SendCommand and, on a
 * refusal, hand the connection the text of the message the user saw, kept by a sink that remembers
 * it.
 */
#include "transfer.h"

#include "shown_text.h"

#include <QtGlobal>

#include "command_set.h"
#include "config_record.h"
#include "message_sink.h"
#include "quorix_comm.h"
#include "value_text.h"

#include <array>
#include <optional>
#include <vector>

namespace {

void showError(MessageSink& messages, const std::string& text)
{
    messages.show({MessageIcon::Error, MessageButtons::Ok,
                   core::translate("Transfer", "Quorix Error"), text});
}

std::string rangeMessage(int index)
{
    // Indices below Comparator2Upper are worded as comparator 1, the rest as comparator 2.
    const bool upper = index == Comparator1Upper || index == Comparator2Upper;
    const int comparator = index < Comparator2Upper ? 1 : 2;
    const char* const pattern =
        upper ? QT_TRANSLATE_NOOP("Transfer", "The upper threshold of comparator %1. has to be "
                                              "between -100.0 and 100.0.\r\n\r\n")
              : QT_TRANSLATE_NOOP("Transfer", "The lower threshold of comparator %1. has to be "
                                              "between -100.0 and 100.0.\r\n\r\n");
    return core::fill(core::translate("Transfer", pattern), {FormatInteger(comparator)});
}

std::string orderMessage(int comparator)
{
    return core::fill(core::translate("Transfer", "The upper threshold must be greater than the "
                                                  "lower threshold (Comparator %1).\r\n\r\n"),
                      {FormatInteger(comparator)});
}

// The thresholds in the order they go out.
constexpr int ThresholdOrder[4] = {Comparator1Lower, Comparator1Upper, Comparator2Lower,
                                   Comparator2Upper};

// The "st" number of each threshold index: lower before upper, comparator 1 first.
int commandNumber(int index)
{
    // Indexed by threshold index, not by position in ThresholdOrder.
    constexpr int numbers[4] = {2, 1, 4, 3};
    return numbers[index];
}

// Shows the first refusal, if any; true when there is none.
bool thresholdsPass(const TransferValues& values, MessageSink& messages)
{
    const std::vector<std::string> refusals = ThresholdRefusals(values);
    // Only the first refusal is shown, so the user gets one box however many thresholds are wrong.
    if (!refusals.empty())
        showError(messages, refusals.front());
    return refusals.empty();
}

// Passes every message on and keeps the last one's text.
class RememberingSink : public MessageSink {
public:
    explicit RememberingSink(MessageSink& forwardTo) : target(forwardTo) {}
    MessageAnswer show(const UserMessage& message) override
    {
        // Each message overwrites the one before, so lastText holds the latest text shown.
        lastText = message.text;
        return target.show(message);
    }
    std::string lastText;

private:
    MessageSink& target;
};

struct Step {
    std::string line;
    std::string progress;
};

std::vector<Step> transferSteps(const TransferValues& values)
{
    const std::vector<std::string> lines = TransferLines(values);
    std::vector<Step> steps;
    // Progress texts follow ThresholdOrder, the same order TransferLines uses, so
    // lines[steps.size()] pairs each line with its own text.
    for (int index : ThresholdOrder) {
        steps.push_back({lines[steps.size()],
                         core::fill(core::translate("Transfer", "Send threshold %1"),
                                    {FormatInteger(commandNumber(index))})});
    }
    const std::string errorHandling = core::translate("Transfer", "Send error handling %1");
    // The error handling lines follow at positions 4 to 6, numbered 1 to 3 in the status.
    for (const char* number : {"1", "2", "3"})
        steps.push_back({lines[steps.size()], core::fill(errorHandling, {number})});
    return steps;
}

}  // namespace

std::vector<std::string> TransferLines(const TransferValues& values)
{
    std::vector<std::string> lines;
    for (int index : ThresholdOrder)
        lines.push_back(ThresholdCommand(commandNumber(index), values.thresholdText[index]));
    // After the four thresholds come enable, memory and cycle, in the order transferSteps numbers
    // them 1 to 3.
    lines.push_back(ErrorEnableCommand(values.errorEnabled));
    lines.push_back(ErrorMemoryCommand(values.errorMemory));
    lines.push_back(CycleCommand(values.cycleText));
    return lines;
}

bool TransferValuesPass(const TransferValues& values, MessageSink& messages)
{
    // The cycle comes from a fixed list; a text too long for one line is never sent cut.
    return thresholdsPass(values, messages)
           && CycleCommand(values.cycleText).size() <= MaxTransferLineLength;
}

std::vector<std::string> ThresholdRefusals(const TransferValues& values)
{
    std::vector<std::string> refusals;
    std::array<std::optional<double>, 4> threshold;
    for (int i = 0; i < 4; ++i) {
        const std::string& text = values.thresholdText[i];
        // A text whose command would be too long to send whole is refused in the same way as a
        // number out of range.
        const bool fits = ThresholdCommand(commandNumber(i), text).size() <= MaxTransferLineLength;
        threshold[i] = fits ? CheckThresholdText(text) : std::nullopt;
        // Each bad threshold adds its own message, so all four can be refused at once.
        if (!threshold[i])
            refusals.push_back(rangeMessage(i) + DecimalCommaHint(text));
    }
    for (int comparator = 1; comparator <= 2; ++comparator) {
        const int upper = comparator == 1 ? Comparator1Upper : Comparator2Upper;
        // Only thresholds that passed are compared, and a pair of equal values is not refused.
        if (threshold[upper] && threshold[upper + 1] && *threshold[upper] < *threshold[upper + 1])
            refusals.push_back(orderMessage(comparator));
    }
    return refusals;
}

TransferOutcome TransferConfiguration(const TransferValues& values, const SendLine& send,
                                      MessageSink& messages, const ShowStatus& status)
{
    if (!TransferValuesPass(values, messages)) {
        // The status is emptied on every way out, so no progress text stays shown.
        status("");
        return TransferOutcome::Refused;
    }
    for (const Step& step : transferSteps(values)) {
        // An empty answer ends the transfer at that line, and the lines after it are not sent.
        if (send(step.line).empty()) {
            status("");
            return TransferOutcome::Stopped;
        }
        // Each step's text appears only once its line has been answered.
        status(step.progress);
    }
    status("");
    return TransferOutcome::Completed;
}

TransferOutcome TransferConfiguration(const TransferValues& values, QuorixComm& comm,
                                      MessageSink& messages, const ShowStatus& status)
{
    const auto send = [&comm](const std::string& line) { return comm.SendCommand(line); };
    return TransferConfiguration(values, comm, send, messages, status);
}

TransferOutcome TransferConfiguration(const TransferValues& values, QuorixComm& comm,
                                      const SendLine& send, MessageSink& messages,
                                      const ShowStatus& status)
{
    RememberingSink remembering(messages);
    const TransferOutcome outcome = TransferConfiguration(values, send, remembering, status);
    // The record names the first threshold refusal, or the last message shown when no threshold
    // was refused, beside the text the user actually saw.
    if (outcome == TransferOutcome::Refused) {
        const core::EnglishTexts english;  // the log file's words
        const std::vector<std::string> refusals = ThresholdRefusals(values);
        comm.recordRefusal(refusals.empty() ? remembering.lastText : refusals.front(),
                           remembering.lastText);
    }
    return outcome;
}
