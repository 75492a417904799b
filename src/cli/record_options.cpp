/*
 * Checks that the request's record options and run's constraints go together, returning the first
 * problem found as a message and an empty string when none.
 */
#include "record_options.h"

#include "record_file.h"

namespace {

// Checks run's constraints in a fixed order, and the first that fails is the only one reported.
QString runError(const CliRequest& request, bool recordGiven, bool unitGiven)
{
    if (!recordGiven)
        return QStringLiteral("run needs --record");
    if (unitGiven)
        return QStringLiteral("run reads the units' labels on standard input; it takes no --unit");
    if (request.file == u"-")
        return QStringLiteral("run reads the units' labels on standard input; FILE cannot be -");
    if (request.ports.size() > 1)
        return QStringLiteral("run configures one unit at a time: give one --port");
    if (request.json)
        return QStringLiteral("run takes no --json; its records hold the facts");
    return {};
}

}  // namespace

QString RecordOptionsError(const CliRequest& request, bool recordGiven, bool unitGiven)
{
    using C = CliRequest::Command;
    // --record and --unit outside send and run are refused before any other check.
    if (request.command != C::Send && request.command != C::Run && (recordGiven || unitGiven))
        return QStringLiteral("only send and run take --record and --unit");
    if (request.command == C::Run) {
        const QString error = runError(request, recordGiven, unitGiven);
        if (!error.isEmpty())
            return error;
    }
    // Checked after run's own needs, so for run a missing --record is reported by runError
    // instead.
    if (unitGiven && !recordGiven)
        return QStringLiteral("--unit names the unit in a record: it needs --record");
    // formatOf decides by extension; for example "out.txt" is refused and quoted in the message.
    if (recordGiven && !RecordFile::formatOf(request.record))
        return QStringLiteral("--record takes a file ending in .csv or .jsonl, not \"%1\"")
            .arg(request.record);
    return {};
}
