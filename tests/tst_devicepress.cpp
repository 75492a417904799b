/*
 * Tests a guard that opens a device port for a button or check box when it is pressed, and
 * releases or keeps it depending on how the press ends. Each test builds a `Rig` of simulated
 * ports, then `prepare` wraps a control in a `DevicePressGuard`, spies on its `portOpened`,
 * `clicked` and `abandoned` signals, and attaches a handler that sends one line and closes the
 * port. The tests then drive the control by mouse, keyboard or `click()`. They check the spies,
 * the lines the simulator received, the port state and the error messages collected by the rig.
 */
#include "cat_holder.h"
#include "device_access.h"
#include "device_press.h"
#include "simulated_ports.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The device controls' access to the simulated ports.
struct Rig : SimulatedPorts {
    // The lambda reads `portIndex` on every call rather than copying it, so tests that assign
    // `rig.portIndex` after building the rig change which port the access tries to open.
    DeviceAccess access{comm, [this] { return portIndex; }};
};

// "button" yields a push button; every other kind yields a check box, checked only for "checked
// box", so an unrecognised kind becomes an unchecked box.
std::unique_ptr<QAbstractButton> makeControl(const QString& kind)
{
    if (kind == QLatin1String("button"))
        return std::make_unique<QPushButton>(QStringLiteral("Go"));
    auto box = std::make_unique<QCheckBox>(QStringLiteral("Enable"));
    box->setChecked(kind == QLatin1String("checked box"));
    return box;
}

// A push button needs the port on every press, while a box needs it only when the click would
// check it; unchecking a box goes through without opening anything.
DevicePressGuard::PortNeed needOf(const QString& kind)
{
    return kind == QLatin1String("button") ? DevicePressGuard::PortNeed::Always
                                           : DevicePressGuard::PortNeed::WhenChecking;
}

}  // namespace

class TestDevicePress : public QObject {
    Q_OBJECT

private slots:
    void clickRunsOnOpenPort_data();
    void clickRunsOnOpenPort();
    void failedOpenSwallowsPress_data();
    void failedOpenSwallowsPress();
    void pressOnCheckedBoxLeavesPortAlone();
    void releaseOutsideClosesPort_data();
    void releaseOutsideClosesPort();
    void clickWithoutPressOpensPort_data();
    void clickWithoutPressOpensPort();
    void clickWithoutPressFailedOpen_data();
    void clickWithoutPressFailedOpen();
    void keyUncheckNeedsNoPort();
    void heldPortRefusedAtTheClick_data();
    void heldPortRefusedAtTheClick();
    void heldPortPressReleasedElsewhere();
    void heldPortKeyClick();
    void ignoredPresses_data();
    void ignoredPresses();

private:
    // `portOpenAtClick` is written only by the clicked handler, so it stays false when `clicked`
    // never fires.
    struct Setup {
        std::unique_ptr<QAbstractButton> control;
        DevicePressGuard* guard = nullptr;
        std::unique_ptr<QSignalSpy> opened, clicked, abandoned;
        bool portOpenAtClick = false;
    };

    // The control's exchange as a page would run it: one line, then the port is closed.
    static void prepare(Setup& s, Rig& rig, const QString& kind)
    {
        s.control = makeControl(kind);
        s.guard = new DevicePressGuard(*s.control, rig.access, needOf(kind));
        s.opened = std::make_unique<QSignalSpy>(s.guard, &DevicePressGuard::portOpened);
        s.clicked = std::make_unique<QSignalSpy>(s.guard, &DevicePressGuard::clicked);
        s.abandoned = std::make_unique<QSignalSpy>(s.guard, &DevicePressGuard::abandoned);
        // The handler captures `s` and `rig` by reference. That is valid because each test
        // declares `rig` before `s`, and `s` owns the control that scopes the connection, so both
        // outlive it. Closing after one line is why tests expect exactly one received line and a
        // closed port afterwards.
        connect(s.guard, &DevicePressGuard::clicked, s.control.get(), [&s, &rig] {
            s.portOpenAtClick = rig.comm.isOpen();
            if (s.portOpenAtClick) {
                rig.comm.SendCommand("rf\r\n");
                rig.access.close();
            }
        });
        // The control is shown and waited on so that the synthesized mouse and key events reach a
        // visible widget.
        s.control->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.control.get()));
    }
};

