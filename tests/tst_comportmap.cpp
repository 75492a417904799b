/*
 * Tests how a COM number gets its device path. A QUORIX_COM<n> variable comes first, then a COM<n>
 * key under [Ports] in the settings file, and otherwise the next serial device in the
 * QUORIX_DEV_DIR folder that no mapping claims. init builds a fresh device folder and settings
 * sandbox before every test and points QUORIX_DEV_DIR at the folder. cleanup unsets the variables
 * so no test sees another's mappings. Rows write "$DIR" for the device folder, and expand puts in
 * the real path before anything is stored or compared.
 */
#include "com_port_map.h"
#include "settings_file.h"
#include "settings_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using Mapping = QMap<int, QString>;  // COM number -> path; "$DIR" stands for the device folder

// COM names resolved against a device folder of plain files and links, a fresh settings file
// and the environment.
class TestComPortMap : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void presentDevicesInOrder();
    void resolves_data();
    void resolves();
    void handWrittenPorts_data();
    void handWrittenPorts();
    void explicitlyMappedNames();

private:
    QString expand(QString text) const { return text.replace("$DIR", devices->path()); }
    // Made anew in init, so each test starts with the same six files and one link.
    std::unique_ptr<QTemporaryDir> devices;
    // Held in an optional so init can build a fresh sandbox for each test with emplace, replacing
    // the previous one.
    std::optional<SettingsSandbox> sandbox;
};

void TestComPortMap::init()
{
    devices = std::make_unique<QTemporaryDir>();
    sandbox.emplace();
    QVERIFY(devices->isValid() && sandbox->isValid());
    // ttyS0 is a plain file: no UART behind it, so it does not count.
    for (const char* name : {"ttyUSB10", "ttyUSB0", "ttyACM0", "ttyUSB2", "ttyS0", "ttyUSBx"}) {
        // Empty files are enough here. ttyUSBx, which has no number, and ttyS0 are both left out
        // of the present devices.
        QFile node(devices->filePath(name));
        QVERIFY(node.open(QIODevice::WriteOnly));
    }
    // link points at ttyUSB2, so a mapping that names link claims ttyUSB2. link is not listed as a
    // device of its own.
    QVERIFY(QFile::link(devices->filePath("ttyUSB2"), devices->filePath("link")));
    qputenv("QUORIX_DEV_DIR", devices->path().toLocal8Bit());
}

void TestComPortMap::cleanup()
{
    // Unsets QUORIX_COM1 to QUORIX_COM257, one past the highest COM number, because
    // explicitlyMappedNames sets COM257.
    for (int n = 1; n <= 257; ++n)
        qunsetenv(QByteArray("QUORIX_COM" + QByteArray::number(n)).constData());
    qunsetenv("QUORIX_DEV_DIR");
}

// The expected order puts every ttyUSB before ttyACM and sorts them by number, so ttyUSB10 comes
// after ttyUSB2 and not between ttyUSB0 and ttyUSB2 as text order would.
void TestComPortMap::presentDevicesInOrder()
{
    const std::vector<std::string> expected{
        expand("$DIR/ttyUSB0").toStdString(), expand("$DIR/ttyUSB2").toStdString(),
        expand("$DIR/ttyUSB10").toStdString(), expand("$DIR/ttyACM0").toStdString()};
    QCOMPARE(PresentSerialDevices(), expected);
}

void TestComPortMap::resolves_data()
{
    QTest::addColumn<Mapping>("environment");
    QTest::addColumn<Mapping>("portsGroup");
    QTest::addColumn<int>("comNumber");
    QTest::addColumn<QString>("expected");

    QTest::newRow("COM1 first device") << Mapping{} << Mapping{} << 1 << "$DIR/ttyUSB0";
    QTest::newRow("numeric order") << Mapping{} << Mapping{} << 3 << "$DIR/ttyUSB10";
    QTest::newRow("ACM after USB") << Mapping{} << Mapping{} << 4 << "$DIR/ttyACM0";
    // There are four devices, so COM5 has none and resolves to an empty string.
    QTest::newRow("beyond the devices") << Mapping{} << Mapping{} << 5 << "";
    QTest::newRow("COM0 never") << Mapping{{0, "/x/zero"}} << Mapping{} << 0 << "";
    QTest::newRow("environment beats Ports") << Mapping{{1, "/x/env"}} << Mapping{{1, "/x/ports"}}
                                             << 1 << "/x/env";
    QTest::newRow("Ports beats numbering") << Mapping{} << Mapping{{2, "/x/ports"}} << 2
                                           << "/x/ports";
    QTest::newRow("high COM number mapped") << Mapping{{12, "/x/twelve"}} << Mapping{} << 12
                                            << "/x/twelve";
    // [Ports] gives COM1 ttyUSB0, so numbering skips that device and COM2 takes the next one,
    // ttyUSB2.
    QTest::newRow("claimed device skipped") << Mapping{} << Mapping{{1, "$DIR/ttyUSB0"}} << 2
                                            << "$DIR/ttyUSB2";
    // COM3's link claims ttyUSB2. The free devices are then ttyUSB0, ttyUSB10 and ttyACM0, so COM1
    // gets ttyUSB0 and COM2 gets ttyUSB10.
    QTest::newRow("claim through a link") << Mapping{{3, "$DIR/link"}} << Mapping{} << 2
                                          << "$DIR/ttyUSB10";
    // COM1 is mapped outside the folder, so it claims no device but uses up its number. COM2
    // therefore gets the first device, ttyUSB0.
    QTest::newRow("mapping elsewhere keeps numbering")
        << Mapping{{1, "/x/env"}} << Mapping{} << 2 << "$DIR/ttyUSB0";
    // A mapped number above the device count still claims its device: COM12 takes ttyUSB0, so COM1
    // moves on to ttyUSB2.
    QTest::newRow("device of COM12 not numbered again")
        << Mapping{} << Mapping{{12, "$DIR/ttyUSB0"}} << 1 << "$DIR/ttyUSB2";
    QTest::newRow("device of COM256 not numbered again")
        << Mapping{{256, "$DIR/link"}} << Mapping{} << 2 << "$DIR/ttyUSB10";
}

