/*
 * Tests TransferConfiguration, which checks four threshold texts and then sends seven lines one at
 * a time through a send function, reports progress through a status callback and reports problems
 * through a message sink. Most cases use FakeDevice, which records each line and answers from a
 * list, so the order, text and stopping point of the lines can be compared exactly. DeviceRun
 * repeats cases against a simulated device through the real connection's SendCommand. The same
 * values also go to TransferValuesPass, ThresholdRefusals and TransferLines, which must agree with
 * what a transfer refuses and sends.
 */
#include "quorix_comm.h"
#include "receive_forwarder.h"
#include "simulated_connection.h"
#include "start_configuration.h"
#include "test_support.h"
#include "transfer.h"

#include <QTest>

using Lines = QList<QByteArray>;
// By threshold index: upper 1, lower 1, upper 2, lower 2.
using Texts = std::array<std::string, 4>;

Q_DECLARE_METATYPE(TransferValues)
Q_DECLARE_METATYPE(TransferOutcome)
Q_DECLARE_METATYPE(SimOptions)

namespace {

// Each refusal ends with two CR LF pairs, and the decimal-comma hint is appended after them, as
// the comma rows show.
const char* const RangeLower1 =
    "The lower threshold of comparator 1. has to be between -100.0 and 100.0.\r\n\r\n";
const char* const RangeUpper1 =
    "The upper threshold of comparator 1. has to be between -100.0 and 100.0.\r\n\r\n";
const char* const RangeUpper2 =
    "The upper threshold of comparator 2. has to be between -100.0 and 100.0.\r\n\r\n";
const char* const RangeLower2 =
    "The lower threshold of comparator 2. has to be between -100.0 and 100.0.\r\n\r\n";

// Builds the ordering refusal for one comparator; orderMessage(2), for example, ends with
// "(Comparator 2)." and two CR LF pairs.
QByteArray orderMessage(int comparator)
{
    return "The upper threshold must be greater than the lower threshold (Comparator "
           + QByteArray::number(comparator) + ").\r\n\r\n";
}

// The defaults give handling on, storage on and cycle "-", which the sent rows show going out as
// "ee 1", "em 1" and "cf 0".
TransferValues values(Texts texts, bool enabled = true, bool memory = true,
                      std::string cycle = "-")
{
    return {std::move(texts), enabled, memory, std::move(cycle)};
}

// StartLines converted once to QByteArray, so that rows can compare against a prefix through
// first(n).
const Lines startLines = [] {
    Lines lines;
    for (const std::string& line : StartLines)
        lines << QByteArray::fromStdString(line);
    return lines;
}();
const QStringList allProgress{"Send threshold 1",      "Send threshold 2",
                              "Send threshold 3",      "Send threshold 4",
                              "Send error handling 1", "Send error handling 2",
                              "Send error handling 3", ""};

// A stand-in for send-and-wait: records each line and answers from a list ("" = no answer).
struct FakeDevice {
    Lines sent;
    QList<QByteArray> answers;

    // Answers by position: the i-th line sent gets answers[i], and once the list runs out every
    // further line gets "OK". An empty answer stands for silence, which stopsAtFirstEmptyAnswer
    // relies on.
    std::string operator()(const std::string& line)
    {
        sent << QByteArray::fromStdString(line);
        // Index of the line just recorded: after the first send the size is 1, so i is 0.
        const qsizetype i = sent.size() - 1;
        return i < answers.size() ? answers[i].toStdString() : std::string("OK");
    }
};

// Runs the transfer against a device on a real pseudo-terminal, mapped to COM1.
struct DeviceRun : SimulatedConnection {
    using SimulatedConnection::SimulatedConnection;

    TransferOutcome transfer(const TransferValues& snapshot)
    {
        // Sends through the real connection, so the answer is whatever SendCommand reads back from
        // the simulated device.
        const auto send = [this](const std::string& line) { return comm.SendCommand(line); };
        // Each status text is kept in statuses, so tests can count them and check that the last
        // one is empty.
        const auto show = [this](const std::string& text) {
            statuses << QString::fromStdString(text);
        };
        return TransferConfiguration(snapshot, send, messages, show);
    }

    Lines received() const
    {
        Lines lines;
        for (const std::string& line : sim.receivedLines())
            lines << QByteArray::fromStdString(line);
        return lines;
    }

    QStringList statuses;
};

}  // namespace

class TestTransfer : public QObject {
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void everyRefusal_data();
    void everyRefusal();
    void sent_data();
    void sent();
    void stopsAtFirstEmptyAnswer_data();
    void stopsAtFirstEmptyAnswer();
    void deviceReceives_data();
    void deviceReceives();
    void deviceRefusedSendsNothing();
    void cycleTooLongNeverSentCut();
};

