/*
 * Entry point of the command line: it readies the standard streams, parses the argument words,
 * answers --help and --version on its own, and otherwise hands the parsed request to the runner of
 * its command. A parse failure prints the error and a hint on standard error and ends with the
 * usage status. Every other path returns its status through WithReportStatus.
 */
#include "argument_bytes.h"
#include "cli_commands.h"
#include "cli_request.h"
#include "quorix_version.h"
#include "standard_output.h"
#include "standard_streams.h"
#include "store_commands.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Maps each command of the request to its runner and returns that runner's exit code unchanged.
ExitCode run(const CliRequest& request)
{
    switch (request.command) {
    case CliRequest::Command::Send:
        return RunSend(request);
    case CliRequest::Command::Offset:
        return RunOffset(request);
    case CliRequest::Command::RemoveErrors:
        return RunRemoveErrors(request);
    case CliRequest::Command::Check:
        return RunCheck(request);
    case CliRequest::Command::Ports:
        return RunPorts(request);
    case CliRequest::Command::Run:
        return RunProduction(request);
    case CliRequest::Command::History:
        return RunHistory(request);
    case CliRequest::Command::Records:
        return RunRecordsExport(request);
    case CliRequest::Command::RecordsStatus:
        return RunRecordsStatus(request);
    case CliRequest::Command::RecordsSync:
        return RunRecordsSync(request);
    case CliRequest::Command::RecordsYield:
        return RunRecordsYield(request);
    case CliRequest::Command::RecordsInitServer:
        return RunRecordsInitServer(request);
    }
    // Reached only when the command holds a value that none of the cases above names.
    return ExitCode::Usage;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Before the event loop's own descriptors are made, one of which could take a closed
    // stream's number.
    if (PrepareStandardStreams().outputClosed)
        MarkStandardOutputClosed();
    QCoreApplication application(argc, argv);
    // The words as the system gives them: a file name need not be valid text.
    const ParsedCommandLine parsed = ParseCliArguments(ArgumentWords(argc, argv));
    // --help is checked before --version, so a command line that carries both prints only the help
    // text.
    if (parsed.help) {
        WriteOut(CliHelpText().toLocal8Bit());
        return WithReportStatus(int(ExitCode::Success));
    }
    if (parsed.version) {
        WriteOut(QByteArray("quorix-cli ") + QuorixVersion + '\n');
        return WithReportStatus(int(ExitCode::Success));
    }
    // No request and no help or version means the parse failed; parsed.error holds the reason.
    if (!parsed.request) {
        std::fprintf(stderr, "quorix-cli: %s\nTry 'quorix-cli --help'.\n",
                     qPrintable(parsed.error));
        // Returned directly, without passing through WithReportStatus as the other paths do.
        return int(ExitCode::Usage);
    }
    return WithReportStatus(int(run(*parsed.request)));
}
