/*
 * Drives the main window against a simulated device port through WindowOnDevice and checks what
 * the user is told about each exchange: the result field beside the status line, the communication
 * log window, and the log file in the state folder. SimOptions make the device answer, refuse,
 * stay silent, hang up or pace its answers, and each test then sends the configuration or clicks a
 * control by object name. Observers on the connection's exchange log see each record as it is
 * made, which lets tests act in the middle of a transfer. Outcome lines start with '=' when done
 * and '!' otherwise.
 */
#include "config_file_commands.h"
#include "exchange_log_file.h"
#include "log_window.h"
#include "operation_result.h"
#include "quorix.h"
#include "quorix_comm.h"
#include "readable_colour.h"
#include "result_field.h"
#include "simulated_ports.h"
#include "tabform2.h"
#include "test_support.h"
#include "widgets.h"
#include "window_on_device.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <functional>
#include <optional>

// Registered so that SimOptions and Outcome can be data-table columns read back with QFETCH.
Q_DECLARE_METATYPE(SimOptions)
using Outcome = ExchangeRecord::Outcome;
Q_DECLARE_METATYPE(Outcome)

namespace {

QPlainTextEdit& logView(WindowOnDevice& rig)
{
    return *child<QPlainTextEdit>(rig.window, "text_log");
}

QStringList logLines(WindowOnDevice& rig)
{
    // Empty parts are skipped so a trailing line break adds no line to the count.
    return logView(rig).toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

// A record on COM2 answered "OK"; the number only makes each sent text distinct, and the outcome
// keeps its default.
ExchangeRecord earlierRecord(int number)
{
    ExchangeRecord record;
    record.when = std::chrono::system_clock::now();
    record.portName = "COM2";
    record.sent = "rf " + std::to_string(number);
    record.answer = "OK";
    return record;
}

// Hands each record to a function, on the exchanging thread.
class RecordingObserver : public ExchangeObserver {
public:
    explicit RecordingObserver(std::function<void(const ExchangeRecord&)> onRecord)
        : handle(std::move(onRecord))
    {
    }
    void recordExchange(const ExchangeRecord& record) override { handle(record); }

private:
    std::function<void(const ExchangeRecord&)> handle;
};

QString dataFile(const char* name)
{
    return QStringLiteral(QUORIX_TEST_DATA "/") + QLatin1String(name);
}

// Presses a control, once, in the first wait after the log's first record.
class PressOnFirstRecord : public ExchangeObserver {
public:
    // The observer is added here and removed in the destructor, so it must not outlive the
    // exchange log it watches.
    PressOnFirstRecord(ExchangeLog& exchangeLog, QAbstractButton& target)
        : log(exchangeLog), control(target)
    {
        log.addObserver(this);
    }
    ~PressOnFirstRecord() override { log.removeObserver(this); }
    void recordExchange(const ExchangeRecord&) override
    {
        // Armed on the first record, so later records of the same transfer cause no further press.
        if (armed)
            return;
        armed = true;
        // The click is queued with the control as context instead of being made here, so it runs
        // from the event loop while the transfer waits rather than inside recordExchange; if the
        // control goes first, the timer drops the call.
        QTimer::singleShot(0, &control, [this] {
            ++pressed;
            QTest::mouseClick(&control, Qt::LeftButton);
        });
    }
    int pressed = 0;

private:
    ExchangeLog& log;
    QAbstractButton& control;
    bool armed = false;
};

bool standsOut(const QTextBlock& block)
{
    // A block counts as standing out when its first fragment is bold.
    return block.begin().fragment().charFormat().fontWeight() == QFont::Bold;
}

// The last line of the log, in the window and in the log file, says how the operation on COM2
// ended: standing out unless done, and in the file with the program that wrote it.
void verifyOutcomeLine(WindowOnDevice& rig, const QString& outcome)
{
    // The simulated device's path follows the port name in each outcome line.
    const QString device = QString::fromStdString(rig.port.device.devicePath());
    const QString ending = QStringLiteral("  COM2 ") + device + QStringLiteral("  outcome: ")
                           + outcome;
    const QStringList lines = logLines(rig);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().endsWith(ending), qPrintable(lines.last()));
    const bool done = outcome.startsWith(QStringLiteral("done"));
    QCOMPARE(lines.last().at(0), done ? u'=' : u'!');
    QCOMPARE(standsOut(logView(rig).document()->lastBlock()), !done);

    // Flushed so the file on disk holds the outcome line before it is read.
    rig.window.logFile().flush();
    QFile file(QString::fromStdString(rig.window.logFile().location()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Trimmed first so the final line break does not make the last entry empty.
    const QByteArray last = file.readAll().trimmed().split('\n').last();
    // The file's outcome line also names the program and this process's id.
    const QString program = QStringLiteral("  (quorix, process %1)")
                                .arg(QCoreApplication::applicationPid());
    QVERIFY2(last.endsWith((ending + program).toUtf8()), last.constData());
    QCOMPARE(last.at(0), done ? '=' : '!');
}

}  // namespace

class TestLogWindow : public QObject {
    Q_OBJECT

private slots:
    void resultOfEachExchange_data();
    void resultOfEachExchange();
    void openFailureResult();
    void everyResultShownWhole_data();
    void everyResultShownWhole();
    void otherControlDuringTransfer_data();
    void otherControlDuringTransfer();
    void resultOfOtherValuesGreyed_data();
    void resultOfOtherValuesGreyed();
    void followsPacedTransfer();
    void answersOtherThanOkStandOut();
    void lineEndSplitOverReads();
    void clickOnResultOpensLog();
    void clearAndSave();
    void saveFailureSaysWhy();
    void logFileWritten();
    void outcomeOfEachTransfer_data();
    void outcomeOfEachTransfer();
    void outcomeOfEachPress_data();
    void outcomeOfEachPress();
    void unwritableStateFolder();
};

void TestLogWindow::resultOfEachExchange_data()
{
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("result");  // a pattern
    QTest::addColumn<bool>("failed");

    SimOptions err;
    err.fixedAnswer = "ERR bad argument";
    SimOptions silent;
    silent.silentFromLine = 3;
    SimOptions hangUp;
    hangUp.hangUpAfterLines = 4;

    // An optional middle dot and time at the end of the text, shown only where the field has room.
    const QString at = QStringLiteral("( \u00b7 \\d\\d:\\d\\d)?$");  // where there is room
    QTest::newRow("complete transfer") << SimOptions{} << "send" << "^7 of 7 sent" + at << false;
    QTest::newRow("ERR answers") << err << "send" << "^7 of 7 refused" + at << true;
    QTest::newRow("silent from line 3") << silent << "send" << "^No answer at line 3" + at
                                        << true;
    QTest::newRow("hang-up at line 4") << hangUp << "send" << "^Device gone at line 4" + at
                                       << true;
    QTest::newRow("refused thresholds") << SimOptions{} << "refused" << "^Values refused" + at
                                        << true;
    QTest::newRow("offset on") << SimOptions{} << "checkbox_rcv" << "^Receiver 0 sent" + at
                               << false;
    QTest::newRow("offset refused by the device")
        << err << "checkbox_trm" << "^Transmitter 0 refused" + at << true;
    QTest::newRow("remove errors") << SimOptions{} << "pbx_error" << "^Errors removed" + at
                                   << false;
    SimOptions silentAll;
    silentAll.silent = true;
    QTest::newRow("remove errors, device silent")
        << silentAll << "pbx_error" << "^No answer: remove errors" + at << true;
}

void TestLogWindow::resultOfEachExchange()
{
    QFETCH(SimOptions, options);
    QFETCH(QString, action);
    QFETCH(QString, result);
    QFETCH(bool, failed);

    WindowOnDevice rig(options);
    QVERIFY(rig.shown());
    if (action == "send" || action == "refused") {
        // A threshold of 200 makes the window refuse the values, matched by the "Values refused"
        // row.
        if (action == "refused")
            child<QLineEdit>(rig.window, "textb_threshold1_upper")->setText("200");
        rig.sendConfiguration();
    } else {
        // Every other action is the object name of the control to click.
        rig.click(action.toLatin1().constData());
    }

    const ResultField& field = rig.window.resultField();
    QVERIFY2(QRegularExpression(result).match(field.text()).hasMatch(), qPrintable(field.text()));
    QCOMPARE(field.showsFailure(), failed);
    QVERIFY(field.showsWholeText());
    QVERIFY(!field.detail().isEmpty());
    // The tool tip opens with the full detail, which the field itself may not show.
    QVERIFY2(field.toolTip().startsWith(field.detail()), qPrintable(field.toolTip()));
    QVERIFY(field.isVisible());
    // The result goes to the field, not the status line.
    QCOMPARE(rig.window.statusText(), QString());  // the status line still ends empty
    // Minimum and maximum size agree: the window keeps a fixed size whatever the field shows.
    QCOMPARE(rig.window.minimumSize(), rig.window.maximumSize());
}

// Every kind of result the field can show, each at its longest, in full beside the longest
// specified status line, at the window's fixed size; a greyed one as well.
void TestLogWindow::everyResultShownWhole_data()
{
    QTest::addColumn<QString>("operation");  // "transfer", "offset" or "remove errors"
    QTest::addColumn<Outcome>("end");        // of the last line; the lines before are "OK"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("failed");

    // Each end: how the last record ended, its answer, and whether the result must show a failure.
    const struct {
        const char* row;
        Outcome end;
        const char* answer;
        bool failed;
    } ends[] = {
        {"done", Outcome::Answered, "OK", false},
        {"refused", Outcome::Answered, "ERR bad argument", true},
        {"empty answer", Outcome::Answered, "", true},
        {"no answer", Outcome::TimedOut, "", true},
        {"device gone", Outcome::DeviceGone, "", true},
        {"cancelled", Outcome::Cancelled, "", true},
        {"not opened", Outcome::OpenFailed, "", true},
    };
    // Three operations times seven ends give 21 rows, and the three rows below bring the total to
    // 24.
    for (const char* operation : {"transfer", "offset", "remove errors"}) {
        for (const auto& end : ends)
            QTest::addRow("%s: %s", operation, end.row)
                << operation << end.end << end.answer << end.failed;
    }
    QTest::newRow("transfer: values refused") << "transfer" << Outcome::ValuesRefused << "" << true;
    // "nothing" falls to the last branch below: a transfer result built from no records at all.
    QTest::newRow("transfer: nothing sent") << "nothing" << Outcome::Answered << "" << true;
    QTest::newRow("press: not opened") << "press" << Outcome::OpenFailed << "" << true;
}

void TestLogWindow::everyResultShownWhole()
{
    QFETCH(QString, operation);
    QFETCH(Outcome, end);
    QFETCH(QString, answer);
    QFETCH(bool, failed);

    // The last record moves to COM8 and carries a long detail, which only the tool tip shows.
    ExchangeRecord last = earlierRecord(0);
    last.portName = "COM8";
    last.outcome = end;
    last.answer = answer.toStdString();
    last.detail = "a cause as long as it may be, which only the tool tip shows";
    std::vector<ExchangeRecord> records;
    // Six "OK" records before the last make a seven-line transfer; an open failure or refused
    // values end before any line is sent, so only the last record is kept.
    if (operation == u"transfer" && end != Outcome::OpenFailed && end != Outcome::ValuesRefused)
        records.assign(6, earlierRecord(1));
    records.push_back(last);
    const OperationResult shown
        = operation == u"transfer"      ? TransferResult(records, 7)
        : operation == u"offset"        ? OffsetResult(records, false, -127)
        : operation == u"remove errors" ? RemoveErrorsResult(records)
        : operation == u"press"         ? OpenFailureResult("COM8", last.detail)
                                        : TransferResult({}, 7);
    QCOMPARE(shown.failed(), failed);

    WindowOnDevice rig;
    QVERIFY(rig.shown());
    const QSize fixedSize = rig.window.size();
    // The longest status line is set so the field must fit beside it.
    rig.window.setStatusText(QStringLiteral("Connection to Quorix established."));
    ResultField& field = rig.window.resultField();
    field.showResult(shown);
    QApplication::processEvents();
    const QString text = QString::fromStdString(shown.text);
    QVERIFY2(field.text().startsWith(text), qPrintable(field.text()));
    QCOMPARE(child<QLabel>(field, "label_result")->text(), field.text());
    QVERIFY2(field.showsWholeText(), qPrintable(text));
    QVERIFY2(field.toolTip().contains(QString::fromStdString(shown.detail)),
             qPrintable(field.toolTip()));
    // Greyed, the field adds its note, yet the text must still fit.
    field.setStale(true);
    QApplication::processEvents();
    QVERIFY2(field.showsWholeText(), qPrintable(text));
    QLabel* statusLine = child<QLabel>(rig.window, "statusLine");
    // The status line gets at least its size hint's width, so its text is not cut.
    QVERIFY2(statusLine->width() >= statusLine->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(statusLine->width())
                            .arg(statusLine->sizeHint().width())));
    // Side by side, and both inside the window.
    QVERIFY(statusLine->geometry().right() < field.geometry().left());
    QWidget* bar = field.parentWidget();
    // The field ends inside its bar, and the bar is no wider than the window.
    QVERIFY2(field.geometry().right() < bar->width() && bar->width() <= rig.window.width(),
             qPrintable(QStringLiteral("field ends at %1, bar %2 wide, window %3")
                            .arg(field.geometry().right()).arg(bar->width())
                            .arg(rig.window.width())));
    QCOMPARE(rig.window.size(), fixedSize);
}

// The press of another device control while a transfer waits for an answer: its open failure is
// its own and not a line of the transfer.
void TestLogWindow::otherControlDuringTransfer_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("offset arrow") << "pictbttn_rcvup";
    QTest::newRow("remove errors") << "pbx_error";
}

