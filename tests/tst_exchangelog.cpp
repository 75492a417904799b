/*
 * Checks the records that serial exchanges leave in the exchange log, and the summaries drawn from
 * them, against a simulated device whose answers each test sets. SimulatedPorts supplies the port,
 * the simulator and a message recorder. An OperationRecords made on the port's exchange log
 * gathers the records of one operation, which TransferResult, RemoveErrorsResult or
 * ConcludeOperation then turn into words. The cases cover a whole configuration transfer and its
 * failures, ports that do not open, records made by other handlers while a command waits, and the
 * conclusion lines told to log observers.
 */
#include "exchange_text.h"
#include "open_failure_words.h"
#include "operation_conclusion.h"
#include "operation_records.h"
#include "operation_result.h"
#include "simulated_ports.h"
#include "start_configuration.h"
#include "transfer.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(SimOptions)
Q_DECLARE_METATYPE(TransferValues)

namespace {

// The refusal text for an out-of-range upper threshold of comparator 1, ending in two CRLFs. It is
// the detail of the one record when such a value stops a transfer.
const QString RangeUpper1 = QStringLiteral(
    "The upper threshold of comparator 1. has to be between -100.0 and 100.0.\r\n\r\n");

// The start values with only the cycle text changed; withUpper1 likewise changes only comparator
// 1's upper threshold.
TransferValues withCycle(const std::string& cycle)
{
    TransferValues values = StartPages;
    values.cycleText = cycle;
    return values;
}

TransferValues withUpper1(const std::string& text)
{
    TransferValues values = StartPages;
    values.thresholdText[0] = text;
    return values;
}

QString outcomeName(ExchangeRecord::Outcome outcome)
{
    using Outcome = ExchangeRecord::Outcome;
    switch (outcome) {
    case Outcome::Answered: return QStringLiteral("answered");
    case Outcome::TimedOut: return QStringLiteral("timed out");
    case Outcome::DeviceGone: return QStringLiteral("gone");
    case Outcome::OpenFailed: return QStringLiteral("open failed");
    case Outcome::ValuesRefused: return QStringLiteral("refused");
    case Outcome::Cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

// One record in a few words: how it ended, the line sent and the answer.
QString brief(const ExchangeRecord& record)
{
    QString text = outcomeName(record.outcome);
    if (!record.sent.empty())
        text += u' ' + QString::fromStdString(record.sent);
    if (!record.answer.empty())
        text += QStringLiteral(" -> ") + QString::fromStdString(record.answer);
    if (!record.detail.empty())
        text += QStringLiteral(": ") + QString::fromStdString(record.detail);
    return text;
}

// The records expected when every line is answered "OK", one per line, in order.
QStringList answeredOk(const QStringList& lines)
{
    QStringList records;
    for (const QString& line : lines)
        records << QStringLiteral("answered %1 -> OK").arg(line);
    return records;
}

// Trimmed of surrounding whitespace, since a record's sent text holds the line without its ending,
// as the "rf" record in recordsOfOthersNotCounted shows.
const QStringList startLines = [] {
    QStringList lines;
    for (const std::string& line : StartLines)
        lines << QString::fromStdString(line).trimmed();
    return lines;
}();

}  // namespace

class TestExchangeLog : public QObject {
    Q_OBJECT

private slots:
    void transferRecords_data();
    void transferRecords();
    void openFailure_data();
    void openFailure();
    void recordsOfOthersNotCounted_data();
    void recordsOfOthersNotCounted();
    void conclusionWords_data();
    void conclusionWords();
};

void TestExchangeLog::transferRecords_data()
{
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<TransferValues>("values");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("detail");  // a pattern
    QTest::addColumn<bool>("failed");

    // Every line gets the same ERR answer, so all seven are recorded as answered yet refused.
    SimOptions err;
    err.fixedAnswer = "ERR bad argument";
    QStringList errRecords;
    for (const QString& line : startLines)
        errRecords << QStringLiteral("answered %1 -> ERR bad argument").arg(line);
    SimOptions silent;
    silent.silentFromLine = 3;
    SimOptions hangUp;
    hangUp.hangUpAfterLines = 4;
    SimOptions empty;
    empty.emptyAnswer = true;
    // With the cycle set to "7", the row expects the seventh line, "cf 7", to be answered with ERR
    // and the first six with OK, so one of seven is refused.
    QStringList oneErr = answeredOk(startLines.mid(0, 6));
    oneErr << QStringLiteral("answered cf 7 -> ERR bad argument");

    QTest::newRow("complete transfer") << SimOptions{} << StartPages << answeredOk(startLines)
                                       << "7 of 7 sent" << "^Sent 7 of 7 lines, each answered"
                                       << false;
    QTest::newRow("ERR answers") << err << StartPages << errRecords << "7 of 7 refused"
                                 << "refused 7 of 7 \\(first answer \"ERR bad argument\"\\)"
                                 << true;
    QTest::newRow("one ERR answer") << SimOptions{} << withCycle("7") << oneErr
                                    << "1 of 7 refused" << "refused 1 of 7 " << true;
    QTest::newRow("silent from line 3")
        << silent << StartPages
        << (answeredOk(startLines.mid(0, 2)) << QStringLiteral("timed out st 3 0.0"))
        << "No answer at line 3" << "^Stopped at line 3 of 7: no answer; the rest" << true;
    QTest::newRow("hang-up at line 4")
        << hangUp << StartPages
        << (answeredOk(startLines.mid(0, 3)) << QStringLiteral("gone st 4 100.0"))
        << "Device gone at line 4" << "^Stopped at line 4 of 7: device gone;" << true;
    QTest::newRow("empty answer") << empty << StartPages
                                  << QStringList{QStringLiteral("answered st 1 0.0")}
                                  << "No answer at line 1" << ": empty answer;" << true;
    // 200 lies outside -100.0 to 100.0, so the values are refused before the port sees a line.
    // That leaves one record with nothing sent, and a detail followed by a parenthesised part that
    // starts with a digit.
    QTest::newRow("refused thresholds") << SimOptions{} << withUpper1("200")
                                        << QStringList{QStringLiteral("refused: ") + RangeUpper1}
                                        << "Values refused"
                                        << "^Nothing sent: The upper threshold of comparator 1\\. "
                                           "has to be between -100\\.0 and 100\\.0\\. \\(\\d"
                                        << true;
}

void TestExchangeLog::transferRecords()
{
    QFETCH(SimOptions, options);
    QFETCH(TransferValues, values);
    QFETCH(QStringList, records);
    QFETCH(QString, result);
    QFETCH(QString, detail);
    QFETCH(bool, failed);

    SimulatedPorts ports;
    QVERIFY(ports.link.started());
    ports.sim.setOptions(options);
    OperationRecords operation(ports.comm.exchangeLog());
    QVERIFY(ports.comm.Open());
    // The callback ignores the text it is given; only the records and messages are checked.
    TransferConfiguration(values, ports.comm, ports.messages, [](const std::string&) {});
    ports.comm.Close();

    QStringList seen;
    std::size_t sent = 0;
    for (const ExchangeRecord& record : operation.records()) {
        seen << brief(record);
        // Records that carried a line are counted here and compared below with the number of lines
        // the simulator received.
        sent += record.sent.empty() ? 0 : 1;
        QCOMPARE(record.portName, std::string("COM1"));
        QCOMPARE(record.devicePath, ports.sim.devicePath());
    }
    QCOMPARE(seen, records);
    QCOMPARE(ports.sim.receivedLines().size(), sent);
    // Seven is the number of lines a complete transfer sends, the "7 of 7" of the rows.
    const OperationResult summary = TransferResult(operation.records(), 7);
    QCOMPARE(QString::fromStdString(summary.text), result);
    QVERIFY2(QRegularExpression(detail).match(QString::fromStdString(summary.detail)).hasMatch(),
             summary.detail.c_str());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$"))
                .match(QString::fromStdString(summary.clock)).hasMatch());
    QCOMPARE(summary.failed(), failed);
}

void TestExchangeLog::openFailure_data()
{
    // A port index is one less than the number in the port's name: 2 gives COM3, 4 gives COM5, and
    // -1 gives COM0, which does not exist.
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<QString>("cause");  // a pattern

    QTest::newRow("device missing") << 2 << "/missing: No such file or directory$";
    QTest::newRow("no device assigned") << 4 << "^no serial device is assigned to COM5$";
    QTest::newRow("no such port") << -1 << "^there is no port COM0$";
}

void TestExchangeLog::openFailure()
{
    QFETCH(int, portIndex);
    QFETCH(QString, cause);

    SimulatedPorts ports;
    OperationRecords operation(ports.comm.exchangeLog());
    ports.comm.SetPort(portIndex);
    QVERIFY(!ports.comm.Open());
    // ShowOpenError both shows the message and records the failure, which is why one message and
    // one OpenFailed record are checked below.
    ports.comm.ShowOpenError(portIndex, OpenFailureMessage);

    QCOMPARE(ports.messages.count(), 1);
    QCOMPARE(operation.records().size(), std::size_t{1});
    const ExchangeRecord& record = operation.records().front();
    QVERIFY(record.outcome == ExchangeRecord::Outcome::OpenFailed);
    const QString portName = QStringLiteral("COM%1").arg(portIndex + 1);
    QCOMPARE(QString::fromStdString(record.portName), portName);
    const QString detail = QString::fromStdString(record.detail);
    QVERIFY2(QRegularExpression(cause).match(detail).hasMatch(), qPrintable(detail));
    QVERIFY(record.sent.empty());
    const QString line = QString::fromStdString(FormatExchange(record, LogTime::TimeOnly));
    QVERIFY2(line.endsWith(QStringLiteral("port could not be opened: ") + detail),
             qPrintable(line));
    // The summary names the port and repeats the cause, followed by " (".
    const OperationResult shown = TransferResult(operation.records(), 7);
    QCOMPARE(QString::fromStdString(shown.text), portName + QStringLiteral(" not opened"));
    QVERIFY2(QString::fromStdString(shown.detail)
                 .startsWith(portName + QStringLiteral(" could not be opened: ") + detail + " ("),
             shown.detail.c_str());
}

// While a command waits for its answer, the event loop runs other controls' handlers: what they
// record is theirs, not the command's.
void TestExchangeLog::recordsOfOthersNotCounted_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("open failure") << "open failure";
    QTest::newRow("values refused") << "values refused";
    QTest::newRow("an operation of its own") << "own operation";
}

