#include "exchange_log_file.h"
#include "exchange_result.h"
#include "log_window.h"
#include "quorix.h"
#include "quorix_comm.h"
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

Q_DECLARE_METATYPE(SimOptions)

namespace {

QPlainTextEdit& logView(WindowOnDevice& rig)
{
    return *child<QPlainTextEdit>(rig.window, "text_log");
}

QStringList logLines(WindowOnDevice& rig)
{
    return logView(rig).toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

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

bool standsOut(const QTextBlock& block)
{
    return block.begin().fragment().charFormat().fontWeight() == QFont::Bold;
}

}  // namespace

class TestLogWindow : public QObject {
    Q_OBJECT

private slots:
    void resultOfEachExchange_data();
    void resultOfEachExchange();
    void openFailureResult();
    void usualResultsShownWhole_data();
    void usualResultsShownWhole();
    void followsPacedTransfer();
    void answersOtherThanOkStandOut();
    void lineEndSplitOverReads();
    void clickOnResultOpensLog();
    void clearAndSave();
    void saveFailureSaysWhy();
    void logFileWritten();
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

    QTest::newRow("complete transfer") << SimOptions{} << "send"
                                       << "^Sent 7/7 at \\d\\d:\\d\\d:\\d\\d$" << false;
    QTest::newRow("ERR answers") << err << "send" << "^Sent 7/7 at [0-9:]{8}, 7 answers not OK$"
                                 << true;
    QTest::newRow("silent from line 3") << silent << "send" << "^Stopped at line 3: no answer$"
                                        << true;
    QTest::newRow("hang-up at line 4") << hangUp << "send"
                                       << "^Stopped at line 4: device gone$" << true;
    QTest::newRow("refused thresholds") << SimOptions{} << "refused" << "^Values refused$"
                                        << true;
    QTest::newRow("offset on") << SimOptions{} << "checkbox_rcv"
                               << "^Offset receiver 0 sent$" << false;
    QTest::newRow("offset refused by the device")
        << err << "checkbox_trm" << "^Offset transmitter 0: answer \"ERR bad argument\"$" << true;
    QTest::newRow("remove errors") << SimOptions{} << "pbx_error" << "^Errors removed$" << false;
    SimOptions silentAll;
    silentAll.silent = true;
    QTest::newRow("remove errors, device silent")
        << silentAll << "pbx_error" << "^Remove errors: no answer$" << true;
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
        if (action == "refused")
            child<QLineEdit>(rig.window, "textb_threshold1_upper")->setText("200");
        rig.sendConfiguration();
    } else {
        rig.click(action.toLatin1().constData());
    }

    const ResultField& field = rig.window.resultField();
    QVERIFY2(QRegularExpression(result).match(field.text()).hasMatch(), qPrintable(field.text()));
    QCOMPARE(field.showsFailure(), failed);
    QVERIFY(field.isVisible());
    QCOMPARE(rig.window.statusText(), QString());  // the status line still ends empty
    QCOMPARE(rig.window.minimumSize(), rig.window.maximumSize());
}

// The field holds the usual results in full beside the longest specified status line.
void TestLogWindow::usualResultsShownWhole_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("failed");
    QTest::newRow("sent") << "Sent 7/7 at 14:32:05" << false;
    QTest::newRow("device gone") << "Stopped at line 7: device gone" << true;
    QTest::newRow("no answer") << "Stopped at line 3: no answer" << true;
    QTest::newRow("refused") << "Values refused" << true;
    QTest::newRow("open failure") << "COM3 could not be opened" << true;
}

void TestLogWindow::usualResultsShownWhole()
{
    QFETCH(QString, result);
    QFETCH(bool, failed);

    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.window.setStatusText(QStringLiteral("Connection to Quorix established."));
    ResultField& field = rig.window.resultField();
    field.showResult({result.toStdString(), failed});
    QApplication::processEvents();
    QCOMPARE(child<QLabel>(field, "label_result")->text(), result);
    QLabel* statusLine = child<QLabel>(rig.window, "statusLine");
    QVERIFY2(statusLine->width() >= statusLine->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(statusLine->width())
                            .arg(statusLine->sizeHint().width())));
}

void TestLogWindow::openFailureResult()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    QTemporaryDir folder;
    ScopedComMapping missing(3, folder.filePath(QStringLiteral("gone")).toStdString());
    child<QComboBox>(rig.window, "combo_com")->setCurrentIndex(2);
    rig.sendConfiguration();

    QCOMPARE(rig.messages.count(), 1);  // the specified open-failure box, as before
    QCOMPARE(rig.window.resultField().text(), QStringLiteral("COM3 could not be opened"));
    QVERIFY(rig.window.resultField().showsFailure());
    LogWindow& log = rig.window.showCommunicationLog();
    const QString gone = folder.filePath(QStringLiteral("gone"));
    QVERIFY2(log.shownText().endsWith(QStringLiteral("COM3 %1  port could not be opened: %1: "
                                                     "No such file or directory").arg(gone)),
             qPrintable(log.shownText()));
    QVERIFY(log.shownText().startsWith(u'!'));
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
    for (int i = 0; i < 60; ++i)  // enough to scroll
        rig.window.connection()->exchangeLog().record(earlierRecord(i));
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
    connect(&sampler, &QTimer::timeout, this, [&] {
        shownWhileRunning << int(logLines(rig).size()) - 60;
        alwaysAtBottom = alwaysAtBottom && bar->value() == bar->maximum();
    });
    sampler.start(10);
    rig.sendConfiguration();
    sampler.stop();

    QCOMPARE(logLines(rig).size(), 67);
    QVERIFY(alwaysAtBottom);
    const auto inBetween = std::count_if(shownWhileRunning.begin(), shownWhileRunning.end(),
                                         [](int n) { return n > 0 && n < 7; });
    QVERIFY2(inBetween > 0, "no record was seen while the transfer ran");
    QVERIFY(logLines(rig).last().contains(QStringLiteral("> \"cf 0\"  < \"OK\"")));

    // A reader who scrolled up keeps the place.
    bar->setValue(0);
    rig.sendConfiguration();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(logLines(rig).size(), 74);
}