void TestLogWindow::otherControlDuringTransfer()
{
    QFETCH(QString, control);
    SimOptions paced;
    // At 19200 baud with a 20 ms answer delay, the transfer waits long enough for the queued press
    // to land during it.
    paced.baud = 19200;
    paced.answerDelayMs = 20;
    WindowOnDevice rig(paced);
    QVERIFY(rig.shown());
    rig.click("checkbox_rcv");  // makes the arrows usable, and sends the offset once
    // Cleared so that the count of 7 below holds only the transfer's lines.
    rig.port.device.clearReceived();
    QAbstractButton* other = child<QAbstractButton>(rig.window, control.toLatin1().constData());
    // Pressed during the wait for the second answer: the first record arms it.
    PressOnFirstRecord press(rig.window.connection()->exchangeLog(), *other);
    rig.sendConfiguration();

    // One press was made; its open failure raised the single error box, while the transfer still
    // sent all seven lines, reported success and left one open-failure line in the log.
    QCOMPARE(press.pressed, 1);
    QCOMPARE(rig.messages.titles(), std::vector<std::string>{"Quorix Error"});
    QCOMPARE(rig.port.device.receivedLines().size(), std::size_t(7));
    const ResultField& field = rig.window.resultField();
    QVERIFY2(field.text().startsWith(QStringLiteral("7 of 7 sent")), qPrintable(field.text()));
    QVERIFY(!field.showsFailure());
    LogWindow& log = rig.window.showCommunicationLog();
    QCOMPARE(log.shownText().count(QStringLiteral("port could not be opened")), 1);
}

