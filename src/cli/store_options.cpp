/*
 * Checks the store options against the command given and fills request.since. ReadStoreOptions
 * returns the first error message, or an empty string when every option is accepted. The checks
 * run in a fixed order: the server option, then the rules for store commands, then the filters,
 * then the day. A request with several faults therefore reports the first one in that order.
 */
#include "store_options.h"

#include "server_address.h"

#include <QRegularExpression>

namespace {

using C = CliRequest::Command;

// These are the commands that read or set up the record store. Send and Run also accept
// --records-server without being in this list.
bool isStoreCommand(C command)
{
    return command == C::History || command == C::Records || command == C::RecordsStatus
           || command == C::RecordsSync || command == C::RecordsYield
           || command == C::RecordsInitServer;
}

QString serverError(const CliRequest& request, bool given)
{
    // For init-server the URL is the command's operand, held in recordsServer. The option itself
    // is refused, and the operand is checked here.
    if (request.command == C::RecordsInitServer) {
        if (given)
            return QStringLiteral("records init-server takes the server's URL as its operand, "
                                  "not --records-server");
        QString error;
        if (!ParseServerUrl(request.recordsServer, error))
            return QStringLiteral("records init-server: ") + error;
        return {};
    }
    if (!given)
        return {};
    if (!isStoreCommand(request.command) && request.command != C::Send
        && request.command != C::Run)
        return QStringLiteral("only send, run, history and records take --records-server");
    // For send, --records-server needs --record, since there is nothing to forward otherwise. No
    // such check is made here for run.
    if (request.command == C::Send && request.record.isEmpty())
        return QStringLiteral("--records-server forwards the units' records: it needs --record");
    QString error;
    if (!ParseServerUrl(request.recordsServer, error))
        return QStringLiteral("--records-server: ") + error;
    return {};
}

QString filterError(const CliRequest& request, const StoreOptionsGiven& given)
{
    // --since and --bench filter both listings, while --outcome and --csv apply only to the record
    // list.
    const bool lists = request.command == C::Records || request.command == C::RecordsYield;
    if ((given.since || given.bench) && !lists)
        return QStringLiteral("only records and records yield take --since and --bench");
    if ((given.outcome || request.csv) && request.command != C::Records)
        return QStringLiteral("only records takes --outcome and --csv");
    if (given.bench && request.bench.isEmpty())
        return QStringLiteral("--bench takes a bench's name");
    if (given.outcome && !KnownOutcome(request.outcome))
        return QStringLiteral("--outcome takes done, refused, \"no answer\", \"device gone\", "
                              "\"not opened\" or \"stopped by SIGINT\" (SIGTERM, SIGHUP), "
                              "not \"%1\"")
            .arg(request.outcome);
    return {};
}

// YYYY-MM-DD and nothing else, a day that exists.
std::optional<QDate> dayOf(const QString& text)
{
    // The pattern demands exactly four, two and two digits. QDate then refuses a day that does not
    // exist, such as a 31st in a 30-day month, which the pattern alone would let through.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDate day = QDate::fromString(text, Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

QString commandError(const CliRequest& request, const StoreOptionsGiven& given)
{
    if (given.withOffsets)
        return QStringLiteral("this command takes no --with-offsets");
    // The export, sync and init-server print no JSON form, so --json is refused for them; history,
    // yield and status accept it.
    if (request.json && (request.command == C::Records || request.command == C::RecordsSync
                         || request.command == C::RecordsInitServer))
        return QStringLiteral("this command takes no --json");
    if (request.command == C::History && request.unit.isEmpty())
        return QStringLiteral("history takes a unit's label, not an empty word");
    return {};
}

}  // namespace

// An exact, case-sensitive match against the words --outcome accepts, the same list its error
// message gives.
bool KnownOutcome(const QString& word)
{
    static const QStringList outcomes{"done",       "refused",           "no answer",
                                      "device gone", "not opened",       "stopped by SIGINT",
                                      "stopped by SIGTERM", "stopped by SIGHUP"};
    return outcomes.contains(word);
}

QString ReadStoreOptions(CliRequest& request, const StoreOptionsGiven& given)
{
    const QString server = serverError(request, given.server);
    if (!server.isEmpty())
        return server;
    if (isStoreCommand(request.command)) {
        const QString error = commandError(request, given);
        if (!error.isEmpty())
            return error;
    }
    const QString filter = filterError(request, given);
    if (!filter.isEmpty())
        return filter;
    // since is set only when the option was given. A malformed or non-existent day leaves
    // request.since empty and returns an error that quotes the text given.
    if (given.since) {
        request.since = dayOf(given.sinceText);
        if (!request.since)
            return QStringLiteral("--since takes a day as YYYY-MM-DD, not \"%1\"")
                .arg(given.sinceText);
    }
    return {};
}
