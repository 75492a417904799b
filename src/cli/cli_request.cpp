/*
 * Turns the program's arguments into one CliRequest, or into a usage error that names the first
 * problem found. Negative numbers after the command are held back from Qt's parser and put back
 * among the positional words afterwards. The first word picks the command, "records" may take a
 * second word for its action, and the words left are checked against the command's operand count.
 * Ports are normalised by portNamed before a fixed chain of checks runs, and the request is
 * returned only when every check passes. CliHelpText joins the usage text with the exit status
 * list.
 */
#include "cli_request.h"

#include "com_port.h"
#include "exit_codes.h"
#include "record_options.h"
#include "same_device.h"
#include "store_options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

#include <utility>

namespace {

// The option names listed here are the ones registered in ParseCliArguments and listed in
// takesValue, so a new option has to be added in all three places.
const char* const Usage =
    "Usage: quorix-cli COMMAND [options]\n"
    "Configures Quorix devices without a display.\n"
    "\n"
    "Commands:\n"
    "  send FILE --port P [--port P2 ...] [--with-offsets] [--record R [--unit LABEL]]\n"
    "      send the configuration file as the window's send button does, to every port\n"
    "      at once; --with-offsets also sends its receiver and transmitter offsets\n"
    "  run FILE --port P --record R [--with-offsets]\n"
    "      a production run: read one unit's label per line on standard input (a barcode\n"
    "      scanner ends each with Enter), send FILE to the device on P for each, append\n"
    "      its record and print a line per unit; end of input ends the run with a summary\n"
    "  offset receiver|transmitter VALUE --port P ...\n"
    "      set one offset (-127 to 127)\n"
    "  remove-errors --port P ...\n"
    "      remove the errors the device has stored\n"
    "  check FILE [--with-offsets]\n"
    "      read the file and print its values and the lines a send would produce;\n"
    "      name every value a send would refuse or that lies outside its range\n"
    "  ports\n"
    "      list COM1 to COM8, and higher COM names mapped to a device, with the devices\n"
    "      they stand for\n"
    "  history UNIT [--json]\n"
    "      every record of the unit, newest first, each with its lines: from the record\n"
    "      server when one is named, else from this bench's record store\n"
    "  records [--since DAY] [--bench NAME] [--outcome WORD] [--csv]\n"
    "      the records, newest first, as a table or as CSV\n"
    "  records status [--json]\n"
    "      how many records wait for the record server, the oldest, the last error\n"
    "  records sync\n"
    "      forward the waiting records to the record server now\n"
    "  records yield [--since DAY] [--bench NAME] [--json]\n"
    "      units done, refused and failed per day and bench\n"
    "  records init-server URL\n"
    "      make a PostgreSQL server the line's record server: its tables, and a role\n"
    "      bench that may add and read records but not change or delete them\n"
    "\n"
    "P is a COM name (COM1 to COM256, resolved as the window does) or a device path;\n"
    "a path without a leading / is taken in the working folder (./ttyUSB0, sims/a).\n"
    "FILE is a configuration file, or - for standard input.\n"
    "\n"
    "Options:\n"
    "  --port P        a port to use; give it once per device\n"
    "  --with-offsets  send (or show) the file's offsets as well\n"
    "  --record R      append a record per device to R: R.csv (one row per unit) or\n"
    "                  R.jsonl (one JSON object per line)\n"
    "  --unit LABEL    the unit's label in the record of a send\n"
    "  --records-server URL\n"
    "                  the line's record server, as postgresql://bench2@line-db/quorix\n"
    "                  (else QUORIX_RECORDS_SERVER, else [Records] Server in the settings\n"
    "                  file); no password in it: it comes from ~/.pgpass or PGPASSFILE\n"
    "  --since DAY     only records from this day (UTC, YYYY-MM-DD) on\n"
    "  --bench NAME    only the records of this bench\n"
    "  --outcome WORD  only records with this outcome: done, refused, \"no answer\",\n"
    "                  \"device gone\", \"not opened\" or \"stopped by SIGINT\"\n"
    "  --csv           print CSV instead of a table\n"
    "  --json          print one JSON document instead of lines\n"
    "  --log FILE      keep the communication log in FILE instead of the one the\n"
    "                  window keeps (a log that cannot be written only gives a warning)\n"
    "  -h, --help      show this help\n"
    "  -v, --version   show the version\n"
    "\n"
    "Results go to standard output, messages to standard error. Every exchange also\n"
    "goes to the communication log the window keeps, unless --log names another file.\n"
    "Every record of a unit (send --record, run) is also kept in this bench's record\n"
    "store, and forwarded from there to the record server when one is named; a store\n"
    "or server that fails never costs a unit, the record file or the status.\n";

// Only error is set, so request stays empty and help and version stay false; callers then treat
// the result as a usage error.
ParsedCommandLine usageError(const QString& text)
{
    ParsedCommandLine parsed;
    parsed.error = text;
    return parsed;
}

// Commands whose single operand is FILE; readOperands stores that word in request.file.
bool takesFile(CliRequest::Command command)
{
    return command == CliRequest::Command::Send || command == CliRequest::Command::Check
        || command == CliRequest::Command::Run;
}

// Commands that talk to a device: they require at least one --port, and they are the only commands
// that accept --port or --log.
bool needsPort(CliRequest::Command command)
{
    return command == CliRequest::Command::Send || command == CliRequest::Command::Offset
        || command == CliRequest::Command::RemoveErrors || command == CliRequest::Command::Run;
}

// Exact and case-sensitive: "Send" or "SEND" is an unknown command.
std::optional<CliRequest::Command> commandNamed(const QString& name)
{
    using C = CliRequest::Command;
    if (name == u"send")
        return C::Send;
    if (name == u"offset")
        return C::Offset;
    if (name == u"remove-errors")
        return C::RemoveErrors;
    if (name == u"check")
        return C::Check;
    if (name == u"ports")
        return C::Ports;
    if (name == u"run")
        return C::Run;
    if (name == u"history")
        return C::History;
    if (name == u"records")
        return C::Records;
    return std::nullopt;
}

// The word after "records" that names what it does; nothing when it is none of them.
std::optional<CliRequest::Command> recordsActionNamed(const QString& word)
{
    using C = CliRequest::Command;
    if (word == u"status")
        return C::RecordsStatus;
    if (word == u"sync")
        return C::RecordsSync;
    if (word == u"yield")
        return C::RecordsYield;
    if (word == u"init-server")
        return C::RecordsInitServer;
    return std::nullopt;
}

// For example, offset takes 2 (channel and value) and send takes 1. Ports, records and the records
// status, sync and yield actions take 0, so "records status extra" is refused.
qsizetype operandCount(CliRequest::Command command)
{
    using C = CliRequest::Command;
    if (takesFile(command) || command == C::History || command == C::RecordsInitServer)
        return 1;
    return command == C::Offset ? 2 : 0;
}

// The words after the command: FILE, or CHANNEL VALUE, or none.
QString readOperands(CliRequest& request, const QStringList& words)
{
    using C = CliRequest::Command;
    // The count is checked before any word is read, so the words[0] and words[1] reads below
    // always exist.
    if (words.size() != operandCount(request.command))
        return QStringLiteral("wrong number of arguments for this command");
    if (takesFile(request.command))
        request.file = words[0];
    // Operands are read after the options, so history's UNIT replaces any --unit value.
    if (request.command == C::History)
        request.unit = words[0];
    // Likewise this operand replaces any --records-server value.
    if (request.command == C::RecordsInitServer)
        request.recordsServer = words[0];
    if (request.command == C::Offset) {
        if (words[0] != u"receiver" && words[0] != u"transmitter")
            return QStringLiteral("offset takes receiver or transmitter, not \"%1\"").arg(words[0]);
        // The value text is only stored here; no range check happens in this file.
        request.offsetChannel = words[0] == u"receiver" ? 1 : 2;
        request.offsetText = words[1];
    }
    return {};
}

// "com2" -> "COM2"; a device path as it is, a relative one made whole from the working folder
// (reports, the log and records then name the device wherever they are read); empty for
// anything else.
QString portNamed(const QString& text)
{
    // For example, "com2" becomes "COM2", and "./ttyUSB0" becomes the working folder's path joined
    // with ttyUSB0. Text that ComPort does not take gives an empty string, which the caller
    // refuses.
    const ComPort port = ComPort::fromText(text.toStdString())
                             .anchoredAt(QDir::currentPath().toStdString());
    return port.valid() ? QString::fromStdString(port.text()) : QString();
}

// A bare word like "ttyUSB0" is refused (it may be a mistyped COM name, and a file of that
// name in whatever folder the shell is in would get the commands); the fix says how to write it.
QString refusedPort(const QString& text)
{
    QString error = QStringLiteral("--port takes COM1 to COM256 or a device path, not \"%1\"")
                        .arg(text);
    // The hint is added only to a plain word: "ttyUSB0" gets it, while "COM300", "-x" and anything
    // with a backslash do not.
    const bool bareName = !text.isEmpty() && !text.startsWith(u'-') && !text.contains(u'\\')
                          && !text.startsWith(QLatin1String("com"), Qt::CaseInsensitive);
    if (bareName)
        error += QStringLiteral(" (a device path has a slash: ./%1 in this folder, or /dev/%1)")
                     .arg(text);
    return error;
}

// Qt's parser takes "-5" for an option. After the command a negative number is a value
// ("offset transmitter -5"): it is kept from the parser, with the place among the words it
// goes back to. Before the command it stays an option, and an unknown one.
struct SplitArguments {
    // Every argument except the negative numbers held back, in its original order, program name
    // first.
    QStringList forParser;
    // Each place is the index the number had among the positional words, command included, so
    // inserting at it restores the original order.
    QList<std::pair<qsizetype, QString>> numbers;  // place among the words, number
};

bool takesValue(const QString& option)
{
    // The options that consume the next argument; that argument is a value, not a positional word.
    // This list must match the value options registered in ParseCliArguments.
    static const QStringList options{"--port",           "--record", "--unit",   "--log",
                                     "--records-server", "--since",  "--bench",  "--outcome"};
    return options.contains(option);
}

SplitArguments splitNegativeNumbers(const QStringList& arguments)
{
    // Only a whole argument of digits after one minus sign counts: "-5" does, while "-5.0" and
    // "-5x" stay options.
    static const QRegularExpression negative(QStringLiteral("^-\\d+$"));
    SplitArguments split;
    // Counts positional words seen so far, held-back numbers included, so its value is the place
    // for the next number.
    qsizetype words = 0;
    bool valueNext = false;
    // Set after "--"; from then on the parser itself keeps negative numbers as positional words.
    bool onlyWords = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Reads whether this argument is the value of the option before it, and clears the flag
        // for the next argument in the same step.
        const bool isValue = std::exchange(valueNext, false);
        // For example, with program, "offset", "transmitter", "-5", "--port", "COM1": "offset" and
        // "transmitter" make words 2, so "-5" is held back as place 2. The parser sees the other
        // five arguments, and the later insert gives offset, transmitter, -5. A "-5" before the
        // command has words 0 and goes to the parser.
        if (i > 0 && words > 0 && !isValue && !onlyWords && argument.contains(negative)) {
            split.numbers.append({words++, argument});
            continue;
        }
        split.forParser << argument;
        // The program name and an option's value are not positional words, so they do not move the
        // count.
        if (i == 0 || isValue)
            continue;
        // A lone "-" (standard input as FILE) counts as a word even though it starts with a minus.
        if (onlyWords || argument == u"-" || !argument.startsWith(u'-'))
            ++words;
        else if (argument == u"--")
            onlyWords = true;
        else
            valueNext = takesValue(argument);
    }
    return split;
}

}  // namespace

