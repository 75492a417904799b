/*
 * Qt Test suite that drives the Quorix main window against sandboxed settings, recorded message
 * boxes and simulated serial devices. Each private slot of TestQuorix is one test, and a slot
 * ending in _data fills the row table that the slot of the same name reads with QFETCH, once per
 * row. Tests build the window either directly or through WindowOnDevice, which pairs it with a
 * simulated port. They then press and release the send button, trigger actions, post events or
 * send signals, and check what the device received, which messages were recorded, and the status
 * text, icon, settings file and log file. The helpers in the first anonymous namespace hold the
 * icon comparison, the idle check and the reading of the stored COM number that most tests share.
 */
#include "application_class.h"
#include "cat_holder.h"
#include "config_file_commands.h"
#include "config_record.h"
#include "elided_label.h"
#include "exchange_log_file.h"
#include "file_bytes.h"
#include "holder_watch.h"
#include "file_bytes.h"
#include "file_lines.h"
#include "line_settings.h"
#include "orvandel.h"
#include "port_holders.h"
#include "quorix.h"
#include "quorix_comm.h"
#include "result_field.h"
#include "simulated_ports.h"
#include "start_configuration.h"
#include "svg_icon.h"
#include "tabform1.h"
#include "tabform2.h"
#include "tabform4.h"
#include "usage_guide.h"
#include "widgets.h"
#include "window_on_device.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

using Lines = std::vector<std::string>;

// QtTest runs each slot as a test case in the order declared. A slot X_data declares columns and
// rows, and X then runs once for every row, reading that row's values with QFETCH.
class TestQuorix : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void windowFrame();
    void storedPortSelected_data();
    void storedPortSelected();
    void iconsLoad_data();
    void iconsLoad();
    void missingIconIsNull();
    void tabOrder();
    void clickedTabTakesFocus_data();
    void clickedTabTakesFocus();
    void pressThenClickSendsConfiguration_data();
    void pressThenClickSendsConfiguration();
    void openFailureSwallowsPress_data();
    void openFailureSwallowsPress();
    void refusedThresholdsSendNothing_data();
    void refusedThresholdsSendNothing();
    void openedFileSendsItsLines_data();
    void openedFileSendsItsLines();
    void fileWithoutConfigurationNoted();
    void damagedFileNotedInFull_data();
    void damagedFileNotedInFull();
    void silentDeviceTimesOutOnce();
    void timeOutEndsBeforeItsBox();
    void portStoredBeforeTransfer();
    void portStoredOnClose_data();
    void portStoredOnClose();
    void releaseOutsideReturnsToIdle();
    void lookMadeBeforeThePress();
    void keyboardSend_data();
    void keyboardSend();
    void closeDuringTransfer_data();
    void closeDuringTransfer();
    void closeDuringPageExchange();
    void fileCommandsFromMenuAndToolBar_data();
    void fileCommandsFromMenuAndToolBar();
    void aboutShownTwice();
    void guideFromTheHelpMenu();
    void programEnds_data();
    void programEnds();
    void stopSignalEndsTheProgram_data();
    void stopSignalEndsTheProgram();
};