// A result says which values it is about: once the pages hold others it is greyed, with a note.
void TestLogWindow::resultOfOtherValuesGreyed_data()
{
    QTest::addColumn<QString>("before");  // a file opened before the exchange, or nothing
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stale");

    const QString start = dataFile("start.qxc");
    const QString other = dataFile("full_lf.qxc");
    QTest::newRow("sent, another file opened") << start << "send" << other << true;
    QTest::newRow("sent, the same file again") << start << "send" << start << false;
    QTest::newRow("sent, a threshold typed") << "" << "send" << "type 50" << true;
    QTest::newRow("sent, typed and typed back") << "" << "send" << "type back" << false;
    QTest::newRow("sent, another cycle") << "" << "send" << "cycle" << true;
    QTest::newRow("values refused, then corrected") << "" << "refused" << "type back" << true;
    // "other" is full_lf.qxc and "start" is start.qxc, which holds the same offsets as the
    // window's start.
    QTest::newRow("offset sent, other offsets opened") << "" << "checkbox_rcv" << other << true;
    QTest::newRow("offset sent, the same offsets opened") << "" << "checkbox_rcv" << start
                                                          << false;
    // Removing errors does not depend on the values, so opening another file leaves its result
    // current.
    QTest::newRow("errors removed, another file opened") << "" << "pbx_error" << other << false;
}

