/*
 * Turns one port's run (its exchange records, verdict and any stop signal) into text or JSON for
 * standard output, and picks the overall exit code. PortReportText and PortReportJson share the
 * helpers in the anonymous namespace: outcomeName names each exchange, resultName and portResult
 * build the port's closing summary, and portStatus gives the short status word. A stop signal
 * recorded on the result takes precedence over the verdict in both the summary and the status. The
 * text form passes sent and answered bytes through VisibleBytes, while the JSON form passes them
 * through FromSystemText alone.
 */
#include "report_output.h"

#include "cli_text.h"
#include "exchange_text.h"
#include "stop_signals.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Gives the word used both in the text lines and in the JSON "outcome" field. The empty return
// after the switch covers a value outside the listed enumerators.
QString outcomeName(ExchangeRecord::Outcome outcome)
{
    switch (outcome) {
    case ExchangeRecord::Outcome::Answered:
        return QStringLiteral("answered");
    case ExchangeRecord::Outcome::TimedOut:
        return QStringLiteral("no answer");
    case ExchangeRecord::Outcome::DeviceGone:
        return QStringLiteral("device gone");
    case ExchangeRecord::Outcome::OpenFailed:
        return QStringLiteral("open failed");
    case ExchangeRecord::Outcome::ValuesRefused:
        return QStringLiteral("values refused");
    case ExchangeRecord::Outcome::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

// The plural follows the total, not the count: lineCount(1, 1) gives "1 of 1 line" and
// lineCount(2, 5) gives "2 of 5 lines".
QString lineCount(int refused, int of)
{
    return QStringLiteral("%1 of %2 %3").arg(refused).arg(of)
        .arg(of == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

// The port's summary, outcome first, with the lines the device refused whenever there were any.
QString resultName(const OperationOutcome& outcome)
{
    // Built before the switch because both the Refused branch and the stopped branch use it. The
    // total is the number of lines answered, not sent: 2 refused of 5 answered reads "refused 2 of
    // 5 lines".
    const QString refused = lineCount(outcome.refused, outcome.answered);
    switch (outcome.verdict) {
    case Verdict::Done:
        return QStringLiteral("done");
    case Verdict::Refused:
        return QStringLiteral("refused ") + refused;
    case Verdict::NotOpened:
        return QStringLiteral("port not opened");
    case Verdict::ValuesRefused:
        return QStringLiteral("values refused");
    case Verdict::NoAnswer:
    case Verdict::DeviceGone:
        break;
    }
    // NoAnswer and DeviceGone fall through to here and are named by VerdictName. A device lost
    // after 1 refused line of 3 answered reads "stopped: <name>; refused 1 of 3 lines before".
    QString text = QStringLiteral("stopped: ") + QLatin1String(VerdictName(outcome.verdict));
    if (outcome.refused > 0)
        text += QStringLiteral("; refused ") + refused + QStringLiteral(" before");
    return text;
}

// A port that a stop signal ended says so instead of the verdict on the lines it sent.
QString portResult(const PortReport& report)
{
    // Zero means no signal ended the port, so the verdict speaks.
    if (report.result.stopSignal == 0)
        return resultName(report.result.outcome);
    return QStringLiteral("stopped by ")
           + FromSystemText(StopSignals::name(report.result.stopSignal));
}

// The JSON status word. It follows the same rule as portResult, so a signal gives "stopped"
// whatever the verdict was.
QString portStatus(const PortReport& report)
{
    return report.result.stopSignal != 0 ? QStringLiteral("stopped")
                                  : QLatin1String(VerdictName(report.result.outcome.verdict));
}

QString exchangeLine(const PortReport& report, const ExchangeRecord& record)
{
    const QString port = FromSystemText(report.portName);
    // A port that never opened sent and received nothing, so its line carries the reason kept in
    // record.detail.
    if (record.outcome == ExchangeRecord::Outcome::OpenFailed)
        return QStringLiteral("%1: not opened: %2").arg(port, FromSystemText(record.detail));
    // The device's bytes never reach the terminal as they are: an escape sequence among them
    // would recolour or retitle it.
    const QString answer = record.outcome == ExchangeRecord::Outcome::Answered
                               ? QLatin1Char('"') + FromSystemText(VisibleBytes(record.answer))
                                     + QLatin1Char('"')
                               : outcomeName(record.outcome);
    return QStringLiteral("%1: %2 -> %3 (%4 ms)")
        .arg(port, FromSystemText(VisibleBytes(record.sent)), answer,
             QString::number(DurationMilliseconds(record), 'f', 1));
}

}  // namespace

// The exchange lines come first, then one closing line with the port, its device path and the
// result. A result without a device path says "no device".
QString PortReportText(const PortReport& report)
{
    QString text;
    for (const ExchangeRecord& record : report.result.records)
        text += exchangeLine(report, record) + QLatin1Char('\n');
    const QString device = report.result.devicePath.empty() ? QStringLiteral("no device")
                                                     : FromSystemText(report.result.devicePath);
    text += QStringLiteral("%1 (%2): %3\n")
                .arg(FromSystemText(report.portName), device, portResult(report));
    return text;
}

// The same facts as JSON. Each exchange carries both its outcome word and the verdict LineVerdict
// gives for that single line.
QJsonObject PortReportJson(const PortReport& report)
{
    QJsonArray exchanges;
    for (const ExchangeRecord& record : report.result.records) {
        QJsonObject entry{{QStringLiteral("outcome"), outcomeName(record.outcome)},
                          {QStringLiteral("status"),
                           QLatin1String(VerdictName(LineVerdict(record)))}};
        // An open failure gets "cause" in place of "sent", "answer" and "ms", just as the text
        // line shows the reason instead of an exchange.
        if (record.outcome == ExchangeRecord::Outcome::OpenFailed) {
            entry.insert(QStringLiteral("cause"), FromSystemText(record.detail));
        } else {
            entry.insert(QStringLiteral("sent"), FromSystemText(record.sent));
            entry.insert(QStringLiteral("answer"), FromSystemText(record.answer));
            entry.insert(QStringLiteral("ms"), DurationMilliseconds(record));
        }
        exchanges.append(entry);
    }
    QJsonArray messages;
    for (const UserMessage& message : report.messages)
        messages.append(QJsonObject{{QStringLiteral("title"), FromSystemText(message.title)},
                                    {QStringLiteral("text"), FromSystemText(message.text)}});
    // "device" is the path as stored, so it is an empty string where the text form writes "no
    // device".
    return {{QStringLiteral("port"), FromSystemText(report.portName)},
            {QStringLiteral("device"), FromSystemText(report.result.devicePath)},
            {QStringLiteral("result"), portResult(report)},
            {QStringLiteral("status"), portStatus(report)},
            {QStringLiteral("linesSent"), report.result.outcome.sent},
            {QStringLiteral("linesAnswered"), report.result.outcome.answered},
            {QStringLiteral("linesRefused"), report.result.outcome.refused},
            {QStringLiteral("exitCode"), int(report.exitCode)},
            {QStringLiteral("exchanges"), exchanges},
            {QStringLiteral("messages"), messages}};
}

// The highest number wins, so the numeric order of the exit codes ranks their severity. An empty
// list gives ExitCode(0).
ExitCode WorstExitCode(const std::vector<PortReport>& reports)
{
    int worst = 0;
    for (const PortReport& report : reports)
        worst = std::max(worst, int(report.exitCode));
    return ExitCode(worst);
}