QString CliHelpText()
{
    return QString::fromLatin1(Usage) + QString::fromStdString(ExitStatusList(CliExitStatuses))
           + QStringLiteral("  With several ports the highest status of any port.\n");
}

ParsedCommandLine ParseCliArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Options may follow the command and its operands, as in "send FILE --port P".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    const QCommandLineOption port(QStringLiteral("port"), {}, QStringLiteral("P"));
    const QCommandLineOption withOffsets(QStringLiteral("with-offsets"), {});
    const QCommandLineOption json(QStringLiteral("json"), {});
    const QCommandLineOption record(QStringLiteral("record"), {}, QStringLiteral("R"));
    const QCommandLineOption unit(QStringLiteral("unit"), {}, QStringLiteral("LABEL"));
    const QCommandLineOption log(QStringLiteral("log"), {}, QStringLiteral("FILE"));
    const QCommandLineOption server(QStringLiteral("records-server"), {}, QStringLiteral("URL"));
    const QCommandLineOption since(QStringLiteral("since"), {}, QStringLiteral("DAY"));
    const QCommandLineOption bench(QStringLiteral("bench"), {}, QStringLiteral("NAME"));
    const QCommandLineOption outcome(QStringLiteral("outcome"), {}, QStringLiteral("WORD"));
    const QCommandLineOption csv(QStringLiteral("csv"), {});
    parser.addOptions({help, version, port, withOffsets, json, record, unit, log, server, since,
                       bench, outcome, csv});
    const SplitArguments split = splitNegativeNumbers(arguments);
    // Fails on unknown options or on a value option given without its value.
    if (!parser.parse(split.forParser))
        return usageError(parser.errorText());

    ParsedCommandLine parsed;
    parsed.help = parser.isSet(help);
    parsed.version = parser.isSet(version);
    // Help and version take precedence, so "--help" alone or with a wrong command still succeeds.
    if (parsed.help || parsed.version)
        return parsed;
    QStringList words = parser.positionalArguments();
    // The places are ascending, and each one counts the earlier numbers, so inserting in this
    // order rebuilds the original word order.
    for (const auto& [place, number] : split.numbers)
        words.insert(place, number);
    if (words.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString commandWord = words.takeFirst();
    const std::optional<CliRequest::Command> command = commandNamed(commandWord);
    if (!command)
        return usageError(QStringLiteral("unknown command \"%1\"").arg(commandWord));

    CliRequest request;
    request.command = *command;
    // A bare "records" stays the listing command; any second word must name an action, so a filter
    // given as a word is refused here.
    if (request.command == CliRequest::Command::Records && !words.isEmpty()) {
        const std::optional<CliRequest::Command> action = recordsActionNamed(words[0]);
        if (!action)
            return usageError(
                QStringLiteral("records takes status, sync, yield or init-server, not \"%1\"")
                    .arg(words[0]));
        request.command = *action;
        words.removeFirst();
    }
    // The first port that does not normalise aborts the whole parse with a hint.
    for (const QString& text : parser.values(port)) {
        const QString name = portNamed(text);
        if (name.isEmpty())
            return usageError(refusedPort(text));
        request.ports << name;
    }
    request.withOffsets = parser.isSet(withOffsets);
    request.json = parser.isSet(json);
    request.record = parser.value(record);
    request.unit = parser.value(unit);
    request.logFile = parser.value(log);
    request.recordsServer = parser.value(server);
    request.bench = parser.value(bench);
    request.outcome = parser.value(outcome);
    request.csv = parser.isSet(csv);
    // "--log=" with an empty value is refused here rather than quietly falling back to the
    // window's log.
    if (parser.isSet(log) && request.logFile.isEmpty())
        return usageError(QStringLiteral("--log takes a file name"));
    const QString operandError = readOperands(request, words);
    if (!operandError.isEmpty())
        return usageError(operandError);
    // The following checks run in a fixed order, and only the first failure is reported.
    if (needsPort(request.command) && request.ports.isEmpty())
        return usageError(QStringLiteral("this command needs --port"));
    if (!needsPort(request.command) && !request.ports.isEmpty())
        return usageError(QStringLiteral("this command takes no --port"));
    if (!needsPort(request.command) && parser.isSet(log))
        return usageError(QStringLiteral("this command takes no --log"));
    // Runs on the normalised names, so "com1" and "COM1" count as the same port; removeDuplicates
    // returns how many entries it dropped.
    if (request.ports.removeDuplicates() > 0)
        return usageError(QStringLiteral("a port is named twice"));
    // Is told whether --record and --unit were given at all, since an empty value can be given
    // explicitly.
    const QString recordError = RecordOptionsError(request, parser.isSet(record),
                                                   parser.isSet(unit));
    if (!recordError.isEmpty())
        return usageError(recordError);
    // Values such as --since are passed as raw text for ReadStoreOptions to check and store in the
    // request.
    const StoreOptionsGiven storeOptions{parser.isSet(server), parser.isSet(since),
                                         parser.isSet(bench),  parser.isSet(outcome),
                                         parser.isSet(withOffsets), parser.value(since)};
    const QString storeError = ReadStoreOptions(request, storeOptions);
    if (!storeError.isEmpty())
        return usageError(storeError);
    // A last check across the port names, which are already distinct; any text it returns becomes
    // the usage error.
    const QString sameDevice = SameDeviceNamedTwice(request.ports);
    if (!sameDevice.isEmpty())
        return usageError(sameDevice);
    // The request is set only here, after every check has passed.
    parsed.request = request;
    return parsed;
}