void TestLogWindow::resultOfOtherValuesGreyed()
{
    QFETCH(QString, before);
    QFETCH(QString, exchange);
    QFETCH(QString, change);
    QFETCH(bool, stale);

    WindowOnDevice rig;
    QVERIFY(rig.shown());
    if (!before.isEmpty())
        rig.window.fileCommands().openFile(before);
    QLineEdit* upper = child<QLineEdit>(rig.window, "textb_threshold1_upper");
    // The text at the start is kept so that "type back" can restore it exactly.
    const QString typed = upper->text();
    if (exchange == u"refused")
        upper->setText(QStringLiteral("200"));
    if (exchange == u"send" || exchange == u"refused")
        rig.sendConfiguration();
    else
        rig.click(exchange.toLatin1().constData());
    ResultField& field = rig.window.resultField();
    // A fresh result is never greyed.
    QVERIFY(!field.isStale());
    const QString shownBefore = field.text();

    if (change == u"type 50" || change == u"type back") {
        upper->setText(QStringLiteral("50"));
        if (change == u"type back")
            upper->setText(typed);
    } else if (change == u"cycle") {
        // Index 3 selects a cycle other than the one sent.
        child<QComboBox>(rig.window, "combo_cycle")->setCurrentIndex(3);
    } else {
        rig.window.fileCommands().openFile(change);
    }

    // Only refused values raise a message box.
    QCOMPARE(rig.messages.count(), exchange == u"refused" ? 1 : 0);
    QCOMPARE(field.isStale(), stale);
    // Greying changes the colour and tool tip, never the text.
    QCOMPARE(field.text(), shownBefore);
    QCOMPARE(field.toolTip().startsWith(QStringLiteral("The values have changed since")), stale);
    // The label's colour must be the stale colour exactly when the result is stale, and then
    // differ from the normal text colour.
    const QColor shownIn = child<QLabel>(field, "label_result")->palette().color(
        QPalette::WindowText);
    // Greyed, yet dark enough to read (the palette's disabled text colour is not).
    QCOMPARE(shownIn == staleColour(field.palette()), stale);
    if (stale)
        QVERIFY(shownIn != field.palette().color(QPalette::WindowText));
}

