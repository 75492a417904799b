/*
 * Turns a failed exchange record into one English line: the sent bytes in quotes through
 * VisibleBytes, the cause, and the remedy in brackets. A timeout names the answer timeout; any
 * other outcome gives an empty string.
 */
#include "exchange_failure_words.h"

#include "exchange_text.h"
#include "quorix_comm.h"

std::string ExchangeFailureWords(const ExchangeRecord& record)
{
    const std::string sent = "\"" + VisibleBytes(record.sent) + "\"";
    switch (record.outcome) {
    case ExchangeRecord::Outcome::TimedOut:
        return "no answer to " + sent + " within "
            + std::to_string(QuorixComm::AnswerTimeoutMilliseconds)
            + " ms, nothing more sent (check that the device is switched on and connected, "
              "then try again)";
    case ExchangeRecord::Outcome::DeviceGone:
        return "the device went away during " + sent
            + ", nothing more sent (plug it in again, then try again)";
    default:
        break;
    }
    return {};
}