namespace {

// Status text expected as soon as a press has opened the port, before any line is sent.
const QString connectedText = QStringLiteral("Connection to Quorix established.");

QComboBox& portList(Quorix& window)
{
    // The port selector is looked up by its object name, so renaming "combo_com" in the window
    // breaks every test that uses this helper.
    return *child<QComboBox>(window, "combo_com");
}

QAction& action(Quorix& window, const char* name)
{
    return *child<QAction>(window, name);
}

QImage iconImage(const QIcon& icon)
{
    // Renders at a fixed 48×48 and a device pixel ratio of 1.0, so two icons compare equal by
    // pixels whatever the screen's scale.
    return icon.pixmap(QSize(48, 48), 1.0).toImage();
}

bool showsIcon(Quorix& window, int number)
{
    // QIcon offers no equality, so the button's icon and a freshly loaded icon<number>.svg are
    // both rendered and compared as images; for example, 102 loads :/icons/icon102.svg, the icon
    // shown while idle.
    const QIcon expected = svgIcon(QStringLiteral(":/icons/icon%1.svg").arg(number));
    return iconImage(window.sendButton().icon()) == iconImage(expected);
}

// The stored COM number as written in the settings file; -1 when there is none.
int storedComNumber(const SettingsSandbox& sandbox)
{
    // Matches a "COM=" entry at the start of the file or after a newline, with an optional minus
    // sign. It is static, so the pattern is built once for all calls. For example,
    // "[General]\nCOM=3\n" yields 3, and a file without the key yields -1.
    static const QRegularExpression entry(QStringLiteral("(?:^|\\n)COM=(-?\\d+)"));
    const auto match = entry.match(QString::fromUtf8(sandbox.readSettingsFile()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void press(Quorix& window)
{
    // Press and release are kept apart so a test can inspect the window between them: the port
    // opens on the press, and the lines are sent on the release that completes the click.
    QTest::mousePress(&window.sendButton(), Qt::LeftButton);
}

void release(Quorix& window)
{
    QTest::mouseRelease(&window.sendButton(), Qt::LeftButton);
}

bool isIdle(Quorix& window)
{
    // The window's resting state after a finished, refused or abandoned transfer: port list
    // enabled, status empty, idle icon 102, button not held down, and either no connection object
    // or a closed one.
    return portList(window).isEnabled() && window.statusText().isEmpty()
        && showsIcon(window, 102) && !window.sendButton().isDown()
        && (!window.connection() || !window.connection()->isOpen());
}

void showActive(QWidget& window)
{
    // Focus and keyboard tests need the window shown and active, so this waits until the window
    // system reports it active.
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace

void TestQuorix::startState()
{
    // Checks the freshly built window with no stored settings: menus, File items (separators
    // written as "-"), tool bar tips, tab titles and the default values of its fields.
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);

    QCOMPARE(window.windowTitle(), QStringLiteral("Quorix"));
    QStringList menus;
    for (QAction* menu : window.menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, QStringList({"&File", "&View", "&?"}));
    QStringList fileItems;
    for (QAction* item : child<QMenu>(window, "menu_file")->actions())
        fileItems << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(fileItems, QStringList({"&Open Quorix configuration file", "Open &Recent",
                                     "&Save Quorix configuration file", "-", "&Quit"}));
    QCOMPARE(child<QMenu>(window, "menu_help")->actions().value(0)->text(),
             QStringLiteral("&About"));
    QAction* logItem = child<QMenu>(window, "menu_view")->actions().value(0);
    QCOMPARE(logItem->text(), QStringLiteral("&Communication Log"));
    QCOMPARE(logItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QVERIFY(!window.communicationLog());  // made when first asked for

    auto* toolBar = child<QToolBar>(window, "toolb_1");
    QVERIFY(!toolBar->isMovable());
    QStringList tips;
    for (QAction* button : toolBar->actions()) {
        tips << (button->isSeparator() ? QStringLiteral("-") : button->toolTip());
        // Every tool bar entry that is not a separator must carry an icon.
        QVERIFY(button->isSeparator() || !button->icon().isNull());
    }
    QCOMPARE(tips, QStringList({"Load thresholds", "Save thresholds", "-", "Quit"}));

    auto* tabs = child<QTabWidget>(window, "tabctrl_1");
    QStringList tabTexts;
    for (int index = 0; index < tabs->count(); ++index)
        tabTexts << tabs->tabText(index);
    QCOMPARE(tabTexts, QStringList({"Properties", "Comparators", "Offset Adjustment",
                                    "Error Handling"}));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->widget(0), &window.serialPage());
    QCOMPARE(tabs->widget(1), &window.comparatorsPage());

    // The leading spaces in the button text are part of the expected text.
    QCOMPARE(window.sendButton().text(), QStringLiteral("     &Send Configuration to Quorix"));
    QCOMPARE(window.sendButton().objectName(), QStringLiteral("quorix_connect"));
    QVERIFY(showsIcon(window, 102));
    QVERIFY(!window.statusBar()->isSizeGripEnabled());
    QCOMPARE(window.statusText(), QString());
    QCOMPARE(portList(window).currentText(), QStringLiteral("COM2"));  // first run
    QCOMPARE(window.errorPage().GetCycleText(), QStringLiteral("-"));
    QCOMPARE(child<QLineEdit>(window, "textb_threshold1_upper")->text(),
             QStringLiteral("100.0"));
    // A connection object exists from the start but stays closed until a press opens it.
    QVERIFY(window.connection() && !window.connection()->isOpen());
}

void TestQuorix::windowFrame()
{
    // The window is of fixed size, with equal minimum and maximum sizes, no maximize button, and
    // is centred on the available screen area.
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.maximumSize(), window.size());
    QVERIFY(window.size().isValid() && window.width() > 300);
    const QRect area = window.screen()->availableGeometry();
    // Offset of the frame's centre from the centre of the screen's available area. A difference of
    // up to 4 pixels on either axis is allowed.
    const QPoint offset = window.frameGeometry().center() - area.center();
    // Centred before the first show, when the frame's width is not yet known.
    const QString where = QStringLiteral("%1,%2 in %3x%4")
        .arg(offset.x()).arg(offset.y()).arg(area.width()).arg(area.height());
    // On failure the message shows the offset and the area, for example "3,-2 in 1920x1040".
    QVERIFY2(qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4, qPrintable(where));
}

void TestQuorix::storedPortSelected_data()
{
    // Each row pairs a stored settings entry with the selector index it must produce. COM n gives
    // index n−1 for 1 to 8, so COM5 gives 4. Values outside that range, including 0, 9 and both
    // int limits, give -1 (no selection), and a lower-case key still selects.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("COM1") << QByteArray("COM=1") << 0;
    QTest::newRow("COM5") << QByteArray("COM=5") << 4;
    QTest::newRow("COM8") << QByteArray("COM=8") << 7;
    QTest::newRow("zero") << QByteArray("COM=0") << -1;
    QTest::newRow("nine") << QByteArray("COM=9") << -1;
    QTest::newRow("lowest int") << QByteArray("COM=-2147483648") << -1;
    QTest::newRow("highest int") << QByteArray("COM=2147483647") << -1;
    QTest::newRow("key in lower case") << QByteArray("com=3") << 2;
}

void TestQuorix::storedPortSelected()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, index);
    SettingsSandbox sandbox;
    // The settings file is written before the window is built, because the constructor reads the
    // stored port.
    QVERIFY(sandbox.writeSettingsFile("[General]\n" + stored + "\n"));
    RecordingMessages messages;
    Quorix window(messages);
    QCOMPARE(window.serialPage().GetComIndex(), index);
}

void TestQuorix::iconsLoad_data()
{
    // The four SVG resources the program ships: the window icon, the plugged-in and pulled-out
    // button icons and the logo.
    QTest::addColumn<QString>("resource");
    QTest::newRow("window icon") << ":/icons/icon100.svg";
    QTest::newRow("plugged in") << ":/icons/icon101.svg";
    QTest::newRow("pulled out") << ":/icons/icon102.svg";
    QTest::newRow("logo") << ":/logo.svg";
}

void TestQuorix::iconsLoad()
{
    QFETCH(QString, resource);
    // The resource must exist, load to a non-null icon and render at the requested sizes with
    // visible content.
    QVERIFY(QFile::exists(resource));
    const QIcon icon = svgIcon(resource);
    QVERIFY(!icon.isNull());
    for (const qreal scale : {1.0, 2.0}) {
        const QPixmap picture = icon.pixmap(QSize(24, 24), scale);
        // The pixmap size is in device pixels, so 24×24 at scale 2.0 must come out as 48×48.
        QCOMPARE(picture.size(), QSize(24, 24) * scale);
    }
    for (const int size : {16, 32, 48, 96}) {
        const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
        QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("size %1").arg(size)));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        }
        QVERIFY2(opaque > 0, qPrintable(QStringLiteral("size %1 is empty").arg(size)));
    }
}