void TestDevicePress::clickRunsOnOpenPort_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("button") << "button";
    QTest::newRow("unchecked box") << "unchecked box";
}

void TestDevicePress::clickRunsOnOpenPort()
{
    QFETCH(QString, kind);
    Rig rig;
    // Tests that expect a successful open first confirm the simulated link is running.
    QVERIFY(rig.link.started());
    Setup s;
    prepare(s, rig, kind);

    QTest::mouseClick(s.control.get(), Qt::LeftButton);

    QCOMPARE(s.opened->count(), 1);
    QCOMPARE(s.clicked->count(), 1);
    QCOMPARE(s.abandoned->count(), 0);
    QVERIFY(s.portOpenAtClick);
    QCOMPARE(rig.sim.receivedLines(), std::vector<std::string>{"rf\r\n"});
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.messages.count(), 0);
    // A plain push button is not checkable and stays unchecked, while the unchecked box toggles to
    // checked.
    QCOMPARE(s.control->isChecked(), kind == QLatin1String("unchecked box"));
}

void TestDevicePress::failedOpenSwallowsPress_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<QString>("portName");
    // Index 2 is expected to be reported as COM3 and index -1 as COM0; the test only checks that
    // the message contains this name.
    QTest::newRow("button, COM3 missing") << "button" << 2 << "COM3";
    QTest::newRow("unchecked box, COM3 missing") << "unchecked box" << 2 << "COM3";
    QTest::newRow("button, no port selected") << "button" << -1 << "COM0";
}

void TestDevicePress::failedOpenSwallowsPress()
{
    QFETCH(QString, kind);
    QFETCH(int, portIndex);
    QFETCH(QString, portName);
    Rig rig;
    rig.portIndex = portIndex;
    Setup s;
    prepare(s, rig, kind);

    // The press alone triggers the failed open and its error, and the control must not be left in
    // the down state.
    QTest::mousePress(s.control.get(), Qt::LeftButton);
    QCOMPARE(rig.messages.count(), 1);
    QCOMPARE(rig.messages.last().title, std::string("Quorix Error"));
    QVERIFY(QString::fromStdString(rig.messages.last().text).contains(portName));
    QVERIFY(!s.control->isDown());
    // The later release must not emit `clicked` or raise a second message, as the counts below
    // confirm.
    QTest::mouseRelease(s.control.get(), Qt::LeftButton);

    QCOMPARE(s.opened->count(), 0);
    QCOMPARE(s.clicked->count(), 0);
    QVERIFY(!s.control->isChecked());
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.messages.count(), 1);
}

// Unchecking sends nothing, so the port is not even tried (COM3 would fail loudly).
void TestDevicePress::pressOnCheckedBoxLeavesPortAlone()
{
    Rig rig;
    rig.portIndex = 2;
    Setup s;
    prepare(s, rig, QStringLiteral("checked box"));

    QTest::mouseClick(s.control.get(), Qt::LeftButton);

    QVERIFY(!s.control->isChecked());
    // `clicked` still fires for the uncheck, so a page handler runs. It finds the port closed and
    // sends nothing.
    QCOMPARE(s.clicked->count(), 1);
    QCOMPARE(s.opened->count(), 0);
    QCOMPARE(rig.messages.count(), 0);
}

void TestDevicePress::releaseOutsideClosesPort_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("button") << "button";
    QTest::newRow("unchecked box") << "unchecked box";
}

