/*
 * Tests ComPort, which reads a port name as people type it and turns it into a COM number from 1
 * to 256, a device path, or an invalid entry. A port can be built from text, from a number or from
 * a zero-based list position, and every way must agree on number, validity, path kind and the text
 * shown. In these rows COM1 to COM8 form the list, with listIndex 0 to 7, and every other port
 * gets -1. anchoredAt joins a relative path to a given folder and leaves every other name as it
 * was.
 */
#include "com_port.h"

#include <QTest>

#include <limits>

// Port names as people write them -> the port they stand for.
class TestComPort : public QObject {
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void fromIndex_data();
    void fromIndex();
    void readsItsOwnText();
    void anchorsRelativePaths_data();
    void anchorsRelativePaths();
};

// Columns: whether the text is valid, whether it is a device path, the COM number (0 when there is
// none), the zero-based place among COM1 to COM8 (-1 outside it) and text() as it comes back.
void TestComPort::readsText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("devicePath");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("COM1") << QByteArray("COM1") << true << false << 1 << 0 << QByteArray("COM1");
    QTest::newRow("lower case") << QByteArray("com2") << true << false << 2 << 1
                                << QByteArray("COM2");
    QTest::newRow("mixed case") << QByteArray("cOm5") << true << false << 5 << 4
                                << QByteArray("COM5");
    QTest::newRow("last of the list") << QByteArray("COM8") << true << false << 8 << 7
                                      << QByteArray("COM8");
    // COM9 is a valid port outside the list, so number is 9 while listIndex is -1.
    QTest::newRow("beyond the list") << QByteArray("COM9") << true << false << 9 << -1
                                     << QByteArray("COM9");
    QTest::newRow("highest") << QByteArray("COM256") << true << false << 256 << -1
                             << QByteArray("COM256");
    // 257 is one past the highest number, so the name is invalid, and text() keeps it as typed
    // instead of upper-casing it.
    QTest::newRow("above the highest") << QByteArray("COM257") << false << false << 0 << -1
                                       << QByteArray("COM257");
    QTest::newRow("four digits") << QByteArray("COM1000") << false << false << 0 << -1
                                 << QByteArray("COM1000");
    QTest::newRow("zero") << QByteArray("COM0") << false << false << 0 << -1
                          << QByteArray("COM0");
    // COM02 is not read as COM2. Only a number without a leading zero counts.
    QTest::newRow("leading zero") << QByteArray("COM02") << false << false << 0 << -1
                                  << QByteArray("COM02");
    QTest::newRow("trailing letter") << QByteArray("COM2x") << false << false << 0 << -1
                                     << QByteArray("COM2x");
    QTest::newRow("sign") << QByteArray("COM+2") << false << false << 0 << -1
                          << QByteArray("COM+2");
    QTest::newRow("no number") << QByteArray("COM") << false << false << 0 << -1
                               << QByteArray("COM");
    // No trimming is done: a leading space makes the whole text invalid.
    QTest::newRow("blank before") << QByteArray(" COM2") << false << false << 0 << -1
                                  << QByteArray(" COM2");
    QTest::newRow("empty") << QByteArray() << false << false << 0 << -1 << QByteArray();
    QTest::newRow("device form") << QByteArray("\\\\.\\COM3") << true << false << 3 << 2
                                 << QByteArray("COM3");
    QTest::newRow("device form, lower case") << QByteArray("\\\\.\\com12") << true << false
                                             << 12 << -1 << QByteArray("COM12");
    // A prefixed name that is not COM<n> is kept whole and counts as a device path, with number 0.
    QTest::newRow("other device in that form")
        << QByteArray("\\\\.\\CNCA0") << true << true << 0 << -1 << QByteArray("\\\\.\\CNCA0");
    QTest::newRow("device path") << QByteArray("/dev/ttyUSB0") << true << true << 0 << -1
                                 << QByteArray("/dev/ttyUSB0");
    // In these rows any slash makes a device path, even when the last part reads as a COM name.
    QTest::newRow("path with a COM name")
        << QByteArray("/dev/COM1") << true << true << 0 << -1 << QByteArray("/dev/COM1");
    QTest::newRow("relative path") << QByteArray("dev/ttyS0") << true << true << 0 << -1
                                   << QByteArray("dev/ttyS0");
    QTest::newRow("path in this folder") << QByteArray("./ttyUSB0") << true << true << 0 << -1
                                         << QByteArray("./ttyUSB0");
    QTest::newRow("path from the folder above")
        << QByteArray("../x/y") << true << true << 0 << -1 << QByteArray("../x/y");
    QTest::newRow("bare device name") << QByteArray("ttyUSB0") << false << false << 0 << -1
                                      << QByteArray("ttyUSB0");
    QTest::newRow("COM name in a folder") << QByteArray("sims/COM3") << true << true << 0 << -1
                                          << QByteArray("sims/COM3");
}

// inWindowList is checked against listIndex on every row, so the two must agree for valid, invalid
// and path entries alike.
void TestComPort::readsText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(bool, devicePath);
    QFETCH(int, number);
    QFETCH(int, listIndex);
    QFETCH(QByteArray, shown);

    const ComPort port = ComPort::fromText(text.toStdString());
    QCOMPARE(port.valid(), valid);
    QCOMPARE(port.isDevicePath(), devicePath);
    QCOMPARE(port.number(), number);
    QCOMPARE(port.listIndex(), listIndex);
    QCOMPARE(port.inWindowList(), listIndex >= 0);
    QCOMPARE(QByteArray::fromStdString(port.text()), shown);
}