void TestQuorix::missingIconIsNull()
{
    // A resource path that does not exist gives a null icon, and pixmaps taken from it are null
    // too.
    const QIcon icon = svgIcon(QStringLiteral(":/icons/none.svg"));
    QVERIFY(icon.isNull());
    QVERIFY(icon.pixmap(QSize(16, 16)).isNull());
}

void TestQuorix::tabOrder()
{
    // The focus chain is walked from the widget after the tool bar until it comes back to the tool
    // bar. The send button must appear in it before the tab widget, and Tab pressed on the button
    // must move focus to the tabs.
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    showActive(window);
    QWidget* toolBar = child<QWidget>(window, "toolb_1");
    QWidget* tabs = child<QWidget>(window, "tabctrl_1");
    QList<QWidget*> chain;
    // The cap of 500 widgets ends the walk even if the chain never returns to the tool bar.
    for (QWidget* widget = toolBar->nextInFocusChain(); widget != toolBar && chain.size() < 500;
         widget = widget->nextInFocusChain()) {
        chain << widget;
    }
    const auto sendAt = chain.indexOf(&window.sendButton());
    QVERIFY(sendAt >= 0);
    QVERIFY(chain.indexOf(tabs) > sendAt);

    window.sendButton().setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), &window.sendButton());
    QTest::keyClick(&window.sendButton(), Qt::Key_Tab);
    // A QTabWidget may pass its focus on to its tab bar through a focus proxy, so either widget is
    // accepted.
    QCOMPARE(QApplication::focusWidget(), tabs->focusProxy() ? tabs->focusProxy() : tabs);
}

void TestQuorix::clickedTabTakesFocus_data()
{
    // Clicking the tab already shown (1, Comparators) and clicking a different one (2) must both
    // give the tab bar the focus.
    QTest::addColumn<int>("clickedTab");
    QTest::newRow("the tab shown") << 1;
    QTest::newRow("another tab") << 2;
}

// After a click on a tab the arrow keys move between the tabs, not in the text box used before.
void TestQuorix::clickedTabTakesFocus()
{
    QFETCH(int, clickedTab);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    showActive(window);
    auto* tabs = child<QTabWidget>(window, "tabctrl_1");
    // The test starts on the Comparators tab and gives focus to its first text box, so the tab
    // click has to take focus away from an editor.
    tabs->setCurrentIndex(1);
    auto* textBox = window.comparatorsPage().findChild<QLineEdit*>();
    QVERIFY(textBox);
    QTest::mouseClick(textBox, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), textBox);

    QTabBar* bar = tabs->tabBar();
    // The click lands in the centre of the chosen tab's rectangle on the tab bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(clickedTab).center());
    QCOMPARE(tabs->currentIndex(), clickedTab);
    QTRY_COMPARE(QApplication::focusWidget(), bar);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    // With the bar focused, Right moves one tab on; for example, clicking tab 2 and pressing Right
    // shows tab 3.
    QCOMPARE(tabs->currentIndex(), clickedTab + 1);
}

void TestQuorix::pressThenClickSendsConfiguration_data()
{
    // One row has a device that answers at once, and the other is paced at 19200 baud with a 20 ms
    // delay before each answer.
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("unpaced device") << 0 << 0;
    QTest::newRow("paced like the real one") << 19200 << 20;
}

void TestQuorix::pressThenClickSendsConfiguration()
{
    QFETCH(int, baud);
    QFETCH(int, delayMs);
    SimOptions options;
    options.baud = baud;
    options.answerDelayMs = delayMs;
    WindowOnDevice rig(options);
    QVERIFY(rig.shown());

    // After the press alone, the port is open, the selector is locked on index 1, the connected
    // text and plugged-in icon 101 show, and the button stays visibly down.
    press(rig.window);
    QVERIFY(rig.window.connection()->isOpen());
    QVERIFY(!portList(rig.window).isEnabled());
    QCOMPARE(portList(rig.window).currentIndex(), 1);
    QCOMPARE(rig.window.statusText(), connectedText);
    QVERIFY(showsIcon(rig.window, 101));
    QVERIFY(rig.window.sendButton().isDown());

    release(rig.window);
    // The release completes the click: the device receives every start line and no message box
    // appears.
    QCOMPARE(rig.port.device.receivedLines(), StartLines);
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(isIdle(rig.window));
    QTest::qWait(0);  // the guard looks at the release once more from the event loop
    QVERIFY(isIdle(rig.window));
}

// The window looks for programs holding its port before any press: a click then goes ahead
// without a look, until a program opens the device; that one is named at the click.
void TestQuorix::lookMadeBeforeThePress()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    const std::string device = rig.port.device.devicePath();
    // Waits until the window's holder watch has found the device free, before any press.
    QTRY_VERIFY(rig.window.holderWatch()->knownFree(device));

    // HolderPassesMade counts searches for programs holding a port. An unchanged count across the
    // send shows that the click relied on the earlier look.
    std::uint64_t passes = HolderPassesMade();
    rig.sendConfiguration();
    QCOMPARE(rig.port.device.receivedLines(), StartLines);
    QCOMPARE(HolderPassesMade(), passes);

    // cat now holds the device open. The next send reports it in one message that names cat and
    // its process id, a new search is made, and the device gets no further lines, so its received
    // lines still equal the first send's.
    CatHolder cat(device);
    QVERIFY(cat.holding());
    passes = HolderPassesMade();
    rig.sendConfiguration();
    QCOMPARE(rig.messages.count(), 1);
    const std::string holder = "in use by cat (process " + std::to_string(cat.pid()) + ")";
    QVERIFY2(rig.messages.last().text.find(holder) != std::string::npos,
             rig.messages.last().text.c_str());
    QVERIFY(HolderPassesMade() > passes);
    QCOMPARE(rig.port.device.receivedLines(), StartLines);
}

