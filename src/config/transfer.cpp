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

// The "st" number of each threshold index: lower before upper, comparator 1 first.
int commandNumber(int index)
{
    constexpr int numbers[4] = {2, 1, 4, 3};
    return numbers[index];
}

// Shows the first refusal, if any; true when there is none.
bool thresholdsPass(const TransferValues& values, MessageSink& messages)
{
    const std::vector<std::string> refusals = ThresholdRefusals(values);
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
    std::vector<Step> steps;
    const int order[4] = {Comparator1Lower, Comparator1Upper, Comparator2Lower, Comparator2Upper};
    for (int index : order) {
        const int number = commandNumber(index);
        steps.push_back({ThresholdCommand(number, values.thresholdText[index]),
                         core::fill(core::translate("Transfer", "Send threshold %1"),
                                    {FormatInteger(number)})});
    }
    const std::string errorHandling = core::translate("Transfer", "Send error handling %1");
    steps.push_back({ErrorEnableCommand(values.errorEnabled),
                     core::fill(errorHandling, {"1"})});
    steps.push_back({ErrorMemoryCommand(values.errorMemory), core::fill(errorHandling, {"2"})});
    steps.push_back({CycleCommand(values.cycleText), core::fill(errorHandling, {"3"})});
    return steps;
}

}  // namespace

std::vector<std::string> ThresholdRefusals(const TransferValues& values)
{
    std::vector<std::string> refusals;
    std::array<std::optional<double>, 4> threshold;
    for (int i = 0; i < 4; ++i) {
        const std::string& text = values.thresholdText[i];
        const bool fits = ThresholdCommand(commandNumber(i), text).size() <= MaxTransferLineLength;
        threshold[i] = fits ? CheckThresholdText(text) : std::nullopt;
        if (!threshold[i])
            refusals.push_back(rangeMessage(i) + DecimalCommaHint(text));
    }
    for (int comparator = 1; comparator <= 2; ++comparator) {
        const int upper = comparator == 1 ? Comparator1Upper : Comparator2Upper;
        if (threshold[upper] && threshold[upper + 1] && *threshold[upper] < *threshold[upper + 1])
            refusals.push_back(orderMessage(comparator));
    }
    return refusals;
}

TransferOutcome TransferConfiguration(const TransferValues& values, const SendLine& send,
                                      MessageSink& messages, const ShowStatus& status)
{
    const std::vector<Step> steps = transferSteps(values);
    // The cycle comes from a fixed list; a text too long for one line is never sent cut.
    if (!thresholdsPass(values, messages) || steps.back().line.size() > MaxTransferLineLength) {
        status("");
        return TransferOutcome::Refused;
    }
    for (const Step& step : steps) {
        if (send(step.line).empty()) {
            status("");
            return TransferOutcome::Stopped;
        }
        status(step.progress);
    }
    status("");
    return TransferOutcome::Completed;
}

TransferOutcome TransferConfiguration(const TransferValues& values, QuorixComm& comm,
                                      MessageSink& messages, const ShowStatus& status)
{
    RememberingSink remembering(messages);
    const auto send = [&comm](const std::string& line) { return comm.SendCommand(line); };
    const TransferOutcome outcome = TransferConfiguration(values, send, remembering, status);
    if (outcome == TransferOutcome::Refused) {
        const core::EnglishTexts english;  // the log file's words
        const std::vector<std::string> refusals = ThresholdRefusals(values);
        comm.recordRefusal(refusals.empty() ? remembering.lastText : refusals.front(),
                           remembering.lastText);
    }
    return outcome;
}