// fromIndex takes a zero-based list position, so index 0 gives COM1. The shown text is built from
// index + 1 even when the result is out of range, which is why -1 shows COM0 and -5 shows COM-4.
void TestComPort::fromIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("first") << 0 << 1 << QByteArray("COM1");
    QTest::newRow("last of the list") << ComPort::WindowPorts - 1 << 8 << QByteArray("COM8");
    QTest::newRow("highest") << ComPort::MaxNumber - 1 << 256 << QByteArray("COM256");
    // MaxNumber as an index gives COM257, which is out of range: number is 0 and the port is
    // invalid.
    QTest::newRow("above the highest") << ComPort::MaxNumber << 0 << QByteArray("COM257");
    QTest::newRow("no selection") << -1 << 0 << QByteArray("COM0");
    QTest::newRow("negative") << -5 << 0 << QByteArray("COM-4");
    // INT_MAX shows as COM2147483648, so the +1 for the text is worked out in a type wider than
    // int and does not wrap around to a negative number.
    QTest::newRow("largest int") << std::numeric_limits<int>::max() << 0
                                 << QByteArray("COM2147483648");
    // INT_MIN + 1 is -2147483647, which is the number in the text.
    QTest::newRow("smallest int") << std::numeric_limits<int>::min() << 0
                                  << QByteArray("COM-2147483647");
}

// No index ever yields a device path. listIndex echoes the index only when the number lands in
// 1..WindowPorts, and is -1 otherwise.
void TestComPort::fromIndex()
{
    QFETCH(int, index);
    QFETCH(int, number);
    QFETCH(QByteArray, shown);

    const ComPort port = ComPort::fromIndex(index);
    QCOMPARE(port.number(), number);
    QCOMPARE(port.valid(), number > 0);
    QVERIFY(!port.isDevicePath());
    QCOMPARE(QByteArray::fromStdString(port.text()), shown);
    QCOMPARE(port.listIndex(), number >= 1 && number <= ComPort::WindowPorts ? index : -1);
}

// Every COM port reads back from its own text as the same port.
void TestComPort::readsItsOwnText()
{
    // Runs from 1 up to and including MaxNumber, so both ends of the range and every number beyond
    // the list are checked, using ComPort's operator==.
    for (int number = 1; number <= ComPort::MaxNumber; ++number) {
        const ComPort port = ComPort::fromNumber(number);
        QCOMPARE(ComPort::fromText(port.text()), port);
    }
}

// A relative path is made whole from the working folder; every other name stays as it is.
void TestComPort::anchorsRelativePaths_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("relative");
    QTest::newRow("./sims/a") << QByteArray("./sims/a") << QByteArray("/tmp/w")
                              << QByteArray("/tmp/w/sims/a") << true;
    QTest::newRow("sims/a") << QByteArray("sims/a") << QByteArray("/tmp/w")
                            << QByteArray("/tmp/w/sims/a") << true;
    // ../ is kept as written and not worked out, giving /tmp/w/../x/y.
    QTest::newRow("../x/y keeps its climb")
        << QByteArray("../x/y") << QByteArray("/tmp/w") << QByteArray("/tmp/w/../x/y") << true;
    // Single dots and doubled slashes fold away, and the folder's trailing slash is not doubled:
    // .//sims/./a at /tmp/w/ becomes /tmp/w/sims/a.
    QTest::newRow("dots and doubled slashes")
        << QByteArray(".//sims/./a") << QByteArray("/tmp/w/") << QByteArray("/tmp/w/sims/a")
        << true;
    // At the root the join gives /ttyUSB0, not //ttyUSB0.
    QTest::newRow("from the root") << QByteArray("./ttyUSB0") << QByteArray("/")
                                   << QByteArray("/ttyUSB0") << true;
    QTest::newRow("absolute path") << QByteArray("/dev/ttyUSB0") << QByteArray("/tmp/w")
                                   << QByteArray("/dev/ttyUSB0") << false;
    QTest::newRow("Windows device form") << QByteArray("\\\\.\\CNCA0") << QByteArray("/tmp/w")
                                         << QByteArray("\\\\.\\CNCA0") << false;
    // A path with a drive letter counts as absolute, so the folder is not put in front of it.
    QTest::newRow("Windows drive") << QByteArray("C:/ports/a") << QByteArray("C:/work")
                                   << QByteArray("C:/ports/a") << false;
    // A COM name is not a path. Anchoring leaves its normalised text COM3, upper-cased from com3.
    QTest::newRow("COM name") << QByteArray("com3") << QByteArray("/tmp/w")
                              << QByteArray("COM3") << false;
    QTest::newRow("bare name") << QByteArray("ttyUSB0") << QByteArray("/tmp/w")
                               << QByteArray("ttyUSB0") << false;
}

// Anchoring changes only the text: validity and path kind stay the same, and the result is never
// relative, whatever the input row.
void TestComPort::anchorsRelativePaths()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, expected);
    QFETCH(bool, relative);
    const ComPort port = ComPort::fromText(text.toStdString());
    QCOMPARE(port.isRelativePath(), relative);
    const ComPort whole = port.anchoredAt(folder.toStdString());
    QCOMPARE(QByteArray::fromStdString(whole.text()), expected);
    QCOMPARE(whole.valid(), port.valid());
    QCOMPARE(whole.isDevicePath(), port.isDevicePath());
    QVERIFY(!whole.isRelativePath());
}

QTEST_GUILESS_MAIN(TestComPort)
#include "tst_comport.moc"