void TestLogWindow::openFailureResult()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    QTemporaryDir folder;
    // COM3 is mapped to a path in an empty temporary folder, so opening it fails; index 2 is taken
    // here as COM3.
    ScopedComMapping missing(3, folder.filePath(QStringLiteral("gone")).toStdString());
    child<QComboBox>(rig.window, "combo_com")->setCurrentIndex(2);
    rig.sendConfiguration();

    QCOMPARE(rig.messages.count(), 1);  // the specified open-failure box, as before
    QVERIFY(rig.window.resultField().text().startsWith(QStringLiteral("COM3 not opened")));
    QVERIFY(rig.window.resultField().detail().startsWith(QStringLiteral(
        "COM3 could not be opened: ")));
    QVERIFY(rig.window.resultField().showsFailure());
    LogWindow& log = rig.window.showCommunicationLog();
    const QString gone = folder.filePath(QStringLiteral("gone"));
    const QStringList lines = log.shownText().split(u'\n');
    // Two lines: the open failure with the system's reason, then the outcome that nothing was
    // sent.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(QStringLiteral("COM3 %1  port could not be opened: %1: "
                                              "No such file or directory").arg(gone)),
             qPrintable(lines[0]));
    QVERIFY(lines[0].startsWith(u'!'));
    QVERIFY2(lines[1].startsWith(u'!') && lines[1].endsWith(QStringLiteral(
                 "COM3 %1  outcome: not opened (nothing sent)").arg(gone)),
             qPrintable(lines[1]));
}

// While a transfer runs at the device's pace, the open log shows each record as it comes and
// keeps the newest line in view.
void TestLogWindow::followsPacedTransfer()
{
    SimOptions paced;
    paced.baud = 19200;
    paced.answerDelayMs = 30;
    WindowOnDevice rig(paced);
    QVERIFY(rig.shown());
    // Sixty earlier records fill the view beyond its height, so the scroll bar has range.
    for (int i = 0; i < 60; ++i)  // enough to scroll
        rig.window.connection()->exchangeLog().record(earlierRecord(i));
    // Opened from the menu action and not modal, so the transfer runs while the log stays open.
    child<QAction>(rig.window, "item_log")->trigger();
    LogWindow* log = rig.window.communicationLog();
    QVERIFY(log && log->isVisible());
    QVERIFY(!log->isModal());
    QScrollBar* bar = logView(rig).verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    QList<int> shownWhileRunning;
    bool alwaysAtBottom = true;
    QTimer sampler;
    // The sampler fires only while the window runs the event loop during the transfer; each sample
    // notes the records added beyond the 60 and whether the view is still at the bottom.
    connect(&sampler, &QTimer::timeout, this, [&] {
        shownWhileRunning << int(logLines(rig).size()) - 60;
        alwaysAtBottom = alwaysAtBottom && bar->value() == bar->maximum();
    });
    sampler.start(10);
    rig.sendConfiguration();
    sampler.stop();

    // 60 earlier records, 7 sent lines and one outcome line give 68.
    QCOMPARE(logLines(rig).size(), 68);  // the records and how the transfer ended
    QVERIFY(alwaysAtBottom);
    const auto inBetween = std::count_if(shownWhileRunning.begin(), shownWhileRunning.end(),
                                         [](int n) { return n > 0 && n < 7; });
    QVERIFY2(inBetween > 0, "no record was seen while the transfer ran");
    // Index 66 is 60 plus 6: the seventh record, "cf 0".
    QVERIFY(logLines(rig)[66].contains(QStringLiteral("> \"cf 0\"  < \"OK\"")));
    QVERIFY(logLines(rig).last().endsWith(QStringLiteral("  outcome: done (7 of 7 lines sent)")));

    // A reader who scrolled up keeps the place.
    bar->setValue(0);
    rig.sendConfiguration();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(logLines(rig).size(), 76);
}