void TestTransfer::refused_data()
{
    QTest::addColumn<TransferValues>("snapshot");
    QTest::addColumn<QByteArray>("message");
    const QByteArray tooLong = QByteArray(249, '0');  // "st n " + 249 + CR LF = 256
    // 100.01 lies just above the limit, while 100 itself passes, as the limits row of sent_data
    // shows.
    QTest::newRow("upper 1 just above") << values({"100.01", "0", "100", "0"})
                                        << QByteArray(RangeUpper1);
    QTest::newRow("lower 1 just below") << values({"100", "-100.5", "100", "0"})
                                        << QByteArray(RangeLower1);
    QTest::newRow("upper 2 letters") << values({"100", "0", "abc", "0"})
                                     << QByteArray(RangeUpper2);
    QTest::newRow("lower 2 empty") << values({"100", "0", "100", ""}) << QByteArray(RangeLower2);
    // The text must be a number exactly as typed: a trailing blank is refused, whereas a leading
    // blank passes and is sent unchanged.
    QTest::newRow("trailing blank") << values({"50 ", "0", "100", "0"}) << QByteArray(RangeUpper1);
    QTest::newRow("percent sign") << values({"100", "50%", "100", "0"}) << QByteArray(RangeLower1);
    // Only the first failing threshold is reported, in index order: lower 1 ("x") comes before
    // upper 2 ("500").
    QTest::newRow("first failure only") << values({"100", "x", "500", "0"})
                                        << QByteArray(RangeLower1);
    // Range checks run on all four thresholds before any order check. Comparator 1 is out of order
    // here, yet the range refusal of lower 2 is the one shown.
    QTest::newRow("range before order") << values({"10", "20", "100", "-101"})
                                        << QByteArray(RangeLower2);
    QTest::newRow("order comparator 1") << values({"10", "20", "100", "0"}) << orderMessage(1);
    QTest::newRow("order comparator 2") << values({"100", "0", "5", "7"}) << orderMessage(2);
    // "1e1" parses to 10 and 9.5 lies below it, so comparator 1 passes; compared as text, "1e1"
    // would sort before "9.5". Comparator 2 has 10 below 20 and is refused.
    QTest::newRow("order on numbers, not texts") << values({"1e1", "9.5", "10", "20"})
                                                 << orderMessage(2);
    // 249 zeros parse as a valid number, but the line would be 256 bytes, one more than the 255
    // that still fit, so this is reported as a range refusal of that threshold.
    QTest::newRow("line would be too long") << values({"100", tooLong.toStdString(), "100", "0"})
                                            << QByteArray(RangeLower1);
    // A decimal comma is refused like any other bad text, plus a hint that repeats the value with
    // a point.
    QTest::newRow("decimal comma") << values({"55,5", "0", "100", "0"})
                                   << QByteArray(RangeUpper1) + "Use a decimal point: 55.5";
    QTest::newRow("decimal comma out of range") << values({"100", "0", "100", "-150,25"})
        << QByteArray(RangeLower2) + "Use a decimal point: -150.25";
    // Even with points, "1,2,3" is no number, so no hint is added.
    QTest::newRow("comma that no point mends") << values({"100", "1,2,3", "100", "0"})
                                               << QByteArray(RangeLower1);
}

void TestTransfer::refused()
{
    QFETCH(const TransferValues, snapshot);
    QFETCH(QByteArray, message);
    FakeDevice device;
    RecordingMessages messages;
    QStringList statuses;
    // std::ref passes the device by reference, so the lines it records are still visible here
    // after the call.
    const auto outcome = TransferConfiguration(snapshot, std::ref(device), messages,
        [&](const std::string& s) { statuses << s.c_str(); });
    QCOMPARE(outcome, TransferOutcome::Refused);
    QVERIFY(device.sent.isEmpty());
    // A refusal still clears the status once with the empty text, and sends nothing.
    QCOMPARE(statuses, QStringList{""});
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().title, std::string("Quorix Error"));
    QCOMPARE(QByteArray::fromStdString(messages.last().text), message);
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    QCOMPARE(messages.last().buttons, MessageButtons::Ok);

    // The check alone, as the command line makes it before any device: the same one message.
    RecordingMessages checked;
    QVERIFY(!TransferValuesPass(snapshot, checked));
    QCOMPARE(checked.count(), 1);
    QCOMPARE(QByteArray::fromStdString(checked.last().text), message);
}

void TestTransfer::everyRefusal_data()
{
    QTest::addColumn<TransferValues>("snapshot");
    QTest::addColumn<QList<QByteArray>>("messages");
    QTest::newRow("none") << values({"100", "0", "100", "0"}) << QList<QByteArray>();
    QTest::newRow("every threshold") << values({"x", "", "500", "-101"})
        << QList<QByteArray>{RangeUpper1, RangeLower1, RangeUpper2, RangeLower2};
    QTest::newRow("both orders") << values({"10", "20", "5", "7"})
                                 << QList<QByteArray>{orderMessage(1), orderMessage(2)};
    // Upper 2 fails its range check, so only comparator 1, whose two thresholds both passed, gets
    // an order check.
    QTest::newRow("order only where both passed") << values({"10", "20", "1,5", "7"})
        << QList<QByteArray>{QByteArray(RangeUpper2) + "Use a decimal point: 1.5",
                             orderMessage(1)};
}