void TestQuorix::openFailureSwallowsPress_data()
{
    // Each row stores a port, sets up the cause of the open failure, and gives the port name the
    // error must begin with. COM=0 is reported as "COM0".
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("named");
    QTest::newRow("device missing") << QByteArray("COM=3") << "missing" << "COM3";
    QTest::newRow("port busy") << QByteArray("COM=3") << "busy" << "COM3";
    QTest::newRow("no port selected") << QByteArray("COM=0") << "none" << "COM0";
}

void TestQuorix::openFailureSwallowsPress()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, cause);
    QFETCH(QString, named);
    SettingsSandbox sandbox;
    QVERIFY(sandbox.writeSettingsFile("[General]\n" + stored + "\n"));
    QTemporaryDir folder;
    // COM3 is mapped to a path inside an empty temporary folder, so opening it finds no device in
    // the "device missing" row.
    ScopedComMapping missing(3, folder.filePath(QStringLiteral("gone")).toStdString());
    std::optional<DeviceOnPort> port;
    Rs232Class holder;
    // For the busy row, a simulated device is started for COM3 and a separate Rs232Class holder
    // opens a port first, so the window's own open is refused.
    if (cause == QLatin1String("busy")) {
        port.emplace(3);
        QVERIFY(port->started);
        holder.SetPort(2);
        QVERIFY(holder.Open());
    }
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The status text is set beforehand so the test can show that a failed press leaves it
    // untouched.
    window.setStatusText(QStringLiteral("before"));

    // A failed open shows one "Quorix Error" box and leaves the window as it was, with the button
    // not down, the selector enabled, the text "before" and the idle icon.
    press(window);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().title, std::string("Quorix Error"));
    QVERIFY2(QString::fromStdString(messages.last().text)
                 .startsWith(QStringLiteral("Couldn't open %1").arg(named)),
             messages.last().text.c_str());
    QVERIFY(!window.sendButton().isDown());
    QVERIFY(portList(window).isEnabled());
    QCOMPARE(window.statusText(), QStringLiteral("before"));
    QVERIFY(showsIcon(window, 102));

    // The release after a swallowed press must not show a second message or send anything, even
    // once queued events have run.
    release(window);
    QTest::qWait(0);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(window.statusText(), QStringLiteral("before"));
    if (port)
        QCOMPARE(port->device.receivedBytes(), std::string());
}

void TestQuorix::refusedThresholdsSendNothing_data()
{
    QTest::addColumn<QString>("upper2");
    QTest::addColumn<QString>("lower2");
    QTest::addColumn<QString>("message");
    // Messages end with CR LF pairs. The decimal-comma row adds a hint that repeats the value with
    // a point, so "55,5" becomes "Use a decimal point: 55.5".
    const QString range2 = QStringLiteral(
        "The upper threshold of comparator 2. has to be between -100.0 and 100.0.\r\n\r\n");
    QTest::newRow("not a number") << "abc" << "0.0" << range2;
    QTest::newRow("upper below lower") << "5" << "7"
        << "The upper threshold must be greater than the lower threshold (Comparator 2).\r\n\r\n";
    QTest::newRow("decimal comma") << "55,5" << "0.0"
                                   << range2 + QStringLiteral("Use a decimal point: 55.5");
}

void TestQuorix::refusedThresholdsSendNothing()
{
    QFETCH(QString, upper2);
    QFETCH(QString, lower2);
    QFETCH(QString, message);
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    child<QLineEdit>(rig.window, "textb_threshold2_upper")->setText(upper2);
    child<QLineEdit>(rig.window, "textb_threshold2_lower")->setText(lower2);

    // Invalid thresholds are refused at the click: one error box, no bytes at the device, and the
    // window back to idle.
    press(rig.window);
    release(rig.window);
    QCOMPARE(rig.messages.count(), 1);
    QCOMPARE(rig.messages.last().title, std::string("Quorix Error"));
    QCOMPARE(QString::fromStdString(rig.messages.last().text), message);
    QCOMPARE(rig.port.device.receivedBytes(), std::string());
    QVERIFY(isIdle(rig.window));
}

void TestQuorix::openedFileSendsItsLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("refusal");
    // Rows come from fileLinesTable: a file under the test data folder, the lines the device must
    // receive after opening it, and the refusal text, which is empty when the file is accepted.
    for (const FileLines& row : fileLinesTable())
        QTest::newRow(row.row) << QStringLiteral(QUORIX_TEST_DATA "/") + row.file << row.lines
                               << QString::fromStdString(row.refusal);
}

void TestQuorix::openedFileSendsItsLines()
{
    QFETCH(QString, file);
    QFETCH(Lines, lines);
    QFETCH(QString, refusal);
    TheConfigRecord() = {};  // as in a program just started
    WindowOnDevice rig;
    QVERIFY(rig.shown());

    // Opening the file must itself raise no message; any refusal comes only at the send.
    rig.window.fileCommands().openFile(file);
    QCOMPARE(rig.messages.count(), 0);
    press(rig.window);
    release(rig.window);

    QCOMPARE(rig.port.device.receivedLines(), lines);
    // Exactly one message is expected when the row gives a refusal text, and none otherwise.
    QCOMPARE(rig.messages.count(), refusal.isEmpty() ? 0 : 1);
    QCOMPARE(QString::fromStdString(rig.messages.last().text), refusal);
    QVERIFY(isIdle(rig.window));
}