void TestDevicePress::releaseOutsideClosesPort()
{
    QFETCH(QString, kind);
    Rig rig;
    QVERIFY(rig.link.started());
    Setup s;
    prepare(s, rig, kind);

    QTest::mousePress(s.control.get(), Qt::LeftButton);
    QVERIFY(rig.comm.isOpen());
    // Releasing at (-20, -20) lies outside the widget, so Qt emits no click. The guard reports
    // `abandoned` instead, which may arrive later, hence the wait of up to 2000 ms.
    QTest::mouseRelease(s.control.get(), Qt::LeftButton, {}, QPoint(-20, -20));
    QTRY_COMPARE_WITH_TIMEOUT(s.abandoned->count(), 1, 2000);
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(s.clicked->count(), 0);
    QVERIFY(!s.control->isChecked());

    // The next press finds the port closed and opens it afresh.
    QTest::mouseClick(s.control.get(), Qt::LeftButton);
    QCOMPARE(s.clicked->count(), 1);
    QVERIFY(s.portOpenAtClick);
    QCOMPARE(rig.sim.receivedLines(), std::vector<std::string>{"rf\r\n"});
    // A successful click leaves the `abandoned` count unchanged.
    QCOMPARE(s.abandoned->count(), 1);
    QCOMPARE(rig.messages.count(), 0);
}

void TestDevicePress::clickWithoutPressOpensPort_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("space on button") << "button" << true;
    QTest::newRow("space on unchecked box") << "unchecked box" << true;
    QTest::newRow("click() on button") << "button" << false;
}

void TestDevicePress::clickWithoutPressOpensPort()
{
    QFETCH(QString, kind);
    QFETCH(bool, byKey);
    Rig rig;
    QVERIFY(rig.link.started());
    Setup s;
    prepare(s, rig, kind);

    // Both the space key and `click()` emit a click with no mouse press before it, so the guard
    // has to open the port at the click itself.
    if (byKey)
        QTest::keyClick(s.control.get(), Qt::Key_Space);
    else
        s.control->click();

    QCOMPARE(s.opened->count(), 1);
    QCOMPARE(s.clicked->count(), 1);
    QVERIFY(s.portOpenAtClick);
    QCOMPARE(rig.sim.receivedLines(), std::vector<std::string>{"rf\r\n"});
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.messages.count(), 0);
}

void TestDevicePress::clickWithoutPressFailedOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("space on button") << "button";
    QTest::newRow("space on unchecked box") << "unchecked box";
}

void TestDevicePress::clickWithoutPressFailedOpen()
{
    QFETCH(QString, kind);
    Rig rig;
    rig.portIndex = 2;
    Setup s;
    prepare(s, rig, kind);

    QTest::keyClick(s.control.get(), Qt::Key_Space);

    // With no press first, the open fails at the click, and exactly one message names the port.
    QCOMPARE(rig.messages.count(), 1);
    QVERIFY(QString::fromStdString(rig.messages.last().text).contains(QLatin1String("COM3")));
    QCOMPARE(s.clicked->count(), 0);
    QCOMPARE(s.opened->count(), 0);
    QVERIFY(!s.control->isChecked());  // the toggle is taken back
    QVERIFY(!rig.comm.isOpen());
}

void TestDevicePress::keyUncheckNeedsNoPort()
{
    Rig rig;
    rig.portIndex = 2;
    Setup s;
    prepare(s, rig, QStringLiteral("checked box"));

    // The port index would fail if tried, so zero messages shows no open was attempted for the
    // uncheck.
    QTest::keyClick(s.control.get(), Qt::Key_Space);

    QVERIFY(!s.control->isChecked());
    QCOMPARE(s.clicked->count(), 1);
    QCOMPARE(rig.messages.count(), 0);
}

void TestDevicePress::heldPortRefusedAtTheClick_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("button") << "button";
    QTest::newRow("unchecked box") << "unchecked box";
}