// Every message the check can give, the first of them the one a transfer shows.
void TestTransfer::everyRefusal()
{
    QFETCH(const TransferValues, snapshot);
    QFETCH(QList<QByteArray>, messages);
    QList<QByteArray> refusals;
    for (const std::string& text : ThresholdRefusals(snapshot))
        refusals << QByteArray::fromStdString(text);
    QCOMPARE(refusals, messages);

    FakeDevice device;
    RecordingMessages shown;
    // Only the first refusal reaches the sink, and nothing reaches it when the list is empty.
    TransferConfiguration(snapshot, std::ref(device), shown, [](const std::string&) {});
    QCOMPARE(shown.count(), messages.isEmpty() ? 0 : 1);
    if (!messages.isEmpty())
        QCOMPARE(QByteArray::fromStdString(shown.last().text), messages.front());
}

void TestTransfer::sent_data()
{
    QTest::addColumn<TransferValues>("snapshot");
    QTest::addColumn<Lines>("lines");
    // Appends the three setting lines after the four threshold lines, in the order ee, em, cf.
    auto withFirst = [](Lines first, QByteArray ee, QByteArray em, QByteArray cf) {
        return first << ee << em << cf;
    };
    // The start thresholds are the first four start lines, so the rows that keep them vary only
    // the settings.
    const Lines startThresholds = startLines.first(4);
    QTest::newRow("start configuration") << StartPages << startLines;
    QTest::newRow("limits and equal thresholds")
        << values({"100", "100", "-100", "-100"})
        << withFirst({"st 1 100\r\n", "st 2 100\r\n", "st 3 -100\r\n", "st 4 -100\r\n"},
                     "ee 1\r\n", "em 1\r\n", "cf 0\r\n");
    // Lines go out lower before upper for each comparator: st 1 carries lower 1, st 2 upper 1, st
    // 3 lower 2 and st 4 upper 2. The leading blank is kept, so st 1 has two spaces.
    QTest::newRow("leading blank goes out")
        << values({"100.0", " 12.5", "100.0", "0.0"})
        << withFirst({"st 1  12.5\r\n", "st 2 100.0\r\n", "st 3 0.0\r\n", "st 4 100.0\r\n"},
                     "ee 1\r\n", "em 1\r\n", "cf 0\r\n");
    // A numeric cycle goes out as written, "cf 15", while "-" goes out as "cf 0".
    QTest::newRow("error handling off, storage on, cycle 15")
        << values({"100.0", "0.0", "100.0", "0.0"}, false, true, "15")
        << withFirst(startThresholds, "ee 0\r\n", "em 1\r\n", "cf 15\r\n");
    QTest::newRow("storage off")
        << values({"100.0", "0.0", "100.0", "0.0"}, true, false, "90")
        << withFirst(startThresholds, "ee 1\r\n", "em 0\r\n", "cf 90\r\n");
    // "st 1 " is 5 bytes, 247 zeros and a 1 make 248, and CR LF adds 2.
    const std::string longest = std::string(247, '0').append("1");  // a line of exactly 255
    QTest::newRow("longest line that fits")
        << values({"100", longest, "100", "0"})
        << withFirst({QByteArray::fromStdString("st 1 " + longest + "\r\n"), "st 2 100\r\n",
                      "st 3 0\r\n", "st 4 100\r\n"},
                     "ee 1\r\n", "em 1\r\n", "cf 0\r\n");
}

void TestTransfer::sent()
{
    QFETCH(TransferValues, snapshot);
    QFETCH(Lines, lines);
    FakeDevice device;
    device.answers = {"OK", "ERR", "?", "x", "OK", "OK", "OK"};  // any text is an answer
    RecordingMessages messages;
    QStringList statuses;
    const auto outcome = TransferConfiguration(snapshot, std::ref(device), messages,
        [&](const std::string& s) { statuses << s.c_str(); });
    QCOMPARE(outcome, TransferOutcome::Completed);
    // Any answer text counts as an answer, so "ERR", "?" and "x" do not stop the transfer.
    QCOMPARE(device.sent, lines);
    QCOMPARE(statuses, allProgress);
    QCOMPARE(messages.count(), 0);

    // The lines the command line shows come from the same place, with no device at all.
    QVERIFY(TransferValuesPass(snapshot, messages));
    Lines listed;
    for (const std::string& line : TransferLines(snapshot))
        listed << QByteArray::fromStdString(line);
    QCOMPARE(listed, lines);
    QCOMPARE(messages.count(), 0);
}

