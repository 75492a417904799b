/*
 * Checks RunOperation and OperationRun against a simulated connection. Each job built by jobOf is
 * sent, and the result's verdict, sent count, records, window text and device path must agree with
 * each other. They must also agree with what the simulated device received and with what the
 * exchange log told its observers. TellingLog watches the connection's log for its lifetime,
 * turning each record into "record" and each conclusion into its text. Other tests cover a stop
 * signal caught before the first line, adapter details read at the open, and the result made for a
 * port that never opened.
 */
#include "command_set.h"
#include "operation_run.h"
#include "scratch_machine.h"
#include "simulated_connection.h"
#include "start_configuration.h"
#include "stop_signals.h"
#include "unit_record.h"

#include <QTest>

#include <csignal>

// Lets SimOptions and Verdict serve as QTest column types and QFETCH targets.
Q_DECLARE_METATYPE(SimOptions)
Q_DECLARE_METATYPE(Verdict)

namespace {

// What a log is told, in its order: "record" for each record, the text of each conclusion.
class TellingLog : public ExchangeObserver {
public:
    // Keeps a reference to the log and removes itself in the destructor, so it must not outlive
    // the log it watches.
    explicit TellingLog(ExchangeLog& watched) : log(watched) { log.addObserver(this); }
    ~TellingLog() override { log.removeObserver(this); }
    void recordExchange(const ExchangeRecord&) override { told << QStringLiteral("record"); }
    void recordConclusion(const ExchangeConclusion& conclusion) override
    {
        told << QString::fromStdString(conclusion.text);
    }
    QStringList told;

private:
    ExchangeLog& log;
};

// Builds a job from words in kind. "transfer" adds the StartPages configuration (7 lines in the
// rows) and "offsets" adds two offset lines, so "transfer and offsets" sends 9. "offset" and
// "remove errors" must match exactly; they also set the words that turn records into the window's
// text.
DeviceJob jobOf(const QString& kind)
{
    DeviceJob job;
    if (kind.contains(QStringLiteral("transfer")))
        job.configuration = StartPages;
    if (kind.contains(QStringLiteral("offsets")))
        job.lines = {ReceiverOffsetCommand(3), TransmitterOffsetCommand(-3)};
    if (kind == QStringLiteral("offset")) {
        job.lines = {ReceiverOffsetCommand(-5)};
        // The -5 is given again so the words name the offset sent, as in "Receiver -5 refused".
        job.words = [](const std::vector<ExchangeRecord>& records) {
            return OffsetResult(records, true, -5);
        };
    }
    if (kind == QStringLiteral("remove errors")) {
        job.lines = {RemoveErrorsCommand()};
        job.words = &RemoveErrorsResult;
    }
    return job;
}

}  // namespace

class TestOperationRun : public QObject {
    Q_OBJECT

private slots:
    void resultOfEachJob_data();
    void resultOfEachJob();
    void stopBeforeTheFirstLine();
    void adapterReadAtTheOpen_data();
    void adapterReadAtTheOpen();
    void openFailureRecordedAsNotOpened();
};

void TestOperationRun::resultOfEachJob_data()
{
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("conclusion");
    QTest::addColumn<QString>("text");  // the window's words

    // Three simulations: every answer is ERR, silence from the third line on, and a hang-up after
    // the first line.
    SimOptions err;
    err.fixedAnswer = "ERR";
    SimOptions silent;
    silent.silentFromLine = 3;
    SimOptions hangUp;
    hangUp.hangUpAfterLines = 1;
    QTest::newRow("transfer") << SimOptions{} << "transfer" << Verdict::Done << 7
                              << "outcome: done (7 of 7 lines sent)" << "7 of 7 sent";
    QTest::newRow("transfer, silent from line 3")
        << silent << "transfer" << Verdict::NoAnswer << 3
        << "outcome: no answer (3 of 7 lines sent)" << "No answer at line 3";
    QTest::newRow("transfer and offsets")
        << SimOptions{} << "transfer and offsets" << Verdict::Done << 9
        << "outcome: done (9 of 9 lines sent)" << "9 of 9 sent";
    QTest::newRow("offset refused")
        << err << "offset" << Verdict::Refused << 1
        << "outcome: refused (1 of 1 line sent, 1 refused)" << "Receiver -5 refused";
    QTest::newRow("remove errors") << SimOptions{} << "remove errors" << Verdict::Done << 1
                                   << "outcome: done (1 of 1 line sent)" << "Errors removed";
    QTest::newRow("remove errors, device gone")
        << hangUp << "remove errors" << Verdict::DeviceGone << 1
        << "outcome: device gone (1 of 1 line sent)" << "Device gone: remove errors";
}