// The note sits in the status bar, beside the status line, which stays as it was.
void TestQuorix::fileWithoutConfigurationNoted()
{
    TheConfigRecord() = {};
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    auto* note = rig.window.findChild<ElidedLabel*>(QStringLiteral("fileNote"));
    QVERIFY(note);
    // The note is hidden while no file has been opened.
    QVERIFY(!note->isVisible());
    const QSize size = rig.window.size();

    rig.window.fileCommands().openFile(QStringLiteral(QUORIX_TEST_DATA "/not_a_config.qxc"));
    QVERIFY(note->isVisible());
    // The note names the file that holds no configuration, and the window keeps its width.
    QCOMPARE(note->fullText(), QStringLiteral("No Quorix configuration in not_a_config.qxc"));
    QVERIFY(!note->text().isEmpty());
    QVERIFY(!note->isElided());  // read in full, on a second line where it needs one
    QCOMPARE(rig.window.statusText(), QString());
    QCOMPARE(rig.window.width(), size.width());
    QCOMPARE(rig.messages.count(), 0);

    // Opening a valid configuration hides the note, and the window returns to its earlier size.
    rig.window.fileCommands().openFile(QStringLiteral(QUORIX_TEST_DATA "/start.qxc"));
    QVERIFY(!note->isVisible());
    QCOMPARE(rig.window.size(), size);
}

void TestQuorix::damagedFileNotedInFull_data()
{
    // The first row is the first 60 bytes of a full CRLF configuration file, and the second is a
    // plain text line. Each row gives the text the note must end with, the second naming the
    // temporary file plant.qxc.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("named");
    const QByteArray whole = readBytes(QStringLiteral(QUORIX_TEST_DATA "/full_crlf.qxc"));
    QTest::newRow("cut after 60 bytes") << whole.left(60) << "Receiver = 0, Transmitter = 0.";
    QTest::newRow("no configuration") << QByteArray("just a note\r\n")
                                      << "No Quorix configuration in plant.qxc";
}

// The note wraps onto the lines it needs: the window keeps its width and grows by those lines
// while the note shows, and has its own size again without one.
void TestQuorix::damagedFileNotedInFull()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, named);
    TheConfigRecord() = {};
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    auto* note = rig.window.findChild<ElidedLabel*>(QStringLiteral("fileNote"));
    QVERIFY(note);
    const QSize size = rig.window.size();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plant.qxc"));
    QVERIFY(writeBytes(path, file));

    rig.window.fileCommands().openFile(path);
    QVERIFY(note->isVisible());
    QVERIFY2(note->fullText().endsWith(named), qPrintable(note->fullText()));
    QCOMPARE(note->text(), note->fullText());
    QVERIFY(!note->isElided());
    // Layout settles asynchronously, so this waits until the note is tall enough for all of its
    // wrapped lines at its current width.
    QTRY_VERIFY(note->height() >= note->heightForWidth(note->width()));
    // The note lies within the status bar, and the status bar lies within the window.
    QVERIFY(note->geometry().bottom() < rig.window.statusBar()->height());
    QVERIFY(rig.window.statusBar()->geometry().bottom() < rig.window.height());
    QCOMPARE(rig.window.width(), size.width());
    QCOMPARE(rig.messages.count(), 0);

    rig.window.fileCommands().openFile(QStringLiteral(QUORIX_TEST_DATA "/start.qxc"));
    QVERIFY(!note->isVisible());
    QCOMPARE(rig.window.size(), size);
}

void TestQuorix::silentDeviceTimesOutOnce()
{
    SimOptions options;
    // The device stops answering from the third line, so one "Quorix Timeout" box appears. The
    // device has received three lines, the last of them unanswered, and the window returns to
    // idle.
    options.silentFromLine = 3;
    WindowOnDevice rig(options);
    QVERIFY(rig.shown());

    press(rig.window);
    release(rig.window);
    QCOMPARE(rig.messages.titles(), std::vector<std::string>{"Quorix Timeout"});
    QCOMPARE(rig.port.device.receivedLines(),
             Lines(StartLines.begin(), StartLines.begin() + 3));
    QVERIFY(isIdle(rig.window));
}