void TestLogWindow::answersOtherThanOkStandOut()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    // Index -1 selects no entry, leaving the cycle text empty.
    child<QComboBox>(rig.window, "combo_cycle")->setCurrentIndex(-1);
    rig.window.showCommunicationLog();
    rig.sendConfiguration();  // an empty cycle text: the device answers "cf " with an ERR

    const QStringList lines = logLines(rig);
    // Seven records and one outcome line.
    QCOMPARE(lines.size(), 8);  // the records, then how the transfer ended
    int bold = 0;
    for (QTextBlock block = logView(rig).document()->begin(); block.isValid();
         block = block.next()) {
        const bool notOk = !block.text().contains(QStringLiteral("< \"OK\""));
        // A line stands out, and starts with '!', exactly when it is not an "OK" answer.
        QCOMPARE(standsOut(block), notOk);
        QCOMPARE(block.text().startsWith(u'!'), notOk);
        bold += standsOut(block) ? 1 : 0;
    }
    // Two lines stand out: the refused "cf" record and the outcome line.
    QCOMPARE(bold, 2);
    QVERIFY(lines[6].contains(QStringLiteral("< \"ERR bad argument\"")));
    QVERIFY2(lines.last().endsWith(QStringLiteral("outcome: refused (7 of 7 lines sent, 1 refused)")),
             qPrintable(lines.last()));
    QVERIFY2(rig.window.resultField().text().startsWith(QStringLiteral("1 of 7 refused")),
             qPrintable(rig.window.resultField().text()));
}

// The device's CR LF split over two reads: the LF closing one answer arrives in the wait for the
// next. The answers read as the normal answers they are.
void TestLogWindow::lineEndSplitOverReads()
{
    SimOptions split;
    split.chunkSize = 3;  // "OK\r", then "\n"
    split.chunkGapMs = 20;
    WindowOnDevice rig(split);
    QVERIFY(rig.shown());
    std::vector<std::string> received;
    // Collects the raw bytes received for each record as it is made.
    RecordingObserver observer([&](const ExchangeRecord& r) { received.push_back(r.received); });
    rig.window.connection()->exchangeLog().addObserver(&observer);
    rig.window.showCommunicationLog();
    rig.sendConfiguration();
    rig.window.connection()->exchangeLog().removeObserver(&observer);

    // One record's bytes begin with the LF left over from the previous answer.
    QVERIFY(std::any_of(received.begin(), received.end(),
                        [](const std::string& bytes) { return bytes == "\nOK\r"; }));
    QStringList lines = logLines(rig);
    QCOMPARE(lines.size(), 8);
    QVERIFY(lines.takeLast().endsWith(QStringLiteral("  outcome: done (7 of 7 lines sent)")));
    for (const QString& line : lines) {
        // A record line starts with two blanks, neither '=' nor '!'.
        QVERIFY2(line.startsWith(QStringLiteral("  ")), qPrintable(line));
        // Each still reads as a plain "OK" followed by its duration in ms.
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("< \"OK\"  \\(\\d+ ms\\)$"))),
                 qPrintable(line));
    }
}

void TestLogWindow::clickOnResultOpensLog()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.sendConfiguration();
    // No log window exists until the user asks for one.
    QVERIFY(!rig.window.communicationLog());
    QTest::mouseClick(&rig.window.resultField(), Qt::LeftButton);
    QVERIFY(rig.window.communicationLog() && rig.window.communicationLog()->isVisible());
    // The window opened after the transfer shows its eight lines.
    QCOMPARE(logLines(rig).size(), 8);
}

