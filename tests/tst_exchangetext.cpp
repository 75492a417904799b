/*
 * Tests the text helpers in exchange_text.h: VisibleBytes escaping, FormatExchange building one
 * log line from an ExchangeRecord, and OutcomeText deciding when the raw received bytes appear
 * beside an answer. Every case builds its record with the anonymous-namespace helper, which fixes
 * the time, port name, device path and duration, so only the outcome and the texts differ between
 * rows. Each _data slot pairs inputs with the exact expected text, and the matching slot fetches a
 * row and compares. Expected lines start with two spaces when all went well and with "! " when
 * something needs a look.
 */
#include "exchange_text.h"

#include <QDateTime>
#include <QTest>

// Lets ExchangeRecord be a QTest column type, as addColumn and QFETCH in formatExchange_data need.
Q_DECLARE_METATYPE(ExchangeRecord)

namespace {

using Outcome = ExchangeRecord::Outcome;

// The fixed fields are what every expected string assumes: time 14:32:05.123, port COM2 on
// /dev/ttyUSB0 and "(12 ms)".
ExchangeRecord record(Outcome outcome, std::string sent, std::string answer = {},
                      std::string received = {}, std::string detail = {})
{
    ExchangeRecord r;
    const QDateTime at(QDate(2026, 3, 4), QTime(14, 32, 5, 123));
    // Milliseconds since the epoch keep the .123 part that the expected lines show.
    r.when = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(at.toMSecsSinceEpoch()));
    r.portName = "COM2";
    r.devicePath = "/dev/ttyUSB0";
    r.sent = std::move(sent);
    r.outcome = outcome;
    r.answer = std::move(answer);
    r.received = std::move(received);
    r.detail = std::move(detail);
    // 12,400 microseconds is expected to read "(12 ms)".
    r.duration = std::chrono::microseconds(12'400);
    return r;
}

}  // namespace

class TestExchangeText : public QObject {
    Q_OBJECT

private slots:
    void visibleBytes_data();
    void visibleBytes();
    void formatExchange_data();
    void formatExchange();
    void receivedShown_data();
    void receivedShown();
    void dateInFileStyle();
};

void TestExchangeText::visibleBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("visible");

    QTest::newRow("plain") << QByteArray("st 1 0.0") << QByteArray("st 1 0.0");
    QTest::newRow("line end") << QByteArray("OK\r\n") << QByteArray("OK\\r\\n");
    // The backslash is doubled so that a real backslash cannot be mistaken for one of the escapes.
    QTest::newRow("tab and backslash") << QByteArray("a\tb\\c") << QByteArray("a\\tb\\\\c");
    // Bytes outside printable ASCII become \x and two uppercase hex digits.
    QTest::newRow("byte 255") << QByteArray("O\xffK") << QByteArray("O\\xFFK");
    // The length is given because the leading NUL would otherwise end the literal at once.
    QTest::newRow("NUL and DEL") << QByteArray("\0\x7f", 2) << QByteArray("\\x00\\x7F");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestExchangeText::visibleBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, visible);
    QCOMPARE(QByteArray::fromStdString(VisibleBytes(bytes.toStdString())), visible);
}

void TestExchangeText::formatExchange_data()
{
    QTest::addColumn<ExchangeRecord>("record");
    QTest::addColumn<QString>("line");

    // Port name and device path are both shown because they differ; dateInFileStyle covers the
    // case where they are the same.
    const QString at = QStringLiteral("14:32:05.123  COM2 /dev/ttyUSB0  ");
    QTest::newRow("OK") << record(Outcome::Answered, "st 1 0.0", "OK", "OK\r\n")
                        << "  " + at + "> \"st 1 0.0\"  < \"OK\"  (12 ms)";
    // In these rows, only the answer OK gets the two-space prefix; ERR, noise and an empty answer
    // all get "!".
    QTest::newRow("ERR stands out")
        << record(Outcome::Answered, "cf 7", "ERR bad argument", "ERR bad argument\r")
        << "! " + at + "> \"cf 7\"  < \"ERR bad argument\"  (12 ms)";
    // The received bytes hold 0xFF, which the answer lacks, so they follow it escaped; the line
    // still does not start with "!".
    QTest::newRow("dropped byte shown")
        << record(Outcome::Answered, "rf", "OK", "O\xffK\r\n")
        << "  " + at + "> \"rf\"  < \"OK\" (received \"O\\xFFK\\r\\n\")  (12 ms)";
    QTest::newRow("noise kept in the answer") << record(Outcome::Answered, "rf", "xxOK", "xxOK\r\n")
                                 << "! " + at + "> \"rf\"  < \"xxOK\"  (12 ms)";
    QTest::newRow("empty answer") << record(Outcome::Answered, "rf", "", "\r\n")
                                  << "! " + at + "> \"rf\"  < \"\"  (12 ms)";
    QTest::newRow("time-out") << record(Outcome::TimedOut, "st 3 0.0")
                              << "! " + at + "> \"st 3 0.0\"  < no answer (time-out)  (12 ms)";
    QTest::newRow("device gone") << record(Outcome::DeviceGone, "st 4 100.0")
                                 << "! " + at + "> \"st 4 100.0\"  < device gone  (12 ms)";
    // An open failure has no sent or answer part and no duration, only the detail after the fixed
    // words.
    QTest::newRow("open failed")
        << record(Outcome::OpenFailed, "", "", "", "/dev/ttyUSB0: Permission denied")
        << "! " + at + "port could not be opened: /dev/ttyUSB0: Permission denied";
    // The CR LF runs in the detail collapse to single spaces, and the trailing one is dropped.
    QTest::newRow("refused, message on one line")
        << record(Outcome::ValuesRefused, "", "", "", "The upper threshold ...\r\n\r\nAgain.\r\n")
        << "! " + at + "values refused: The upper threshold ... Again.";
}