namespace {

// The time a log file's line starts with, after its mark: "= 2026-12-13 13:14:05.123  COM2 ...".
QDateTime lineTime(const QByteArray& line, int offset = 2)
{
    // Takes 23 characters from the offset (default 2, after the "= " mark) in the form yyyy-MM-dd
    // HH:mm:ss.zzz. A line that does not fit this form gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromUtf8(line.mid(offset, 23)),
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

}  // namespace

// The transfer's end is in the log file and in the result field while its time-out box is
// still open, with the time the transfer ended; the session's line comes first.
void TestQuorix::timeOutEndsBeforeItsBox()
{
    SimOptions options;
    options.silentFromLine = 2;
    WindowOnDevice rig(options);
    QVERIFY(rig.shown());
    QByteArray fileWhileShown;
    QString resultWhileShown;
    QDateTime boxShown;
    // The callback runs while the time-out box is up. It notes the time, flushes the log file and
    // reads it, and reads the result field, so the checks below see the state the user saw with
    // the box open.
    rig.messages.setWhileShown([&](const UserMessage&) {
        boxShown = QDateTime::currentDateTime();
        rig.window.logFile().flush();
        fileWhileShown = readBytes(rig.sandbox.stateHome() + "/quorix/communication.log");
        resultWhileShown = rig.window.resultField().text();
    });

    rig.sendConfiguration();
    QCOMPARE(rig.messages.titles(), std::vector<std::string>{"Quorix Timeout"});
    QVERIFY2(resultWhileShown.startsWith(QStringLiteral("No answer at line 2")),
             qPrintable(resultWhileShown));
    // The log is trimmed and split into lines: the session line first, and the time-out and
    // outcome lines last.
    const QList<QByteArray> lines = fileWhileShown.trimmed().split('\n');
    QVERIFY2(lines.size() >= 4, fileWhileShown.constData());
    QVERIFY2(lines[0].startsWith("= session started "), fileWhileShown.constData());
    const QByteArray& outcome = lines.back();
    // "2 of 7 lines sent" follows from silentFromLine = 2: the second line was sent but got no
    // answer.
    QVERIFY2(outcome.contains("outcome: no answer (2 of 7 lines sent)"), outcome.constData());
    const QByteArray& timedOut = lines[lines.size() - 2];
    QVERIFY2(timedOut.contains("no answer (time-out)"), timedOut.constData());
    QVERIFY(lineTime(outcome).isValid() && lineTime(timedOut).isValid());
    // The times must not run backwards: time-out, then outcome, then the box.
    QVERIFY(lineTime(timedOut) <= lineTime(outcome));
    QVERIFY(lineTime(outcome) <= boxShown);
    // The session began before its first exchange (the session line has whole seconds).
    const QDateTime started = QDateTime::fromString(
        QString::fromUtf8(lines[0].mid(18, 19)), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A "= written" line after the session line is skipped, so that first is the first exchange.
    const QByteArray& first = lines[1].startsWith("= written") ? lines[2] : lines[1];
    QVERIFY2(started.isValid() && started <= lineTime(first), fileWhileShown.constData());
}

void TestQuorix::portStoredBeforeTransfer()
{
    SettingsSandbox sandbox;
    std::mutex lock;
    QByteArray storedAtFirstLine;
    SimDevice device;
    // The observer stores a copy of the settings file at the device's first exchange. The trailing
    // space keeps the buffer non-empty even for an empty file, so later exchanges do not overwrite
    // it. The mutex guards the buffer, which the observer writes and the test reads.
    device.setObserver([&](const SimExchange&) {
        const std::lock_guard<std::mutex> guard(lock);
        if (storedAtFirstLine.isEmpty())
            storedAtFirstLine = sandbox.readSettingsFile() + " ";
    });
    QVERIFY(device.start());
    ScopedComMapping mapping(3, device.devicePath());
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Index 2 selects COM3, which is mapped to the simulated device.
    window.serialPage().SetComIndex(2);

    press(window);
    release(window);
    QCOMPARE(device.receivedLines(), StartLines);
    const std::lock_guard<std::mutex> guard(lock);
    // COM=3 must already be in the file when the first line reaches the device, and must still be
    // there afterwards.
    QVERIFY2(storedAtFirstLine.contains("COM=3"), storedAtFirstLine.constData());
    QCOMPARE(storedComNumber(sandbox), 3);
}

void TestQuorix::portStoredOnClose_data()
{
    // Index n stores COM n+1, so index 4 stores 5. With no selection (-1), 0 is written.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("stored");
    QTest::newRow("COM5") << 4 << 5;
    QTest::newRow("COM1") << 0 << 1;
    QTest::newRow("no selection") << -1 << 0;
}

void TestQuorix::portStoredOnClose()
{
    QFETCH(int, index);
    QFETCH(int, stored);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.serialPage().SetComIndex(index);
    // Closing the window stores the port and drops the connection object.
    QVERIFY(window.close());
    QCOMPARE(storedComNumber(sandbox), stored);
    QCOMPARE(window.connection(), nullptr);
    // A chunk announced just before the close finds no connection and is dropped.
    QCoreApplication::postEvent(&window, new DataArrivedEvent);
    QCoreApplication::sendPostedEvents(&window);
}

void TestQuorix::releaseOutsideReturnsToIdle()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());

    press(rig.window);
    QCOMPARE(rig.window.statusText(), connectedText);
    // The release at (-20,-20) lands outside the button, so it does not complete a click. The port
    // opened by the press is closed, nothing is sent, and no message appears.
    QTest::mouseRelease(&rig.window.sendButton(), Qt::LeftButton, {}, QPoint(-20, -20));
    QTRY_VERIFY(isIdle(rig.window));
    QCOMPARE(rig.port.device.receivedBytes(), std::string());
    QCOMPARE(rig.messages.count(), 0);

    press(rig.window);  // the next press finds the port closed and works as usual
    release(rig.window);
    QCOMPARE(rig.port.device.receivedLines(), StartLines);
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(isIdle(rig.window));
}

void TestQuorix::keyboardSend_data()
{
    // Space needs focus on the button, while Alt+S is the "&Send" mnemonic and is sent to the
    // window.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("space on the button") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier);
}

void TestQuorix::keyboardSend()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowOnDevice rig;
    // showActive below shows the window, so only the simulated port's start is checked here.
    QVERIFY(rig.port.started);
    showActive(rig.window);
    QWidget* target = &rig.window;
    if (key == Qt::Key_Space) {
        rig.window.sendButton().setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), &rig.window.sendButton());
        target = &rig.window.sendButton();
    }
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A shortcut clicks the button a moment later, as a visible press.
    QTRY_COMPARE(rig.port.device.receivedLines(), StartLines);
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(isIdle(rig.window));
}

void TestQuorix::closeDuringTransfer_data()
{
    // The three ways of closing: the window's close, and the Quit entries in the menu and the tool
    // bar.
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close";
    QTest::newRow("menu Quit") << "item_quit";
    QTest::newRow("tool bar Quit") << "tool_quit";
}