void TestLogWindow::clearAndSave()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.sendConfiguration();
    LogWindow& log = rig.window.showCommunicationLog();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fault report.txt"));
    QVERIFY(log.saveTo(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    QCOMPARE(lines.size(), 9);  // seven records, the outcome and the end of the last
    // Saved lines carry a full date and a time with milliseconds, then the port name.
    const QRegularExpression dated(
        QStringLiteral("^  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  COM2 "));
    QVERIFY(dated.match(QString::fromLatin1(lines[0])).hasMatch());
    // Index 6 is the seventh record, the cycle line "cf 0".
    QVERIFY(lines[6].contains("> \"cf 0\"  < \"OK\""));
    const QRegularExpression outcome(QStringLiteral(
        "^= \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  COM2 .*  "
        "outcome: done \\(7 of 7 lines sent\\)$"));
    QVERIFY2(outcome.match(QString::fromLatin1(lines[7])).hasMatch(), lines[7].constData());

    // Clearing empties the view; the next press adds only its own record and outcome.
    QTest::mouseClick(child<QAbstractButton>(log, "button_clear"), Qt::LeftButton);
    QCOMPARE(log.shownText(), QString());
    rig.click("pbx_error");
    const QStringList after = logLines(rig);
    QCOMPARE(after.size(), 2);  // the record and how the press ended
    QVERIFY2(after[0].contains(QStringLiteral("> \"rf\"  < \"OK\"")), qPrintable(after[0]));
    QVERIFY2(after[1].endsWith(QStringLiteral("outcome: done (1 of 1 line sent)")),
             qPrintable(after[1]));
    QCOMPARE(rig.messages.count(), 0);
}

void TestLogWindow::saveFailureSaysWhy()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.sendConfiguration();
    LogWindow& log = rig.window.showCommunicationLog();
    QTemporaryDir folder;
    QVERIFY(!log.saveTo(folder.path()));  // a folder stands where the file should go
    QCOMPARE(rig.messages.count(), 1);
    QCOMPARE(rig.messages.last().title, std::string("Quorix Communication Log"));
    QVERIFY2(QString::fromStdString(rig.messages.last().text)
                 .startsWith(QStringLiteral("The log could not be saved as ") + folder.path()),
             rig.messages.last().text.c_str());
}

void TestLogWindow::logFileWritten()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.sendConfiguration();
    rig.window.logFile().flush();
    // The log file is placed under the sandbox's state home, in quorix/communication.log.
    const QString path = rig.sandbox.stateHome() + QStringLiteral("/quorix/communication.log");
    QCOMPARE(QString::fromStdString(rig.window.logFile().location()), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    // Two header lines, seven records and one outcome line.
    QCOMPARE(lines.size(), 10);
    QVERIFY(lines[0].startsWith("= session started "));
    const QByteArray program =
        "quorix, process " + QByteArray::number(QCoreApplication::applicationPid());
    QCOMPARE(lines[1], "= written by " + program);
    // The device path is compared in the file name encoding, as the file holds it.
    const QByteArray device = QFile::encodeName(QString::fromStdString(
        rig.port.device.devicePath()));
    QVERIFY(lines[2].contains("COM2 " + device));
    QVERIFY2(lines[9].startsWith("= ") && lines[9].endsWith(
                 "  COM2 " + device + "  outcome: done (7 of 7 lines sent)  (" + program + ')'),
             lines[9].constData());
    LogWindow& log = rig.window.showCommunicationLog();
    // The log window names the file it also writes to.
    QCOMPARE(child<QLabel>(log, "label_file")->text(), QStringLiteral("Also written to ") + path);
}

void TestLogWindow::outcomeOfEachTransfer_data()
{
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("outcome");

    SimOptions err;
    err.fixedAnswer = "ERR bad argument";
    SimOptions silent;
    silent.silentFromLine = 3;
    SimOptions hangUp;
    hangUp.hangUpAfterLines = 4;
    QTest::newRow("done") << SimOptions{} << 7 << "done (7 of 7 lines sent)";
    QTest::newRow("refused") << err << 7 << "refused (7 of 7 lines sent, 7 refused)";
    QTest::newRow("no answer") << silent << 3 << "no answer (3 of 7 lines sent)";
    QTest::newRow("device gone") << hangUp << 4 << "device gone (4 of 7 lines sent)";
}

// After a transfer's records, one line in the command line's words says how it ended: in the
// window, standing out unless done, and in the log file, saying which program wrote it.
void TestLogWindow::outcomeOfEachTransfer()
{
    QFETCH(SimOptions, options);
    QFETCH(int, records);
    QFETCH(QString, outcome);
    WindowOnDevice rig(options);
    QVERIFY(rig.shown());
    rig.window.showCommunicationLog();
    rig.sendConfiguration();

    // The records, then the one outcome line.
    QCOMPARE(logLines(rig).size(), records + 1);
    verifyOutcomeLine(rig, outcome);
}

