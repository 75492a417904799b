/*
 * Checks the serial-device queries against a scratch machine whose fake device and sysfs trees are
 * rebuilt by init before every test function and data row, and dropped by cleanup. Description,
 * stable by-id path and presence are checked per node path. The full device list is checked for
 * its order and fields. COM numbering is checked for skipping whatever the active consoles name,
 * unless an explicit mapping picks a console.
 */
#include "com_port_map.h"
#include "scratch_machine.h"
#include "scoped_com_mapping.h"
#include "serial_ports.h"
#include "ports_linux.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

// Serial devices as sysfs describes them, on a scratch machine: an FTDI adapter with a by-id
// link, an adapter that tells only its ids, a UART that carries the kernel console, a ttyS*
// without a UART.
class TestSerialDeviceInfo : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Dropping the machine after each row keeps nodes and links added by one row, such as the
    // dangling link in present, out of the next.
    void cleanup() { machine.reset(); }
    void describes_data();
    void describes();
    void stablePath_data();
    void stablePath();
    void listsEveryDevice();
    void present_data();
    void present();
    void consoleNeverNumbered_data();
    void consoleNeverNumbered();
    void consoleMappedExplicitly();

private:
    // Full path of the adapter's by-id link inside the scratch machine's device tree, which is
    // what a stable path is expected to equal.
    QString byIdName() const { return machine->dev("serial/by-id/" + FtdiLink); }
    std::unique_ptr<ScratchMachine> machine;
    inline static const QString FtdiLink =
        QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
};

void TestSerialDeviceInfo::init()
{
    machine = std::make_unique<ScratchMachine>();
    QVERIFY(machine->isValid());
    // Five nodes exist; ttyUSB7 gets no sysfs data at all, and ttyUSB9, used by the missing-node
    // rows, is never created.
    for (const char* node : {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM0", "ttyUSB7"})
        QVERIFY(machine->addNode(node));
    QVERIFY(machine->addLink("serial/by-id/" + FtdiLink, "../../ttyUSB0"));
    QVERIFY(machine->addUsbAdapter("ttyUSB0", "0403", "6001", "FTDI", "FT232R USB UART",
                                   "A1B2C3"));
    QVERIFY(machine->addUsbAdapter("ttyACM0", "2341", "0043", "", "", ""));
    // ttyS0 gets a nonzero UART type and ttyS1 type 0, which the expectations below turn into a
    // described port and an undescribed, unlisted one.
    QVERIFY(machine->setUartType("ttyS0", 4));
    QVERIFY(machine->setUartType("ttyS1", 0));
    // With ttyS0 an active console, it is flagged as a console in the list and COM1 falls to
    // ttyUSB0, unless a row sets other consoles.
    QVERIFY(machine->setActiveConsoles("tty0 ttyS0"));
}

void TestSerialDeviceInfo::describes_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("expected");
    QTest::newRow("usb adapter") << "ttyUSB0" << "FTDI FT232R USB UART, serial A1B2C3";
    // The link resolves to ttyUSB0, so it must yield the same text as the node itself.
    QTest::newRow("through its by-id link") << "serial/by-id/" + FtdiLink
                                            << "FTDI FT232R USB UART, serial A1B2C3";
    // Without maker, product or serial strings, the description falls back to the vendor and
    // product ids in hex.
    QTest::newRow("ids only") << "ttyACM0" << "USB device 2341:0043";
    QTest::newRow("uart") << "ttyS0" << "Built-in serial port";
    // An empty string covers a ttyS without a UART, a node sysfs knows nothing of, and a path that
    // does not exist.
    QTest::newRow("ttyS without uart") << "ttyS1" << "";
    QTest::newRow("nothing in sysfs") << "ttyUSB7" << "";
    QTest::newRow("missing node") << "ttyUSB9" << "";
}

void TestSerialDeviceInfo::describes()
{
    QFETCH(QString, node);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(DeviceDescription(machine->dev(node).toStdString())),
             expected);
}

void TestSerialDeviceInfo::stablePath_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("hasLink");
    QTest::newRow("adapter with a link") << "ttyUSB0" << true;
    QTest::newRow("the link itself") << "serial/by-id/" + FtdiLink << true;
    QTest::newRow("adapter without a link") << "ttyACM0" << false;
    QTest::newRow("missing node") << "ttyUSB9" << false;
}