void TestTransfer::stopsAtFirstEmptyAnswer_data()
{
    QTest::addColumn<int>("silentLine");
    QTest::newRow("first") << 1;
    QTest::newRow("third") << 3;
    QTest::newRow("seventh") << 7;
}

void TestTransfer::stopsAtFirstEmptyAnswer()
{
    QFETCH(int, silentLine);
    FakeDevice device;
    // Every line gets "OK" except silentLine, counted from 1, which gets the empty answer;
    // silentLine 3, for example, sends three lines and then stops.
    for (int i = 1; i <= 7; ++i)
        device.answers << (i == silentLine ? "" : "OK");
    RecordingMessages messages;
    QStringList statuses;
    const auto outcome = TransferConfiguration(StartPages, std::ref(device), messages,
        [&](const std::string& s) { statuses << s.c_str(); });
    QCOMPARE(outcome, TransferOutcome::Stopped);
    QCOMPARE(device.sent, startLines.first(silentLine));
    // Two progress texts for silentLine 3, then the empty text that clears the status.
    QCOMPARE(statuses, allProgress.first(silentLine - 1) << "");
    QCOMPARE(messages.count(), 0);  // the time-out message is send-and-wait's own
}

void TestTransfer::deviceReceives_data()
{
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QStringList>("titles");
    SimOptions silentThird;
    silentThird.silentFromLine = 3;
    SimOptions err;
    err.fixedAnswer = "ERR";
    SimOptions split;
    split.chunkSize = 1;
    // This row expects completion even with noise bytes ahead of the answers and answers arriving
    // one byte at a time.
    split.noise = "\x80\xff";
    QTest::newRow("answers every line") << SimOptions{} << TransferOutcome::Completed << 7
                                        << QStringList{};
    // Any answer text counts, so "ERR" still completes all seven lines.
    QTest::newRow("answers ERR") << err << TransferOutcome::Completed << 7 << QStringList{};
    QTest::newRow("answers byte by byte after noise")
        << split << TransferOutcome::Completed << 7 << QStringList{};
    QTest::newRow("silent from the third line")
        << silentThird << TransferOutcome::Stopped << 3 << QStringList{"Quorix Timeout"};
}

void TestTransfer::deviceReceives()
{
    QFETCH(SimOptions, options);
    QFETCH(TransferOutcome, outcome);
    QFETCH(int, lineCount);
    QFETCH(QStringList, titles);
    DeviceRun run(options);
    QVERIFY(run.open());
    QCOMPARE(run.transfer(StartPages), outcome);
    run.comm.Close();
    // Closing first, then waiting up to 2000 ms, lets the simulated device record every line it
    // got before the comparison.
    QVERIFY(run.sim.waitForLines(std::size_t(lineCount), 2000));
    QCOMPARE(run.received(), startLines.first(lineCount));
    QStringList shown;
    for (const std::string& title : run.messages.titles())
        shown << QString::fromStdString(title);
    QCOMPARE(shown, titles);
    QCOMPARE(run.statuses.last(), QString());
    // A completed run shows seven texts plus the empty one. A stopped run shows one text fewer
    // than the lines sent, plus the empty one, which together equal lineCount.
    QCOMPARE(run.statuses.size(), lineCount == 7 ? 8 : lineCount);
}

// Nothing goes out before a later line: the first line the device sees is that later one.
void TestTransfer::deviceRefusedSendsNothing()
{
    DeviceRun run(SimOptions{});
    QVERIFY(run.open());
    QCOMPARE(run.transfer(values({"100", "0", "100", "abc"})), TransferOutcome::Refused);
    // A later command sent right after the refusal: anything the refused transfer had written
    // would appear ahead of it in received().
    QCOMPARE(run.comm.SendCommand("rf\r\n"), std::string("OK"));
    run.comm.Close();
    QCOMPARE(run.received(), Lines{"rf\r\n"});
    QCOMPARE(run.messages.count(), 1);
}

// The cycle comes from a fixed list, so no message words this; still nothing goes out cut.
void TestTransfer::cycleTooLongNeverSentCut()
{
    const TransferValues snapshot = values({"100", "0", "100", "0"}, true, true,
                                           std::string(252, '9'));  // "cf " + 252 + CR LF = 257
    RecordingMessages messages;
    // The check fails, yet no message is recorded, neither by the check nor by the transfer below.
    QVERIFY(!TransferValuesPass(snapshot, messages));
    FakeDevice device;
    QCOMPARE(TransferConfiguration(snapshot, std::ref(device), messages, [](const std::string&) {}),
             TransferOutcome::Refused);
    QVERIFY(device.sent.isEmpty());
    QCOMPARE(messages.count(), 0);
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