// One result for every reader: the window's words, the counted lines, the records and the port;
// the log gets the records, then one outcome line.
void TestOperationRun::resultOfEachJob()
{
    QFETCH(SimOptions, options);
    QFETCH(QString, kind);
    QFETCH(Verdict, verdict);
    QFETCH(int, sent);
    QFETCH(QString, conclusion);
    QFETCH(QString, text);
    SimulatedConnection connection(options);
    QVERIFY2(connection.open(), connection.failure);
    TellingLog log(connection.comm.exchangeLog());

    const OperationResult result = RunOperation(connection.comm, jobOf(kind));

    // The log must get exactly sent copies of "record", then the one conclusion. For example, 3
    // records, then "outcome: no answer (3 of 7 lines sent)".
    QStringList expected(sent, QStringLiteral("record"));
    QCOMPARE(log.told, expected << conclusion);
    QCOMPARE(result.outcome.verdict, verdict);
    QCOMPARE(result.verdict, verdict);
    QCOMPARE(result.outcome.sent, sent);
    QCOMPARE(result.records.size(), std::size_t(sent));
    QCOMPARE(result.stopSignal, 0);
    // Only the start of the window text is fixed; the text may go on after it.
    QVERIFY2(QString::fromStdString(result.text).startsWith(text), result.text.c_str());
    QCOMPARE(result.devicePath, connection.sim.devicePath());
    QCOMPARE(result.adapter.stablePath, std::string());  // not asked for
    // waitForLines allows up to 2000 ms for the lines to arrive before the count is compared.
    QVERIFY(connection.sim.waitForLines(std::size_t(sent), 2000));
    QCOMPARE(connection.sim.receivedLines().size(), std::size_t(sent));
}

// A stop that came before a line keeps that line at home; the result names it. With no record
// there is no port in the story, so the log is told nothing.
void TestOperationRun::stopBeforeTheFirstLine()
{
    SimulatedConnection connection;
    QVERIFY2(connection.open(), connection.failure);
    TellingLog log(connection.comm.exchangeLog());
    {
        const StopSignals stopSignals;
        QVERIFY(stopSignals.isCatching());
        // The signal is raised while StopSignals catches it, so received() reports SIGINT before
        // RunOperation starts.
        std::raise(SIGINT);
        QCOMPARE(StopSignals::received(), SIGINT);

        const OperationResult result =
            RunOperation(connection.comm, jobOf(QStringLiteral("transfer")));

        QCOMPARE(result.stopSignal, SIGINT);
        QCOMPARE(result.outcome.sent, 0);
        QVERIFY(result.records.empty());
        QCOMPARE(log.told, QStringList());
    }
    const StopSignals afresh;  // none received: the connection sends again
    QCOMPARE(connection.comm.SendCommand(RemoveErrorsCommand()), std::string("OK"));
    // This is the only line the device ever got, so the stopped transfer sent nothing at all.
    QCOMPARE(connection.sim.receivedLines(), std::vector<std::string>{"rf\r\n"});
}

void TestOperationRun::adapterReadAtTheOpen_data()
{
    QTest::addColumn<bool>("identify");
    QTest::newRow("asked for") << true;
    QTest::newRow("not asked for") << false;
}

// The adapter is known by what the system said when the port opened: one that leaves the list
// before the operation ends (unplugged, or its link gone) still stands in the result.
void TestOperationRun::adapterReadAtTheOpen()
{
    QFETCH(bool, identify);
    SimulatedConnection connection;
    QVERIFY(connection.started());
    ScratchMachine machine;
    QVERIFY(machine.isValid());
    // The scratch ttyUSB0 links to the simulated pty and the by-id link points to ttyUSB0, with
    // the USB details attached to ttyUSB0. This lets the port path, stable path and serial number
    // be told apart in the result.
    const QString byId = QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
    const QString pts = QString::fromStdString(connection.sim.devicePath());
    QVERIFY(machine.addLink(QStringLiteral("ttyUSB0"), pts));
    QVERIFY(machine.addLink(byId, QStringLiteral("../../ttyUSB0")));
    QVERIFY(machine.addUsbAdapter(QStringLiteral("ttyUSB0"), "0403", "6001", "FTDI",
                                  "FT232R USB UART", "A1B2C3"));
    connection.comm.SetDevicePath(machine.dev(QStringLiteral("ttyUSB0")).toStdString());

    DeviceJob job = jobOf(QStringLiteral("remove errors"));
    job.identifyAdapter = identify;
    // The run exists before Open, so it sees the open. Both links are removed after the send and
    // before finish, so only what was read at the open can fill the result.
    OperationRun run(connection.comm, job);
    QVERIFY(connection.comm.Open());
    run.send();
    QVERIFY(machine.remove(byId));
    QVERIFY(machine.remove(QStringLiteral("ttyUSB0")));
    connection.comm.Close();
    const OperationResult result = run.finish();

    QCOMPARE(result.verdict, Verdict::Done);
    QCOMPARE(QString::fromStdString(result.adapter.stablePath),
             identify ? machine.dev(byId) : QString());
    QCOMPARE(result.adapter.serialNumber, identify ? std::string("A1B2C3") : std::string());
    // devicePath is the path given to SetDevicePath, not the pty it links to.
    QCOMPARE(result.devicePath, machine.dev(QStringLiteral("ttyUSB0")).toStdString());
}

// The window's own result of a port that did not open reads as such in a unit's record.
void TestOperationRun::openFailureRecordedAsNotOpened()
{
    // The system text passed in is not part of result.text, which holds only the port name and
    // "not opened".
    const OperationResult result = OpenFailureResult("COM3", "No such file or directory");
    QCOMPARE(result.verdict, Verdict::NotOpened);
    QCOMPARE(result.outcome.verdict, Verdict::NotOpened);
    QCOMPARE(result.outcome.sent, 0);
    QCOMPARE(RecordOutcome(result), QStringLiteral("not opened"));
    QCOMPARE(result.text, std::string("COM3 not opened"));
}

QTEST_GUILESS_MAIN(TestOperationRun)
#include "tst_operationrun.moc"