void TestExchangeText::formatExchange()
{
    QFETCH(ExchangeRecord, record);
    QFETCH(QString, line);
    // TimeOnly leaves out the date; dateInFileStyle checks DateAndTime.
    QCOMPARE(QString::fromStdString(FormatExchange(record, LogTime::TimeOnly)), line);
}

// The received bytes are shown beside an answer only where they hold more than the answer and
// its line end; a CR LF split over two reads is how answers arrive, not a fault.
void TestExchangeText::receivedShown_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("shown");

    QTest::newRow("CR LF") << QByteArray("OK\r\n") << false;
    // A lone LF before the answer, left over from the previous line end, does not count as extra.
    QTest::newRow("LF of the answer before") << QByteArray("\nOK\r") << false;
    QTest::newRow("LF before, CR LF after") << QByteArray("\nOK\r\n") << false;
    QTest::newRow("CR alone") << QByteArray("OK\r") << false;
    QTest::newRow("LF alone") << QByteArray("OK\n") << false;
    QTest::newRow("LF CR") << QByteArray("OK\n\r") << false;
    QTest::newRow("CR before") << QByteArray("\rOK\r\n") << false;
    QTest::newRow("noise after") << QByteArray("OK\r\nxx") << true;
    QTest::newRow("noise between") << QByteArray("OKxx\r\n") << true;
    QTest::newRow("NUL") << QByteArray("OK\0x\r\n", 7) << true;
    QTest::newRow("byte 128") << QByteArray("O\x80K\r\n") << true;
    QTest::newRow("byte 255 at the end") << QByteArray("OK\r\n\xff") << true;
    QTest::newRow("late extra line") << QByteArray("OK\r\nOK\r\n") << true;
    // A whole empty line after the answer counts as more than a line end.
    QTest::newRow("empty line after") << QByteArray("OK\r\n\r\n") << true;
    QTest::newRow("LF LF after") << QByteArray("OK\n\n") << true;
    // An empty line before the answer is shown, while a lone LF before it (the row "LF of the
    // answer before") is not.
    QTest::newRow("empty line before") << QByteArray("\r\nOK\r\n") << true;
    QTest::newRow("line before") << QByteArray("\nERR\r\nOK\r\n") << true;
}

void TestExchangeText::receivedShown()
{
    QFETCH(QByteArray, received);
    QFETCH(bool, shown);

    // The answer is always OK, so any difference comes from the received bytes alone.
    const ExchangeRecord r = record(Outcome::Answered, "st 1 0.0", "OK", received.toStdString());
    const QString expected = shown ? QStringLiteral("\"OK\" (received \"%1\")")
                                         .arg(QString::fromStdString(VisibleBytes(r.received)))
                                   : QStringLiteral("\"OK\"");
    QCOMPARE(QString::fromStdString(OutcomeText(r)), expected);
    // Showing the received bytes never marks an OK answer with "!".
    QCOMPARE(QString::fromStdString(FormatExchange(r, LogTime::TimeOnly)).startsWith(u'!'), false);
}

void TestExchangeText::dateInFileStyle()
{
    ExchangeRecord r = record(Outcome::Answered, "ee 1", "OK", "OK\r\n");
    r.devicePath = r.portName;  // a port named by its path is not named twice
    // With the date, the port appears once, followed by the same two-space gap.
    QCOMPARE(QString::fromStdString(FormatExchange(r, LogTime::DateAndTime)),
             QStringLiteral("  2026-03-04 14:32:05.123  COM2  > \"ee 1\"  < \"OK\"  (12 ms)"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestExchangeText)
#include "tst_exchangetext.moc"