void TestSerialDeviceInfo::stablePath()
{
    QFETCH(QString, node);
    QFETCH(bool, hasLink);
    // Both the node and its link map to the same by-id path; anything without a link gives an
    // empty string.
    QCOMPARE(StablePathOf(machine->dev(node), DeviceRoots::current()),
             hasLink ? byIdName() : QString());
}

void TestSerialDeviceInfo::listsEveryDevice()
{
    const auto devices = ListSerialDevices();
    // Four of the five nodes are listed: ttyS1, whose UART type is 0, is left out, while ttyUSB7
    // stays although sysfs says nothing about it. The order is ttyS, then ttyUSB, then ttyACM.
    QCOMPARE(devices.size(), size_t(4));
    QCOMPARE(devices[0].path, machine->dev("ttyS0").toStdString());
    QVERIFY(devices[0].console);
    QCOMPARE(devices[1].path, machine->dev("ttyUSB0").toStdString());
    QCOMPARE(devices[1].stablePath, byIdName().toStdString());
    QCOMPARE(devices[1].description, std::string("FTDI FT232R USB UART, serial A1B2C3"));
    QCOMPARE(devices[1].serialNumber, std::string("A1B2C3"));
    QVERIFY(!devices[1].console);
    QCOMPARE(devices[2].path, machine->dev("ttyUSB7").toStdString());
    QCOMPARE(devices[3].path, machine->dev("ttyACM0").toStdString());
    QCOMPARE(devices[3].stablePath, std::string());
    QCOMPARE(devices[3].serialNumber, std::string());
}

void TestSerialDeviceInfo::present_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("present");
    QTest::newRow("node") << "ttyUSB0" << true;
    QTest::newRow("by-id link") << "serial/by-id/" + FtdiLink << true;
    QTest::newRow("missing node") << "ttyUSB9" << false;
    QTest::newRow("link to a missing node") << "serial/by-id/usb-gone" << false;
}

void TestSerialDeviceInfo::present()
{
    QFETCH(QString, node);
    QFETCH(bool, present);
    // Added in every row so that the last row has a link whose target ttyUSB9 does not exist; a
    // dangling link counts as absent.
    QVERIFY(machine->addLink("serial/by-id/usb-gone", "../../ttyUSB9"));
    QCOMPARE(SerialDevicePresent(machine->dev(node).toStdString()), present);
    // An empty path is never present.
    QVERIFY(!SerialDevicePresent(std::string()));
}

void TestSerialDeviceInfo::consoleNeverNumbered_data()
{
    QTest::addColumn<QByteArray>("consoles");
    QTest::addColumn<QString>("com1");
    QTest::newRow("console on the uart") << QByteArray("ttyS0") << "ttyUSB0";
    QTest::newRow("console on both") << QByteArray("tty0 ttyS0") << "ttyUSB0";
    QTest::newRow("console on the screen") << QByteArray("tty0") << "ttyS0";
    QTest::newRow("console on an adapter") << QByteArray("ttyUSB0") << "ttyS0";
}

void TestSerialDeviceInfo::consoleNeverNumbered()
{
    QFETCH(QByteArray, consoles);
    QFETCH(QString, com1);
    QVERIFY(machine->setActiveConsoles(consoles));
    // Whatever node the consoles name is skipped when numbering: with ttyS0 a console, COM1 is
    // ttyUSB0, otherwise it is ttyS0.
    QCOMPARE(QString::fromStdString(ResolveComDevice(1)), machine->dev(com1));
    const QStringList consoleNames = QString::fromUtf8(consoles).split(' ');
    // No console node appears among the present devices; names are compared by file name only.
    for (const std::string& node : PresentSerialDevices())
        QVERIFY(!consoleNames.contains(QFileInfo(QString::fromStdString(node)).fileName()));
}

void TestSerialDeviceInfo::consoleMappedExplicitly()
{
    // ttyS0 is still an active console from init, yet an explicit mapping to COM3 reaches it,
    // while automatic numbering still skips it for COM1.
    ScopedComMapping mapping(3, machine->dev("ttyS0").toStdString());
    QCOMPARE(QString::fromStdString(ResolveComDevice(3)), machine->dev("ttyS0"));
    QCOMPARE(QString::fromStdString(ResolveComDevice(1)), machine->dev("ttyUSB0"));
}

QTEST_GUILESS_MAIN(TestSerialDeviceInfo)
#include "tst_serialdeviceinfo.moc"
