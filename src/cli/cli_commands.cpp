/*
 * Carries out the send, production, offset, remove-errors and check commands of quorix-cli. A
 * command that uses a file first runs prepare, which reads it, turns down a damaged or invalid one
 * and builds the lines a send gives; a refusal ends the command before any port is opened. The job
 * then goes to runAndReport, or to RunUnits for production, which runs it on the named ports while
 * stop signals are caught, appends records when --record names a file, and prints a text or JSON
 * report. Each command returns the exit code the program ends with.
 */
#include "cli_commands.h"

#include "cli_log.h"
#include "cli_text.h"
#include "com_port.h"
#include "com_port_map.h"
#include "command_set.h"
#include "file_check.h"
#include "file_operand.h"
#include "opened_values.h"
#include "port_run.h"
#include "report_output.h"
#include "serial_ports.h"
#include "chosen_server.h"
#include "standard_output.h"
#include "station_context.h"
#include "stop_signals.h"
#include "unit_run.h"
#include "value_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Messages before any port is opened: printed at once, the last one kept for --json.
class EarlyMessages : public MessageSink {
public:
    explicit EarlyMessages(bool printing = true) : print(printing) {}
    MessageAnswer show(const UserMessage& message) override
    {
        if (print)
            PrintPortMessage({}, message);
        last = message;
        // Any yes/no question asked this early is answered No and every other message Ok, so
        // nothing goes ahead on a confirmation nobody saw.
        return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
    std::optional<UserMessage> last;

private:
    bool print;
};

void printOut(const QString& text)
{
    WriteOut(text.toLocal8Bit());
}

void printJson(const QJsonObject& object)
{
    printOut(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

std::string withoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// A file read as File > Open reads it into a program just started, and the lines a send of it
// gives.
struct Prepared {
    OpenedFile file;
    TransferValues values;
    std::vector<std::string> lines;
    std::optional<UserMessage> refusal;
};

Prepared prepare(const CliRequest& request, EarlyMessages& messages, QByteArray* bytes = nullptr)
{
    Prepared prepared;
    // bytes, when not null, goes to ReadFileOperand; RunSend and RunProduction later hand it to
    // StationContext for the records.
    prepared.file = ReadFileOperand(request.file, bytes);
    if (prepared.file.refusal) {
        messages.show(*prepared.file.refusal);
        prepared.refusal = prepared.file.refusal;
        return prepared;
    }
    prepared.values = OpenedValues(prepared.file.record);
    // A file cut short or damaged gives zeros where its values were: never send those.
    const std::vector<std::string> unread = UnreadKeyFindings(prepared.file);
    if (!unread.empty()) {
        UserMessage refusal{MessageIcon::Error, MessageButtons::Ok, "Quorix Error", {}};
        for (const std::string& finding : unread) {
            messages.show({MessageIcon::Error, MessageButtons::Ok, "Quorix Error", finding});
            // Each unread-key finding is shown on its own and also joined with CRLF into one
            // refusal text, the one --json prints.
            refusal.text += (refusal.text.empty() ? "" : "\r\n") + finding;
        }
        prepared.refusal = refusal;
        return prepared;
    }
    if (!TransferValuesPass(prepared.values, messages)) {
        // The refusal is the last message the check showed, which is what --json reports.
        prepared.refusal = messages.last;
        return prepared;
    }
    prepared.lines = TransferLines(prepared.values);
    if (request.withOffsets) {
        // When the request asks for offsets, their commands follow the configuration lines, so
        // check and the records list them too; sendJob sends them as separate job lines.
        prepared.lines.push_back(ReceiverOffsetCommand(prepared.file.record.receiverOffset));
        prepared.lines.push_back(TransmitterOffsetCommand(prepared.file.record.transmitterOffset));
    }
    return prepared;
}

std::vector<std::string> portNames(const CliRequest& request)
{
    std::vector<std::string> names;
    for (const QString& port : request.ports)
        names.push_back(port.toStdString());
    return names;
}

// Runs the job and prints one report per port, after appending their records when asked to. A
// stop signal during the run ends it at the next line (RunOnPorts); what was done is still
// recorded and printed, and the status tells the signal.
ExitCode runAndReport(const CliRequest& request, const DeviceJob& job, QJsonObject json,
                      const Recording* recording = nullptr)
{
    // Held for the whole run; the signals act as before again only after the reports are built and
    // printed.
    const StopSignals stopSignals;
    const auto started = std::chrono::system_clock::now();
    CliLog log(request.logFile);
    const std::vector<PortReport> reports = RunOnPorts(portNames(request), job, log.observer());
    const int stop = StopSignals::received();
    // A signal outranks the ports' results: SIGINT, number 2, gives InterruptedExitBase + 2
    // whatever the ports reported.
    ExitCode code = stop ? ExitCode(InterruptedExitBase + stop) : WorstExitCode(reports);
    if (recording)
        code = std::max(code, WriteRecords(*recording, reports, request.unit, started));
    // Text mode tells of the stop only on standard error; JSON also carries it as stoppedBy.
    if (stop) {
        std::fprintf(stderr, "quorix-cli: stopped by %s\n", StopSignals::name(stop).c_str());
        json.insert(QStringLiteral("stoppedBy"), FromSystemText(StopSignals::name(stop)));
    }
    if (!request.json) {
        for (const PortReport& report : reports)
            printOut(PortReportText(report));
        return code;
    }
    QJsonArray ports;
    for (const PortReport& report : reports)
        ports.append(PortReportJson(report));
    // json is taken by value, so these inserts never reach the caller's object.
    json.insert(QStringLiteral("ports"), ports);
    json.insert(QStringLiteral("exitCode"), int(code));
    printJson(json);
    return code;
}

// What a send of the file gives every device: the configuration, then the offsets if asked.
DeviceJob sendJob(const CliRequest& request, const Prepared& prepared)
{
    DeviceJob job;
    job.configuration = prepared.values;
    // The adapter is identified only when --record names a file, as only the records use it.
    job.identifyAdapter = !request.record.isEmpty();  // for the records
    if (request.withOffsets) {
        // Offsets go as plain lines after the configuration, not inside it.
        job.lines = {ReceiverOffsetCommand(prepared.file.record.receiverOffset),
                     TransmitterOffsetCommand(prepared.file.record.transmitterOffset)};
    }
    return job;
}

// The lines the configuration sends, as the record store keeps them.
QStringList valuesOf(const Prepared& prepared)
{
    QStringList values;
    for (const std::string& line : prepared.lines)
        values << FromSystemText(withoutLineEnd(line));
    return values;
}

Recording recordingOf(const CliRequest& request, const Prepared& prepared,
                      const QByteArray& bytes)
{
    // The format is taken from the --record value; the store is left null here and set by the
    // caller once its UnitStore exists.
    return {RecordFile(request.record, *RecordFile::formatOf(request.record),
                       "; give --record a new file"),
            StationContext(FromSystemText(prepared.file.name), bytes), nullptr};
}

ExitCode refused(const CliRequest& request, QJsonObject json, const UserMessage& message)
{
    // In text mode nothing is printed here, as the reason was already shown when it was found; the
    // JSON report keeps its usual shape, with an empty ports list.
    if (request.json) {
        json.insert(QStringLiteral("refusal"), FromSystemText(message.text));
        json.insert(QStringLiteral("ports"), QJsonArray());
        json.insert(QStringLiteral("exitCode"), int(ExitCode::Refused));
        printJson(json);
    }
    return ExitCode::Refused;
}

QJsonObject valuesJson(const Prepared& prepared)
{
    const TransferValues& values = prepared.values;
    const ConfigRecord& record = prepared.file.record;
    // Thresholds and cycle stay as the text the file gives; the offsets become JSON numbers.
    return {{QStringLiteral("threshold1Upper"), FromSystemText(values.thresholdText[Comparator1Upper])},
            {QStringLiteral("threshold1Lower"), FromSystemText(values.thresholdText[Comparator1Lower])},
            {QStringLiteral("threshold2Upper"), FromSystemText(values.thresholdText[Comparator2Upper])},
            {QStringLiteral("threshold2Lower"), FromSystemText(values.thresholdText[Comparator2Lower])},
            {QStringLiteral("errorEnabled"), values.errorEnabled},
            {QStringLiteral("errorMemory"), values.errorMemory},
            {QStringLiteral("cycle"), FromSystemText(values.cycleText)},
            {QStringLiteral("receiverOffset"), int(record.receiverOffset)},
            {QStringLiteral("transmitterOffset"), int(record.transmitterOffset)}};
}

QString valuesText(const Prepared& prepared)
{
    const QJsonObject values = valuesJson(prepared);
    QString text =
        QStringLiteral("file: %1\n").arg(TerminalText(FromSystemText(prepared.file.name)));
    // A fixed order, since a QJsonObject keeps its keys sorted and would list them alphabetically.
    const char* const order[] = {"threshold1Upper", "threshold1Lower", "threshold2Upper",
                                 "threshold2Lower", "errorEnabled",    "errorMemory",
                                 "cycle",           "receiverOffset",  "transmitterOffset"};
    for (const char* key : order) {
        const QJsonValue value = values.value(QLatin1String(key));
        // Booleans print as 1 or 0 and numbers as whole numbers, so errorEnabled true shows as
        // "errorEnabled: 1".
        const QString shown = value.isBool()     ? QString::number(value.toBool() ? 1 : 0)
                              : value.isDouble() ? QString::number(value.toInt())
                                                 : value.toString();
        text += QStringLiteral("%1: %2\n").arg(QLatin1String(key), shown);
    }
    return text;
}

// "-127".."127", nothing else.
std::optional<int> offsetValue(const QString& text)
{
    const std::string digits = text.toStdString();
    int value = 0;
    // from_chars takes no leading plus, so it is skipped: "+5" gives 5.
    const char* begin = digits.data() + (digits.starts_with('+') ? 1 : 0);
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Turns down empty text or a lone "+" (begin == end), trailing characters as in "12a" (ptr !=
    // end), and values out of range such as "128".
    if (ec != std::errc() || ptr != end || begin == end || value < -127 || value > 127)
        return std::nullopt;
    return value;
}

}  // namespace

ExitCode RunSend(const CliRequest& request)
{
    EarlyMessages messages;
    QByteArray bytes;
    const Prepared prepared = prepare(request, messages, &bytes);
    QJsonObject json{{QStringLiteral("command"), QStringLiteral("send")},
                     {QStringLiteral("file"), FromSystemText(prepared.file.name)}};
    if (prepared.refusal)
        return refused(request, json, *prepared.refusal);
    // Without --record no server is chosen and nothing is stored.
    if (request.record.isEmpty())
        return runAndReport(request, sendJob(request, prepared), json);
    const ServerChoice server = ChooseServer(request.recordsServer);
    // A refused server URL is a usage error, reported before any port is touched.
    if (!ServerUsable(server))
        return ExitCode::Usage;
    Recording recording = recordingOf(request, prepared, bytes);
    if (!RecordFileUsable(recording.file))
        return ExitCode::RecordLost;  // before any device is touched
    // The store outlives the run, and finish is called only after every report is printed.
    UnitStore store(valuesOf(prepared), server.address);
    recording.store = &store;
    const ExitCode code = runAndReport(request, sendJob(request, prepared), json, &recording);
    store.finish();
    return code;
}

ExitCode RunProduction(const CliRequest& request)
{
    EarlyMessages messages;
    QByteArray bytes;
    const Prepared prepared = prepare(request, messages, &bytes);
    // Unlike send, a refusal here prints no JSON; prepare has already shown the reason.
    if (prepared.refusal)
        return ExitCode::Refused;
    const ServerChoice server = ChooseServer(request.recordsServer);
    if (!ServerUsable(server))
        return ExitCode::Usage;
    Recording recording = recordingOf(request, prepared, bytes);
    if (!RecordFileUsable(recording.file))
        return ExitCode::RecordLost;
    UnitStore store(valuesOf(prepared), server.address);
    recording.store = &store;
    // RunUnits takes over running and reporting, with the record file already checked.
    const ExitCode code = RunUnits(request, sendJob(request, prepared), recording);
    store.finish();
    return code;
}

ExitCode RunOffset(const CliRequest& request)
{
    QJsonObject json{{QStringLiteral("command"), QStringLiteral("offset")}};
    const std::optional<int> value = offsetValue(request.offsetText);
    // A bad offset is refused before any port is opened, with the message shown and, under --json,
    // the refusal report.
    if (!value) {
        EarlyMessages messages;
        messages.show({MessageIcon::Error, MessageButtons::Ok, "Quorix Error",
                       "The offset has to be a whole number from -127 to 127, not \""
                           + request.offsetText.toStdString() + "\"."});
        return refused(request, json, *messages.last);
    }
    DeviceJob job;
    // Channel 1 is the receiver; any other value sends the transmitter command.
    job.lines = {request.offsetChannel == 1 ? ReceiverOffsetCommand(*value)
                                            : TransmitterOffsetCommand(*value)};
    return runAndReport(request, job, json);
}

ExitCode RunRemoveErrors(const CliRequest& request)
{
    DeviceJob job;
    job.lines = {RemoveErrorsCommand()};
    return runAndReport(request, job, {{QStringLiteral("command"), QStringLiteral("remove-errors")}});
}

ExitCode RunCheck(const CliRequest& request)
{
    EarlyMessages quiet(false);  // check words every finding itself, the first one too
    const Prepared prepared = prepare(request, quiet);
    std::vector<std::string> findings;
    // A file that could not be read is printed once here; otherwise FileFindings supplies the
    // findings printed below.
    if (prepared.file.refusal)
        PrintPortMessage({}, *prepared.file.refusal);
    else
        findings = FileFindings(prepared.file, prepared.values);
    for (const std::string& finding : findings)
        PrintPortMessage({}, {MessageIcon::Error, MessageButtons::Ok, "Quorix Error", finding});
    // Failing covers a refusal from any step of prepare as well as any finding.
    const bool failed = prepared.refusal || !findings.empty();
    if (request.json) {
        QJsonObject json{{QStringLiteral("command"), QStringLiteral("check")},
                         {QStringLiteral("file"), FromSystemText(prepared.file.name)}};
        QJsonArray lines;
        // A failed check lists no lines, since none would be sent.
        for (const std::string& line : failed ? std::vector<std::string>() : prepared.lines)
            lines.append(FromSystemText(withoutLineEnd(line)));
        QJsonArray found;
        for (const std::string& finding : findings)
            found.append(FromSystemText(finding));
        // Values are left out only when the file itself was refused, as then none were read.
        if (!prepared.file.refusal)
            json.insert(QStringLiteral("values"), valuesJson(prepared));
        json.insert(QStringLiteral("lines"), lines);
        json.insert(QStringLiteral("findings"), found);
        if (prepared.refusal)
            json.insert(QStringLiteral("refusal"), FromSystemText(prepared.refusal->text));
        json.insert(QStringLiteral("exitCode"),
                    int(failed ? ExitCode::Refused : ExitCode::Success));
        printJson(json);
    } else if (!prepared.file.refusal) {
        QString text = valuesText(prepared);
        // Lines are listed only for a file that passes.
        if (!failed) {
            text += QStringLiteral("lines:\n");
            for (const std::string& line : prepared.lines)
                text += FromSystemText(withoutLineEnd(line)) + QLatin1Char('\n');
        }
        printOut(text);
    }
    return failed ? ExitCode::Refused : ExitCode::Success;
}