void TestExchangeLog::recordsOfOthersNotCounted()
{
    QFETCH(QString, other);
    SimulatedPorts ports;
    QVERIFY(ports.link.started());
    SimOptions delayed;
    delayed.answerDelayMs = 50;  // the other control is pressed before the answer comes
    ports.sim.setOptions(delayed);
    QVERIFY(ports.comm.Open());
    std::size_t othersRecords = 0;
    // Runs while SendCommand waits for the delayed answer, standing in for another control's
    // handler in the event loop.
    QTimer::singleShot(0, [&] {
        if (other == u"open failure") {
            ports.comm.ShowOpenError(0, OpenFailureMessage);
        } else if (other == u"values refused") {
            ports.comm.recordRefusal("refused");
        } else {
            // The other handler's own nested collector: it sees the one open failure, which the
            // command's collector must not.
            OperationRecords own(ports.comm.exchangeLog());
            ports.comm.ShowOpenError(0, OpenFailureMessage);
            othersRecords = own.records().size();
        }
    });
    std::vector<ExchangeRecord> seen;
    {
        // Scoped so the command's collector is gone before the checks below, which expect no
        // operation to be current afterwards.
        OperationRecords command(ports.comm.exchangeLog());
        QCOMPARE(ports.comm.SendCommand("rf\r\n"), std::string("OK"));
        seen = command.records();
    }
    ports.comm.Close();

    QCOMPARE(seen.size(), std::size_t(1));
    QCOMPARE(seen.front().sent, std::string("rf"));
    // The one record is the command's own OK answer, so the summary says the errors were removed.
    QCOMPARE(RemoveErrorsResult(seen).text, std::string("Errors removed"));
    QCOMPARE(othersRecords, std::size_t(other == u"own operation" ? 1 : 0));
    QCOMPARE(ports.comm.exchangeLog().currentOperation(), std::uint64_t(0));
}