void TestComPortMap::resolves()
{
    QFETCH(Mapping, environment);
    QFETCH(Mapping, portsGroup);
    QFETCH(int, comNumber);
    QFETCH(QString, expected);

    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        qputenv(QByteArray("QUORIX_COM" + QByteArray::number(it.key())).constData(),
                expand(it.value()).toLocal8Bit());
    for (auto it = portsGroup.cbegin(); it != portsGroup.cend(); ++it)
        QVERIFY(settings::Write("Ports", "COM" + std::to_string(it.key()),
                                expand(it.value()).toStdString()));
    // The expected text is expanded like the mappings, and an empty expectation stays empty.
    QCOMPARE(QString::fromStdString(ResolveComDevice(comNumber)), expand(expected));
}

void TestComPortMap::handWrittenPorts_data()
{
    QTest::addColumn<QByteArray>("settingsFile");
    QTest::addColumn<int>("comNumber");
    QTest::addColumn<QString>("expected");
    // Values are taken as written after the '=': commas and quotes stay. The handwritten rows also
    // read CRLF lines, a leading comment, spaces around '=' and group and key names in any case.
    QTest::newRow("comma in the path") << QByteArray("[Ports]\nCOM4=/dev/by-id/adapter,1\n") << 4
                                       << "/dev/by-id/adapter,1";
    QTest::newRow("quotes in the path") << QByteArray("[Ports]\nCOM1=\"/dev/a b\"\n") << 1
                                        << "\"/dev/a b\"";
    QTest::newRow("names in other case")
        << QByteArray("; by hand\r\n[ports]\r\ncom2 = /dev/ttyS7\r\n") << 2 << "/dev/ttyS7";
    // An empty or commented COM1 falls back to numbering, so COM1 gets the first device.
    QTest::newRow("empty mapping counts as none") << QByteArray("[Ports]\nCOM1=\n") << 1
                                                  << "$DIR/ttyUSB0";
    QTest::newRow("commented mapping counts as none") << QByteArray("[Ports]\n;COM1=/x\n") << 1
                                                      << "$DIR/ttyUSB0";
}

void TestComPortMap::handWrittenPorts()
{
    QFETCH(QByteArray, settingsFile);
    QFETCH(int, comNumber);
    QFETCH(QString, expected);
    QVERIFY(sandbox->writeSettingsFile(settingsFile));
    QCOMPARE(QString::fromStdString(ResolveComDevice(comNumber)), expand(expected));
}

// Every COM name given a device by the environment or [Ports], COM9 and above too, in order;
// COM257 is no COM name, and an empty mapping is none.
void TestComPortMap::explicitlyMappedNames()
{
    qputenv("QUORIX_COM9", "/x/nine");
    qputenv("QUORIX_COM256", "/x/last");
    qputenv("QUORIX_COM257", "/x/beyond");
    // Of these settings lines only com12 and COM2 count, and COM4 is ignored because it sits under
    // [Other].
    QVERIFY(sandbox->writeSettingsFile("[Ports]\ncom12=/x/twelve\nCOM2=/x/two\nCOM3=\n"
                                       "COM257=/x/beyond\n[Other]\nCOM4=/x/four\n"));
    // The environment's 9 and 256 and the settings file's 2 and 12 merge into one ascending list.
    QCOMPARE(ExplicitlyMappedComNumbers(), (std::vector<int>{2, 9, 12, 256}));
    // MappingSourceOf reports which source gave a number. COM9 comes from the environment and
    // COM12 from the settings file.
    QCOMPARE(MappingSourceOf(9), ComMappingSource::Environment);
    QCOMPARE(MappingSourceOf(12), ComMappingSource::SettingsFile);
    QCOMPARE(ResolveComDevice(12), std::string("/x/twelve"));
}

QTEST_GUILESS_MAIN(TestComPortMap)
#include "tst_comportmap.moc"