void TestLogWindow::answersOtherThanOkStandOut()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    child<QComboBox>(rig.window, "combo_cycle")->setCurrentIndex(-1);
    rig.window.showCommunicationLog();
    rig.sendConfiguration();  // an empty cycle text: the device answers "cf " with an ERR

    const QStringList lines = logLines(rig);
    QCOMPARE(lines.size(), 7);
    int bold = 0;
    for (QTextBlock block = logView(rig).document()->begin(); block.isValid();
         block = block.next()) {
        const bool notOk = !block.text().contains(QStringLiteral("< \"OK\""));
        QCOMPARE(standsOut(block), notOk);
        QCOMPARE(block.text().startsWith(u'!'), notOk);
        bold += standsOut(block) ? 1 : 0;
    }
    QCOMPARE(bold, 1);
    QVERIFY(lines.last().contains(QStringLiteral("< \"ERR bad argument\"")));
    QCOMPARE(rig.window.resultField().text().section(u',', 1), QStringLiteral(" 1 answer not OK"));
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
    RecordingObserver observer([&](const ExchangeRecord& r) { received.push_back(r.received); });
    rig.window.connection()->exchangeLog().addObserver(&observer);
    rig.window.showCommunicationLog();
    rig.sendConfiguration();
    rig.window.connection()->exchangeLog().removeObserver(&observer);

    QVERIFY(std::any_of(received.begin(), received.end(),
                        [](const std::string& bytes) { return bytes == "\nOK\r"; }));
    const QStringList lines = logLines(rig);
    QCOMPARE(lines.size(), 7);
    for (const QString& line : lines) {
        QVERIFY2(line.startsWith(QStringLiteral("  ")), qPrintable(line));
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("< \"OK\"  \\(\\d+ ms\\)$"))),
                 qPrintable(line));
    }
}

void TestLogWindow::clickOnResultOpensLog()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.sendConfiguration();
    QVERIFY(!rig.window.communicationLog());
    QTest::mouseClick(&rig.window.resultField(), Qt::LeftButton);
    QVERIFY(rig.window.communicationLog() && rig.window.communicationLog()->isVisible());
    QCOMPARE(logLines(rig).size(), 7);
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
    QCOMPARE(lines.size(), 8);  // seven lines and the end of the last
    const QRegularExpression dated(
        QStringLiteral("^  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}  COM2 "));
    QVERIFY(dated.match(QString::fromLatin1(lines[0])).hasMatch());
    QVERIFY(lines[6].contains("> \"cf 0\"  < \"OK\""));

    QTest::mouseClick(child<QAbstractButton>(log, "button_clear"), Qt::LeftButton);
    QCOMPARE(log.shownText(), QString());
    rig.click("pbx_error");
    QCOMPARE(logLines(rig).size(), 1);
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
    const QString path = rig.sandbox.stateHome() + QStringLiteral("/quorix/communication.log");
    QCOMPARE(QString::fromStdString(rig.window.logFile().path()), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 8);
    QVERIFY(lines[0].startsWith("= session started "));
    QVERIFY(lines[1].contains("COM2 " + QFile::encodeName(QString::fromStdString(
                                             rig.port.device.devicePath()))));
    LogWindow& log = rig.window.showCommunicationLog();
    QCOMPARE(child<QLabel>(log, "label_file")->text(), QStringLiteral("Also written to ") + path);
}

void TestLogWindow::unwritableStateFolder()
{
    WindowOnDevice rig;
    ScopedEnv state("XDG_STATE_HOME", "/sys/quorix-state");  // nobody may make folders there
    std::optional<Quorix> window;
    window.emplace(rig.messages);
    window->show();
    QVERIFY(rig.port.started && QTest::qWaitForWindowExposed(&*window));
    QTest::mousePress(&window->sendButton(), Qt::LeftButton);
    QTest::mouseRelease(&window->sendButton(), Qt::LeftButton);
    QCOMPARE(rig.port.device.receivedLines().size(), std::size_t(7));
    window->logFile().flush();
    QVERIFY(!window->logFile().lastError().empty());
    QVERIFY(window->resultField().text().startsWith(QStringLiteral("Sent 7/7 at ")));
    QCOMPARE(rig.messages.count(), 0);
    LogWindow& log = window->showCommunicationLog();
    QVERIFY(child<QLabel>(log, "label_file")->text().startsWith(
        QStringLiteral("The log file cannot be written: /sys/quorix-state")));
    QCOMPARE(log.shownText().split(u'\n').size(), 7);
}

QTEST_MAIN(TestLogWindow)
#include "tst_logwindow.moc"