// Collects the conclusions told to a log.
class Conclusions : public ExchangeObserver {
public:
    // Exchanges are ignored; only the conclusions are kept.
    void recordExchange(const ExchangeRecord&) override {}
    void recordConclusion(const ExchangeConclusion& conclusion) override
    {
        told.push_back(conclusion);
    }
    std::vector<ExchangeConclusion> told;
};

void TestExchangeLog::conclusionWords_data()
{
    using Outcome = ExchangeRecord::Outcome;
    QTest::addColumn<QList<int>>("outcomes");  // per record; answered ones: "OK" unless -1
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");
    const int ok = int(Outcome::Answered);
    // Stands for an answered record whose answer is "ERR", which counts as sent and as refused.
    const int err = -1;
    QTest::newRow("done") << QList<int>(7, ok) << 7 << "outcome: done (7 of 7 lines sent)";
    QTest::newRow("one line done") << QList<int>{ok} << 1 << "outcome: done (1 of 1 line sent)";
    // With 4 expected and four records, two of them ERR, the text reads "4 of 4 lines sent, 2
    // refused"; with one of one, "line" stays singular.
    QTest::newRow("refused") << QList<int>{ok, err, ok, err} << 4
                             << "outcome: refused (4 of 4 lines sent, 2 refused)";
    QTest::newRow("no answer") << QList<int>{ok, ok, int(Outcome::TimedOut)} << 7
                               << "outcome: no answer (3 of 7 lines sent)";
    // A cancelled wait reads as no answer, with its line counted as sent.
    QTest::newRow("wait ended") << QList<int>{int(Outcome::Cancelled)} << 7
                                << "outcome: no answer (1 of 7 lines sent)";
    // The gone record is counted among the four lines sent, and the one ERR among them as refused.
    QTest::newRow("device gone") << QList<int>{err, ok, ok, int(Outcome::DeviceGone)} << 7
                                 << "outcome: device gone (4 of 7 lines sent, 1 refused)";
    // Open failures and refused values report nothing sent, whatever count was expected.
    QTest::newRow("not opened") << QList<int>{int(Outcome::OpenFailed)} << 7
                                << "outcome: not opened (nothing sent)";
    QTest::newRow("values refused") << QList<int>{int(Outcome::ValuesRefused)} << 7
                                    << "outcome: values refused (nothing sent)";
    // With no records, no conclusion is told, so the text column is empty.
    QTest::newRow("no records") << QList<int>{} << 7 << QString();
}

