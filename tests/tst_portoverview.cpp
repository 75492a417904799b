/*
 * Tests the port overview on the serial page, on a scratch machine whose adapters are simulated
 * devices. init registers the adapter's USB description, but its node and long by-id link appear
 * only through plugIn and go away through pullOut, so each test decides when the device is
 * present. A test selects a COM slot with SetComIndex and reads the overview's path, state,
 * description, source and taker texts; changes on the machine are picked up while the event loop
 * runs, so those checks use QTRY_COMPARE. One test shows the whole window and checks that eliding
 * the device label leaves every other label whole.
 */
#include "elided_label.h"
#include "port_overview.h"
#include "quorix.h"
#include "scratch_machine.h"
#include "tabform1.h"
#include "test_support.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <memory>

// The Properties page's port overview on a scratch machine whose adapters are real
// pseudo-terminals: what it shows, how it follows adapters plugged in and pulled, and that a
// long by-id name never cuts the texts around it (the suite runs at scale 1 and 2).
class TestPortOverview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsResolvedDevice_data();
    void showsResolvedDevice();
    void followsPlugAndPull();
    void longByIdNameFitsTheWindow();
    void namesTheLikelyTaker();

private:
    std::unique_ptr<ScratchMachine> machine;
    std::unique_ptr<SettingsSandbox> settings;
    std::unique_ptr<SimDevice> adapter;
};

namespace {

// Long enough to be wider than the device label, so the label must elide it.
const QString LongLink = QStringLiteral(
    "serial/by-id/usb-Future_Technology_Devices_International_Ltd_FT232R_USB_UART_"
    "A1B2C3D4E5-if00-port0");

// Plugs the simulated adapter in as ttyUSB0 with its by-id link and its sysfs description.
bool plugIn(const ScratchMachine& machine, const SimDevice& adapter)
{
    // The node first, then the by-id link pointing two levels up to it.
    return machine.addLink("ttyUSB0", QString::fromStdString(adapter.devicePath()))
        && machine.addLink(LongLink, "../../ttyUSB0");
}

bool pullOut(const ScratchMachine& machine)
{
    // The link is removed before the node it points to.
    return machine.remove(LongLink) && machine.remove("ttyUSB0");
}

}  // namespace

void TestPortOverview::init()
{
    machine = std::make_unique<ScratchMachine>();
    settings = std::make_unique<SettingsSandbox>();
    adapter = std::make_unique<SimDevice>();
    QVERIFY(machine->isValid() && settings->isValid() && adapter->start());
    QVERIFY(machine->addUsbAdapter("ttyUSB0", "0403", "6001", "FTDI", "FT232R USB UART",
                                   "A1B2C3D4E5"));
}

void TestPortOverview::cleanup()
{
    adapter.reset();
    settings.reset();
    machine.reset();
}

void TestPortOverview::showsResolvedDevice_data()
{
    // index is the COM slot counted from zero: 0 is COM1, 1 is COM2, -1 is no selection.
    QTest::addColumn<QByteArray>("portsGroup");  // $DEV stands for the scratch device folder
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("adapterText");
    QTest::addColumn<QString>("mapping");
    const QString ftdi = QStringLiteral("FTDI FT232R USB UART, serial A1B2C3D4E5");
    const QString automatic = QStringLiteral("automatic (next free serial device)");
    const QString assigned = QStringLiteral("assigned in the settings file");
    // COM1 with no [Ports] line is numbered automatically and lands on the one present device,
    // ttyUSB0.
    QTest::newRow("automatic") << QByteArray() << 0 << "$DEV/ttyUSB0" << "Present" << ftdi
                               << automatic;
    QTest::newRow("assigned by-id name")
        << QByteArray("COM2=$DEV/" + LongLink.toUtf8()) << 1 << "$DEV/" + LongLink << "Present"
        << ftdi << assigned;
    // The by-id link in this row is never created, so the assignment is kept but reported as not
    // present.
    QTest::newRow("assigned but unplugged")
        << QByteArray("COM3=$DEV/serial/by-id/usb-gone") << 2 << "$DEV/serial/by-id/usb-gone"
        << "Not present" << "" << assigned;
    // COM2 is automatic, but the single device is already taken by COM1, so nothing is left for
    // it.
    QTest::newRow("nothing left to number") << QByteArray() << 1 << ""
                                            << "No serial device present for COM2" << ""
                                            << automatic;
    QTest::newRow("no selection") << QByteArray() << -1 << "" << "No port selected" << "" << "";
}