void TestLogWindow::outcomeOfEachPress_data()
{
    QTest::addColumn<SimOptions>("options");
    QTest::addColumn<QStringList>("controls");  // clicked in this order
    QTest::addColumn<QString>("sent");          // by the last of them
    QTest::addColumn<QString>("outcome");

    SimOptions err;
    err.fixedAnswer = "ERR bad argument";
    SimOptions silent;
    silent.silent = true;
    SimOptions hangUp;
    hangUp.hangUpAfterLines = 1;
    const QString done = QStringLiteral("done (1 of 1 line sent)");
    const QString refused = QStringLiteral("refused (1 of 1 line sent, 1 refused)");
    // Each row: the controls clicked, the command the last of them sends, and its outcome text.
    QTest::newRow("receiver on") << SimOptions{} << QStringList{"checkbox_rcv"} << "sc 1 0"
                                 << done;
    QTest::newRow("transmitter up")
        << SimOptions{} << QStringList{"checkbox_trm", "pictbttn_trmup"} << "sc 2 1" << done;
    QTest::newRow("receiver down, refused")
        << err << QStringList{"checkbox_rcv", "pictbttn_rcvdwn"} << "sc 1 -1" << refused;
    QTest::newRow("transmitter on, device silent")
        << silent << QStringList{"checkbox_trm"} << "sc 2 0"
        << "no answer (1 of 1 line sent)";
    QTest::newRow("remove errors") << SimOptions{} << QStringList{"pbx_error"} << "rf" << done;
    QTest::newRow("remove errors, refused") << err << QStringList{"pbx_error"} << "rf" << refused;
    QTest::newRow("remove errors, device gone")
        << hangUp << QStringList{"pbx_error"} << "rf" << "device gone (1 of 1 line sent)";
}

// The presses of the device pages end in the log as a transfer does: after each press's record,
// one line says how it ended, in the window and in the log file.
void TestLogWindow::outcomeOfEachPress()
{
    QFETCH(SimOptions, options);
    QFETCH(QStringList, controls);
    QFETCH(QString, sent);
    QFETCH(QString, outcome);
    WindowOnDevice rig(options);
    QVERIFY(rig.shown());
    rig.window.showCommunicationLog();
    for (const QString& control : controls)
        rig.click(control.toLatin1().constData());

    const QStringList lines = logLines(rig);
    // Every press, silent or hung-up ones included, leaves one record and one outcome line.
    QCOMPARE(lines.size(), 2 * controls.size());  // a record and its outcome per press
    // The line before the outcome is the last press's record, with the command it sent.
    QVERIFY2(lines[lines.size() - 2].contains(QStringLiteral("> \"%1\"").arg(sent)),
             qPrintable(lines[lines.size() - 2]));
    verifyOutcomeLine(rig, outcome);
}

void TestLogWindow::unwritableStateFolder()
{
    WindowOnDevice rig;
    // ScopedEnv holds the changed variable for this scope.
    ScopedEnv state("XDG_STATE_HOME", "/sys/quorix-state");  // nobody may make folders there
    // The window is built only after the variable is set, so its log file is placed under that
    // folder, and being declared after the variable it is destroyed first.
    std::optional<Quorix> window;
    window.emplace(rig.messages);
    window->show();
    QVERIFY(rig.port.started && QTest::qWaitForWindowExposed(&*window));
    QTest::mousePress(&window->sendButton(), Qt::LeftButton);
    QTest::mouseRelease(&window->sendButton(), Qt::LeftButton);
    QCOMPARE(rig.port.device.receivedLines().size(), std::size_t(7));
    window->logFile().flush();
    // The log file reports its error, yet the transfer sends all seven lines, succeeds and raises
    // no message box.
    QVERIFY(!window->logFile().lastError().empty());
    QVERIFY(window->resultField().text().startsWith(QStringLiteral("7 of 7 sent")));
    QCOMPARE(rig.messages.count(), 0);
    LogWindow& log = window->showCommunicationLog();
    // The log window shows why the file cannot be written, and its view still holds all eight
    // lines.
    QVERIFY(child<QLabel>(log, "label_file")->text().startsWith(
        QStringLiteral("The log file cannot be written: /sys/quorix-state")));
    QCOMPARE(log.shownText().split(u'\n').size(), 8);
}

// The full application object is needed for the widgets, unlike the GUI-less tests.
QTEST_MAIN(TestLogWindow)
#include "tst_logwindow.moc"