// The close arrives while the second line waits for its answer.
void TestQuorix::closeDuringTransfer()
{
    QFETCH(QString, how);
    SettingsSandbox sandbox;
    SimOptions options;
    options.silentFromLine = 2;
    SimDevice device(options);
    RecordingMessages messages;
    std::optional<Quorix> window;
    window.emplace(messages);
    // The target is the window for a close and the named QAction otherwise. The method is invoked
    // queued, so it runs later in the window's event loop rather than inside the observer.
    QObject* target = how == QLatin1String("close")
        ? static_cast<QObject*>(&*window) : child<QAction>(*window, qPrintable(how));
    const char* method = how == QLatin1String("close") ? "close" : "trigger";
    device.setObserver([&](const SimExchange& exchange) {
        // rfind with position 0 checks for a prefix: the close is requested when a line starting
        // with "st 2" reaches the device, which never answers it.
        if (exchange.line.rfind("st 2", 0) == 0)
            QMetaObject::invokeMethod(target, method, Qt::QueuedConnection);
    });
    QVERIFY(device.start());
    // COM2 is mapped to the device and selected with index 1, so 2 is the number expected in the
    // settings file.
    ScopedComMapping mapping(2, device.devicePath());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*window));
    window->serialPage().SetComIndex(1);

    press(*window);
    release(*window);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->connection(), nullptr);
    // Exactly two lines reached the device: the close ended the transfer while it was waiting,
    // before any further line.
    QCOMPARE(device.receivedLines().size(), std::size_t(2));
    QCOMPARE(messages.count(), 0);  // the wait was ended, not timed out
    QCOMPARE(storedComNumber(sandbox), 2);
    window.reset();
}

// A page's own exchange holds the connection in the same way as the send button's.
void TestQuorix::closeDuringPageExchange()
{
    SettingsSandbox sandbox;
    SimOptions options;
    // A silent device never answers, and its observer queues a close at the first line it
    // receives.
    options.silent = true;
    SimDevice device(options);
    RecordingMessages messages;
    std::optional<Quorix> window;
    window.emplace(messages);
    Quorix* target = &*window;
    device.setObserver([target](const SimExchange&) {
        QMetaObject::invokeMethod(target, "close", Qt::QueuedConnection);
    });
    QVERIFY(device.start());
    ScopedComMapping mapping(2, device.devicePath());
    // Tab 2 is Offset Adjustment, whose "checkbox_rcv" starts the page's own exchange with the
    // device.
    child<QTabWidget>(*window, "tabctrl_1")->setCurrentIndex(2);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*window));
    auto* enable = child<QAbstractButton>(*window, "checkbox_rcv");
    QVERIFY(enable);

    QTest::mousePress(enable, Qt::LeftButton);
    QTest::mouseRelease(enable, Qt::LeftButton);
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(window->connection(), nullptr);
    // Only the page's single line was sent before the close ended the wait.
    QCOMPARE(device.receivedLines().size(), std::size_t(1));
    QCOMPARE(messages.count(), 0);
    QCOMPARE(storedComNumber(sandbox), 2);
    window.reset();
}

void TestQuorix::fileCommandsFromMenuAndToolBar_data()
{
    // Tool bar Load must trigger the menu's Open item, and tool bar Save the menu's Save item; the
    // item column names the action whose triggered signal is counted.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("item");
    QTest::newRow("menu Open") << "item_open" << "item_open";
    QTest::newRow("tool bar Load") << "tool_load" << "item_open";
    QTest::newRow("menu Save") << "item_save" << "item_save";
    QTest::newRow("tool bar Save") << "tool_save" << "item_save";
}

void TestQuorix::fileCommandsFromMenuAndToolBar()
{
    QFETCH(QString, trigger);
    QFETCH(QString, item);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    showActive(window);
    QSignalSpy itemSpy(&action(window, qPrintable(item)), &QAction::triggered);
    QObject scope;
    QWidget* seen = nullptr;
    // whenModal reports the modal widget that opens. The hook closes it so the trigger call
    // returns, and keeps it so the test can check it was the file dialog.
    whenModal(scope, [&](QWidget* modal) {
        seen = modal;
        if (modal)
            modal->close();
    });
    action(window, qPrintable(trigger)).trigger();
    QCOMPARE(itemSpy.count(), 1);
    QCOMPARE(seen, &window.fileCommands().fileDialog());
    QCOMPARE(messages.count(), 0);
}

void TestQuorix::aboutShownTwice()
{
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    showActive(window);
    // The box is opened and dismissed twice. Each time the same box, parented to the window, must
    // appear, and Return must close it.
    for (int showing = 1; showing <= 2; ++showing) {
        QObject scope;
        QWidget* seen = nullptr;
        whenModal(scope, [&](QWidget* modal) {
            seen = modal;
            if (modal)
                QTest::keyClick(modal, Qt::Key_Return);
        });
        action(window, "item_about").trigger();
        QCOMPARE(seen, &window.aboutBox());
        QCOMPARE(window.aboutBox().parentWidget(), &window);
        QVERIFY(!window.aboutBox().isVisible());
    }
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// The guide is the README's section with every picture it names; F1 shows it too, beside the
// window (not modal), and a second call raises the same one.
void TestQuorix::guideFromTheHelpMenu()
{
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    showActive(window);
    QCOMPARE(action(window, "item_guide").shortcut(), QKeySequence(Qt::Key_F1));
    action(window, "item_guide").trigger();
    UsageGuide* guide = window.usageGuide();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    QVERIFY(!guide->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    const QTextDocument& page = *guide->browser()->document();
    const QString text = page.toPlainText();
    // Each heading must appear in the guide's plain text.
    for (const char* heading : {"Using the tool", "Properties: which port", "Send the configuration",
                                "Trim an offset while the device runs", "The communication log"})
        QVERIFY2(text.contains(QLatin1String(heading)), heading);
    int pictures = 0;
    // Walks every text fragment. For each image it loads the named resource through the browser
    // and checks that it decodes, counting at least four pictures.
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QVariant picture =
                guide->browser()->loadResource(QTextDocument::ImageResource, QUrl(name));
            QVERIFY2(!QImage::fromData(picture.toByteArray()).isNull(), qPrintable(name));
            ++pictures;
        }
    }
    QVERIFY(pictures >= 4);
    action(window, "item_guide").trigger();
    // A second trigger reuses the guide already made and does not build a new one.
    QCOMPARE(window.usageGuide(), guide);
}