void TestPortOverview::showsResolvedDevice()
{
    QFETCH(QByteArray, portsGroup);
    QFETCH(int, index);
    QFETCH(QString, device);
    QFETCH(QString, state);
    QFETCH(QString, adapterText);
    QFETCH(QString, mapping);
    const QByteArray dev = machine->dev().toUtf8();
    // Each row's line is wrapped in a [Ports] group with LF endings; an empty row gives an empty
    // group.
    QVERIFY(settings->writeSettingsFile("[Ports]\n" + portsGroup.replace("$DEV", dev) + '\n'));
    QVERIFY(plugIn(*machine, *adapter));

    TabForm1 page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.SetComIndex(index);
    const PortOverview& overview = page.overview();
    QCOMPARE(overview.devicePath(), device.replace("$DEV", machine->dev()));
    QCOMPARE(overview.stateText(), state);
    QCOMPARE(overview.descriptionText(), adapterText);
    QCOMPARE(overview.sourceText(), mapping);
    // The device label's tooltip holds the full path, or "-" when there is none.
    QCOMPARE(page.findChild<ElidedLabel*>("label_device")->toolTip(),
             device.isEmpty() ? QStringLiteral("-") : device);
    // Showing the overview must send no bytes to the device.
    QCOMPARE(adapter->receivedBytes(), std::string());
}

void TestPortOverview::followsPlugAndPull()
{
    TabForm1 page;
    // Here the slot is set before show; showsResolvedDevice sets it after the window is exposed.
    page.SetComIndex(0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.overview().stateText(), QStringLiteral("No serial device present for COM1"));

    QVERIFY(plugIn(*machine, *adapter));
    QTRY_COMPARE(page.overview().devicePath(), machine->dev("ttyUSB0"));
    QCOMPARE(page.overview().stateText(), QStringLiteral("Present"));
    QCOMPARE(page.overview().descriptionText(),
             QStringLiteral("FTDI FT232R USB UART, serial A1B2C3D4E5"));

    // Pulling the adapter clears both the state and the path.
    QVERIFY(pullOut(*machine));
    QTRY_COMPARE(page.overview().stateText(),
                 QStringLiteral("No serial device present for COM1"));
    QCOMPARE(page.overview().devicePath(), QString());

    QVERIFY(plugIn(*machine, *adapter));  // the by-id folder comes back with it
    QTRY_COMPARE(page.overview().stateText(), QStringLiteral("Present"));
}

void TestPortOverview::longByIdNameFitsTheWindow()
{
    QVERIFY(plugIn(*machine, *adapter));
    // Maps COM2, the slot selected below at index 1, to the long by-id path for this test's
    // lifetime.
    ScopedComMapping mapping(2, machine->dev(LongLink).toStdString());
    RecordingMessages messages;
    Quorix window(messages);
    window.findChild<QTabWidget*>(QStringLiteral("tabctrl_1"))->setCurrentIndex(0);
    window.serialPage().SetComIndex(1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* device = window.findChild<ElidedLabel*>(QStringLiteral("label_device"));
    QCOMPARE(device->toolTip(), machine->dev(LongLink));
    // The elided text keeps both ends of the path and fits the label's contents rect.
    QVERIFY(device->text().startsWith(QStringLiteral("/")));
    QVERIFY(device->text().endsWith(QStringLiteral("port0")));
    QVERIFY(device->fontMetrics().horizontalAdvance(device->text())
            <= device->contentsRect().width());
    // Every other text of the page is whole: wrapped labels get the height their text needs.
    const QList<QLabel*> labels = window.serialPage().findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label == device || !label->isVisible())
            continue;
        // A wrapping label needs the height its text takes at its current width; any other label
        // needs its size hint.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                             : label->sizeHint().height();
        QVERIFY2(label->height() >= needed, qPrintable(label->text()));
        if (!label->wordWrap()) {
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
        }
    }
}

// A CP210x without its tty while ModemManager runs: named under the missing device, with the
// wait it takes; gone once the device is there.
void TestPortOverview::namesTheLikelyTaker()
{
    // A USB serial adapter without a tty, next to a process named ModemManager, makes the overview
    // name a likely cause.
    QVERIFY(machine->addUsbSerial("1-5", "10c4:ea60", "cp210x", {}));
    QVERIFY(machine->addProcess(610, "ModemManager"));
    TabForm1 page;
    page.SetComIndex(0);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.overview().stateText(), QStringLiteral("No serial device present for COM1"));
    QCOMPARE(page.overview().takerText(),
             QStringLiteral("The USB serial adapter 10c4:ea60 is plugged in but has no serial "
                            "device yet: ModemManager probes new ports for about 10 s.\n"
                            "Wait a moment and try again; the quorix package's udev rule keeps "
                            "ModemManager away from the common adapters (ID_MM_DEVICE_IGNORE)."));
    // The taker text has a label of its own, visible only while there is something to say.
    QVERIFY(page.findChild<QLabel*>("label_taker")->isVisible());

    QVERIFY(plugIn(*machine, *adapter));
    QTRY_COMPARE(page.overview().stateText(), QStringLiteral("Present"));
    // Once a device is present, the taker text is cleared and its label hidden.
    QCOMPARE(page.overview().takerText(), QString());
    QVERIFY(!page.findChild<QLabel*>("label_taker")->isVisible());
}

QTEST_MAIN(TestPortOverview)
#include "tst_portoverview.moc"