// The end of an operation in the command line's words, on the port of its last record; an
// operation that never reached a port tells nothing.
void TestExchangeLog::conclusionWords()
{
    QFETCH(QList<int>, outcomes);
    QFETCH(int, expected);
    QFETCH(QString, text);
    std::vector<ExchangeRecord> records;
    for (int outcome : outcomes) {
        ExchangeRecord record;
        record.portName = "COM4";
        record.devicePath = "/dev/ttyUSB1";
        record.operation = 9;
        // Every record gets the same port, device and operation number, which the conclusion must
        // carry over.
        record.outcome = outcome < 0 ? ExchangeRecord::Outcome::Answered
                                     : ExchangeRecord::Outcome(outcome);
        if (record.outcome == ExchangeRecord::Outcome::Answered)
            record.answer = outcome < 0 ? "ERR" : "OK";
        records.push_back(record);
    }
    ExchangeLog log;
    Conclusions conclusions;
    log.addObserver(&conclusions);
    ConcludeOperation(log, records, expected);

    if (text.isEmpty()) {
        QVERIFY(conclusions.told.empty());
        return;
    }
    QCOMPARE(conclusions.told.size(), std::size_t(1));
    const ExchangeConclusion& told = conclusions.told.front();
    QCOMPARE(QString::fromStdString(told.text), text);
    // Only a "done" conclusion is not failed; "refused" with all lines sent still counts as
    // failed.
    QCOMPARE(told.failed, !text.startsWith(QStringLiteral("outcome: done")));
    QCOMPARE(told.portName, std::string("COM4"));
    QCOMPARE(told.devicePath, std::string("/dev/ttyUSB1"));
    QCOMPARE(told.operation, std::uint64_t(9));
    const std::string line = FormatConclusion(told, LogTime::TimeOnly);
    // A conclusion line is a mark, the time to milliseconds, two spaces, the port and device, two
    // spaces and the text.
    QVERIFY2(QRegularExpression(QStringLiteral("^[=!] \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  COM4 "
                                               "/dev/ttyUSB1  ") + QRegularExpression::escape(text)
                                + u'$').match(QString::fromStdString(line)).hasMatch(),
             line.c_str());
    QCOMPARE(line[0], told.failed ? '!' : '=');
}

QTEST_GUILESS_MAIN(TestExchangeLog)
#include "tst_exchangelog.moc"