// The press holds the port and goes down at once; whether another program holds the port too
// is answered at the click, even one that follows the press at once.
void TestDevicePress::heldPortRefusedAtTheClick()
{
    QFETCH(QString, kind);
    Rig rig;
    QVERIFY(rig.link.started());
    // The holder keeps the simulator's device path busy from a separate process, and `holding()`
    // confirms it did so before the test relies on it.
    CatHolder cat(rig.sim.devicePath());
    QVERIFY(cat.holding());
    Setup s;
    prepare(s, rig, kind);

    QTest::mousePress(s.control.get(), Qt::LeftButton);
    // At the press the open still succeeds without a message and the control goes down; the
    // conflict is detected only at the release.
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(s.control->isDown());
    QTest::mouseRelease(s.control.get(), Qt::LeftButton);

    QCOMPARE(rig.messages.count(), 1);
    QCOMPARE(rig.messages.last().title, std::string("Quorix Error"));
    // The error must identify the holding program and its process id.
    const std::string holder = "in use by cat (process " + std::to_string(cat.pid()) + ")";
    QVERIFY2(rig.messages.last().text.find(holder) != std::string::npos,
             rig.messages.last().text.c_str());
    QCOMPARE(s.clicked->count(), 0);
    // A refused click counts as abandoned and emits no `clicked`, and no bytes at all reach the
    // simulator.
    QCOMPARE(s.abandoned->count(), 1);
    QVERIFY(!s.control->isChecked());
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.sim.receivedBytes(), std::string());

    // Once the holder stops, a fresh click opens, sends and closes normally, and the message count
    // stays at one.
    cat.stop();
    QTest::mouseClick(s.control.get(), Qt::LeftButton);
    QCOMPARE(s.clicked->count(), 1);
    QCOMPARE(rig.sim.receivedLines(), std::vector<std::string>{"rf\r\n"});
    QCOMPARE(rig.messages.count(), 1);
}

// Nothing was going to be sent: the port is given back without a word.
void TestDevicePress::heldPortPressReleasedElsewhere()
{
    Rig rig;
    QVERIFY(rig.link.started());
    CatHolder cat(rig.sim.devicePath());
    QVERIFY(cat.holding());
    Setup s;
    prepare(s, rig, QStringLiteral("button"));

    QTest::mousePress(s.control.get(), Qt::LeftButton);
    QTest::mouseRelease(s.control.get(), Qt::LeftButton, {}, QPoint(-20, -20));
    // With nothing to send, abandoning the press yields no message even though the port is held
    // elsewhere.
    QTRY_COMPARE_WITH_TIMEOUT(s.abandoned->count(), 1, 2000);

    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.messages.count(), 0);
    QCOMPARE(s.clicked->count(), 0);
    QCOMPARE(rig.sim.receivedBytes(), std::string());
}

// A click from the keyboard has no press before it: it looks at once.
void TestDevicePress::heldPortKeyClick()
{
    Rig rig;
    QVERIFY(rig.link.started());
    CatHolder cat(rig.sim.devicePath());
    QVERIFY(cat.holding());
    Setup s;
    prepare(s, rig, QStringLiteral("button"));

    // The key click is checked against the held port immediately, so `portOpened` never fires.
    QTest::keyClick(s.control.get(), Qt::Key_Space);

    QCOMPARE(rig.messages.count(), 1);
    const std::string holder = "in use by cat (process " + std::to_string(cat.pid()) + ")";
    QVERIFY(rig.messages.last().text.find(holder) != std::string::npos);
    QCOMPARE(s.clicked->count(), 0);
    QCOMPARE(s.opened->count(), 0);
    QVERIFY(!rig.comm.isOpen());
    QCOMPARE(rig.sim.receivedBytes(), std::string());
}

void TestDevicePress::ignoredPresses_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    // The rows cover a disabled button and a right-button click; neither should reach the guard's
    // port logic.
    QTest::newRow("disabled button") << false << Qt::LeftButton;
    QTest::newRow("right button") << true << Qt::RightButton;
}

void TestDevicePress::ignoredPresses()
{
    QFETCH(bool, enabled);
    QFETCH(Qt::MouseButton, mouseButton);
    Rig rig;
    // Index 2 makes any open attempt produce a message, so zero messages proves both presses were
    // ignored.
    rig.portIndex = 2;
    Setup s;
    prepare(s, rig, QStringLiteral("button"));
    s.control->setEnabled(enabled);

    QTest::mouseClick(s.control.get(), mouseButton);

    QCOMPARE(rig.messages.count(), 0);
    QCOMPARE(s.opened->count(), 0);
    QCOMPARE(s.clicked->count(), 0);
}

// `QTEST_MAIN` supplies `main`, and the moc include is needed because the `Q_OBJECT` class is
// declared in this .cpp file.
QTEST_MAIN(TestDevicePress)
#include "tst_devicepress.moc"