void TestQuorix::programEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("exitCode");
    // The three normal endings return 0 and store COM5, because the window selects index 4. A
    // factory that throws or returns no window gives -1, and no COM entry is written.
    QTest::addColumn<int>("stored");
    QTest::newRow("close box") << "close" << 0 << 5;
    QTest::newRow("menu Quit") << "item_quit" << 0 << 5;
    QTest::newRow("tool bar Quit") << "tool_quit" << 0 << 5;
    QTest::newRow("window cannot be made") << "throw" << -1 << -1;
    QTest::newRow("no window") << "none" << -1 << -1;
}

void TestQuorix::programEnds()
{
    QFETCH(QString, how);
    QFETCH(int, exitCode);
    QFETCH(int, stored);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    QObject scope;
    // ApplicationClass is given a factory for its main window. The close is scheduled with a zero
    // timer, so it runs once run() has entered its event loop.
    ApplicationClass program([&]() -> std::unique_ptr<QWidget> {
        if (how == QLatin1String("throw"))
            throw std::bad_alloc();
        if (how == QLatin1String("none"))
            return nullptr;
        auto window = std::make_unique<Quorix>(messages);
        window->serialPage().SetComIndex(4);
        Quorix* shown = window.get();
        QTimer::singleShot(0, &scope, [shown, how] {
            if (how == QLatin1String("close"))
                shown->close();
            else
                child<QAction>(*shown, qPrintable(how))->trigger();
        });
        return window;
    });
    // Ends the loop with 99 after five seconds, so a program that does not end fails the
    // comparison instead of hanging. Using scope as context cancels both timers when the test
    // returns.
    QTimer::singleShot(5000, &scope, [] { QCoreApplication::exit(99); });
    QCOMPARE(program.run(), exitCode);
    QCOMPARE(storedComNumber(sandbox), stored);
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!widget->isVisible());
}

void TestQuorix::stopSignalEndsTheProgram_data()
{
    // The signal is sent while the window is idle, during a transfer, or while the modal about box
    // is open.
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("when");
    QTest::newRow("SIGTERM while idle") << SIGTERM << "idle";
    QTest::newRow("SIGINT during a transfer") << SIGINT << "transfer";
    QTest::newRow("SIGHUP during a transfer") << SIGHUP << "transfer";
    QTest::newRow("SIGTERM with the about box open") << SIGTERM << "about";
}

// The window closes as Quit does: a running exchange is ended, the port setting is stored, the
// port is left as it was found and every exchange so far is in the log file.
void TestQuorix::stopSignalEndsTheProgram()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, when);
    SettingsSandbox sandbox;
    SimOptions slow;
    // A 200 ms answer delay keeps the transfer running long enough for the signal to arrive
    // mid-way.
    slow.answerDelayMs = 200;
    SimDevice device(slow);
    QVERIFY(device.start());
    const std::string path = device.devicePath();
    // The port is set to a cooked line and its termios settings are recorded, so the test can
    // check they are restored once the program ends.
    QVERIFY(setCookedLine(path));
    const std::optional<termios> before = lineSettings(path);
    QVERIFY(before);
    ScopedComMapping mapping(2, path);
    // The counter is shared and atomic because the observer may run apart from the test's own
    // code. It sends the signal when the third line arrives.
    auto lines = std::make_shared<std::atomic<int>>(0);
    const pid_t self = ::getpid();
    if (when == u"transfer")
        device.setObserver([lines, self, signalNumber](const SimExchange&) {
            if (++*lines == 3)
                ::kill(self, signalNumber);
        });
    RecordingMessages messages;
    QObject scope;
    const auto signalSelf = [self, signalNumber] { ::kill(self, signalNumber); };
    ApplicationClass program([&]() -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<Quorix>(messages);
        window->serialPage().SetComIndex(1);
        Quorix* shown = window.get();
        QTimer::singleShot(0, &scope, [&, shown] {
            if (when == u"idle") {
                signalSelf();
            } else if (when == u"about") {
                QTimer::singleShot(0, &scope, signalSelf);  // once the box runs
                child<QAction>(*shown, "item_about")->trigger();
            } else {
                press(*shown);
                release(*shown);
            }
        });
        return window;
    });
    QTimer::singleShot(10000, &scope, [] { QCoreApplication::exit(99); });

    // The program must end with 128 plus the signal number, as a shell reports a signal death; for
    // example, SIGINT (2) gives 130.
    QCOMPARE(program.run(), 128 + signalNumber);
    // The observer is cleared so that no later exchange sends another signal.
    device.setObserver({});
    QCOMPARE(storedComNumber(sandbox), 2);
    const std::optional<termios> after = lineSettings(path);
    QVERIFY(after);
    QVERIFY(sameLineSettings(*before, *after));
    QCOMPARE(messages.count(), 0);
    QFile log(sandbox.stateHome() + QStringLiteral("/quorix/communication.log"));
    const std::size_t sent = device.receivedLines().size();
    if (when == u"transfer") {
        // At least the three lines up to the signal were sent, but not all seven.
        QVERIFY(sent >= 3 && sent < 7);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // The log must hold one record for each line the device received, no more and no fewer.
        QCOMPARE(std::size_t(text.count("  > \"")), sent);  // one record per line sent
        for (std::string line : device.receivedLines()) {
            // Each line is stripped of its two trailing bytes, the CR LF pair, before it is looked
            // for in the log.
            line.resize(line.size() - 2);  // without CR LF
            QVERIFY2(text.contains(QByteArray("> \"") + line.c_str() + '"'), text.constData());
        }
        // The signal name is the first word of the row's tag; for example, "SIGHUP during a
        // transfer" gives "outcome: stopped by SIGHUP".
        const QByteArray signalName = QByteArray(QTest::currentDataTag()).split(' ').first();
        const QByteArray stopped = "outcome: stopped by " + signalName;
        QVERIFY2(text.contains(stopped), text.constData());
    } else {
        // Idle and about-box runs must end without any line reaching the device.
        QCOMPARE(sent, std::size_t(0));
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!widget->isVisible());
}

// QTEST_MAIN builds the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestQuorix)
#include "tst_quorix.moc"
