#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class MessageSink;
class QuorixComm;

// The page values the transfer sends, taken once at the click.
struct TransferValues {
    std::array<std::string, 4> thresholdText;  // by ThresholdIndex, as typed
    bool errorEnabled = true;
    bool errorMemory = true;
    std::string cycleText = "-";

    bool operator==(const TransferValues&) const = default;
};

constexpr int TransferLineCount = 7;  // four thresholds, three error handling lines

enum class TransferOutcome { Refused, Stopped, Completed };

using SendLine = std::function<std::string(const std::string& line)>;  // send-and-wait
using ShowStatus = std::function<void(const std::string& text)>;

// Every message the threshold check can give, in its order: each threshold that is no number in
// range (with a hint where a decimal comma is the cause), then each comparator whose upper
// threshold is below its lower one, where both passed. A transfer shows the first.
std::vector<std::string> ThresholdRefusals(const TransferValues& values);

// The seven lines the values give, in the order the transfer sends them, each ended by "\r\n":
// what the device gets and what the command line shows before it sends.
std::vector<std::string> TransferLines(const TransferValues& values);

// Whether the values may go out: the thresholds (the first refusal is shown) and a line too long
// to send whole.
bool TransferValuesPass(const TransferValues& values, MessageSink& messages);

// Checks the values (one message at most), then sends the seven lines, stopping at the first
// empty answer; reports progress through status and ends with an empty status.
TransferOutcome TransferConfiguration(const TransferValues& values, const SendLine& send,
                                      MessageSink& messages, const ShowStatus& status);

// The same over the device connection: each line goes out by SendCommand, and a refusal is
// recorded in the connection's exchange log with the message the user was shown.
TransferOutcome TransferConfiguration(const TransferValues& values, QuorixComm& comm,
                                      MessageSink& messages, const ShowStatus& status);
// The same with the lines going out by send, which may refuse one (an empty answer).
TransferOutcome TransferConfiguration(const TransferValues& values, QuorixComm& comm,
                                      const SendLine& send, MessageSink& messages,
                                      const ShowStatus& status);
