/*
 * Tests how PortSettings reads and writes the COM number and the MVRActive flag in an INI file
 * inside a fresh sandbox. Values are read when the object is built and written back when it is
 * destroyed or when Store is called, so each test builds a second instance to prove what reached
 * the disk. Unreadable values fall back to COM 2 and false, while other groups, comments and key
 * spelling in a hand-written file are kept. A settings path that is a pipe, a folder or a link to
 * a pipe is left as it was, and defaults are used.
 */
#include "port_settings.h"
#include "settings_sandbox.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// Requires a full line ending, so "COM=4" does not match "COM=45"; either ending is accepted
// because rewritten files may use LF.
bool holdsLine(const QByteArray& text, const QByteArray& line)
{
    return text.contains(line + "\r\n") || text.contains(line + "\n");
}

}  // namespace

// The settings file lives in a fresh temporary folder for every test.
class TestPortSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readsAndRewrites_data();
    void readsAndRewrites();
    void setComNumberStoredOnlyAtDestruction();
    void storeWritesNowAndKeepsValues();
    void portsGroupKept();
    void unwritableFolderGivesDefaults();
    void handWrittenFileKept();
    void notARegularFile_data();
    void notARegularFile();
    void extremeNumbersKept_data();
    void extremeNumbersKept();

private:
    QString iniPath() const { return sandbox->settingsFile(); }
    QString folder(const QString& name) const { return sandbox->configHome() + '/' + name; }

    // emplace in init destroys the previous sandbox before building the next, so every test starts
    // with no file.
    std::optional<SettingsSandbox> sandbox;
};

void TestPortSettings::init()
{
    sandbox.emplace();
    QVERIFY(sandbox->isValid());
}

void TestPortSettings::readsAndRewrites_data()
{
    // A null array means no file is written; this is not the same as an empty file.
    QTest::addColumn<QByteArray>("stored");  // null: no file at all
    QTest::addColumn<int>("comNumber");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QByteArray>("flagWritten");

    // No file yields COM 2 and false, and the destructor still writes both keys.
    QTest::newRow("first run") << QByteArray() << 2 << false << QByteArray("FALSE");
    QTest::newRow("COM 5") << QByteArray("[General]\nCOM=5\n") << 5 << false
                           << QByteArray("FALSE");
    // 0 and 12 are kept as stored, so the number is not clamped to any range.
    QTest::newRow("COM 0 unchanged") << QByteArray("[General]\nCOM=0\n") << 0 << false
                                     << QByteArray("FALSE");
    QTest::newRow("COM 12 unchanged") << QByteArray("[General]\nCOM=12\n") << 12 << false
                                      << QByteArray("FALSE");
    // Text, a trailing character, an empty value, a list, or a number too large for 32 bits all
    // fall back to 2.
    QTest::newRow("COM text") << QByteArray("[General]\nCOM=abc\n") << 2 << false
                              << QByteArray("FALSE");
    QTest::newRow("COM number with tail") << QByteArray("[General]\nCOM=5x\n") << 2 << false
                                          << QByteArray("FALSE");
    QTest::newRow("COM empty") << QByteArray("[General]\nCOM=\n") << 2 << false
                               << QByteArray("FALSE");
    QTest::newRow("COM list") << QByteArray("[General]\nCOM=1, 2\n") << 2 << false
                              << QByteArray("FALSE");
    QTest::newRow("COM beyond 32 bits") << QByteArray("[General]\nCOM=99999999999\n") << 2
                                        << false << QByteArray("FALSE");
    QTest::newRow("MVRActive TRUE kept") << QByteArray("[General]\nCOM=3\nMVRActive=TRUE\n") << 3
                                         << true << QByteArray("TRUE");
    // Only the exact value TRUE sets the flag; lower case or a leading blank reads as false.
    QTest::newRow("MVRActive lower case") << QByteArray("[General]\nMVRActive=true\n") << 2
                                          << false << QByteArray("FALSE");
    QTest::newRow("MVRActive with blank") << QByteArray("[General]\nMVRActive=\" TRUE\"\n") << 2
                                          << false << QByteArray("FALSE");
}

void TestPortSettings::readsAndRewrites()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, comNumber);
    QFETCH(bool, flag);
    QFETCH(QByteArray, flagWritten);

    if (!stored.isNull())
        QVERIFY(sandbox->writeSettingsFile(stored));
    {
        PortSettings settings;
        QCOMPARE(settings.GetComNumber(), comNumber);
        QCOMPARE(settings.mvrActive(), flag);
    }
    const QByteArray written = sandbox->readSettingsFile();
    QVERIFY2(holdsLine(written, "COM=" + QByteArray::number(comNumber)), written);
    QVERIFY2(holdsLine(written, "MVRActive=" + flagWritten), written);
    PortSettings again;
    QCOMPARE(again.GetComNumber(), comNumber);
    QCOMPARE(again.mvrActive(), flag);
}

void TestPortSettings::setComNumberStoredOnlyAtDestruction()
{
    auto settings = std::make_unique<PortSettings>();
    settings->SetComNumber(4);
    // SetComNumber alone touches no file; the write happens in the destructor.
    QVERIFY(!QFile::exists(iniPath()));
    settings.reset();
    QVERIFY(holdsLine(sandbox->readSettingsFile(), "COM=4"));
    QCOMPARE(PortSettings().GetComNumber(), 4);
}

void TestPortSettings::storeWritesNowAndKeepsValues()
{
    PortSettings settings;
    settings.SetComNumber(5);
    // Store writes at once and leaves the in-memory value as it was.
    settings.Store();
    QVERIFY(holdsLine(sandbox->readSettingsFile(), "COM=5"));
    QCOMPARE(settings.GetComNumber(), 5);
    QCOMPARE(PortSettings().GetComNumber(), 5);
}

void TestPortSettings::portsGroupKept()
{
    QVERIFY(sandbox->writeSettingsFile("[General]\nCOM=1\n\n[Ports]\nCOM1=/dev/ttyUSB0\n"));
    {
        PortSettings settings;
        settings.SetComNumber(6);
    }
    // Keys of [General] appear at the top level in QSettings, hence "COM" with no group.
    QSettings check(iniPath(), QSettings::IniFormat);
    QCOMPARE(check.value("Ports/COM1").toString(), QString("/dev/ttyUSB0"));
    QCOMPARE(check.value("COM").toString(), QString("6"));
}

void TestPortSettings::unwritableFolderGivesDefaults()
{
    // A plain file where the folder should be: not writable even for root.
    QFile blocker(folder("Hallestad"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    {
        PortSettings settings;
        QCOMPARE(settings.GetComNumber(), 2);
        QCOMPARE(settings.mvrActive(), false);
        settings.SetComNumber(5);
    }
    // The blocking file is not replaced by a folder, and since nothing was stored a new instance
    // reads the default 2.
    QVERIFY(QFileInfo(folder("Hallestad")).isFile());
    QCOMPARE(PortSettings().GetComNumber(), 2);
}

void TestPortSettings::handWrittenFileKept()
{
    // Lower-case keys and a spaced "com1 = " line: com and mvractive are still read, and only the
    // com line's value changes in the rewritten bytes.
    const QByteArray before = "; written by hand\n"
                              "[Ports]\n"
                              "; the adapter on the bench\n"
                              "COM4=/dev/serial/by-id/adapter,1\n"
                              "com1 = /dev/ttyUSB0\n"
                              "\n"
                              "[general]\n"
                              "com=3\n"
                              "; flag below\n"
                              "mvractive=TRUE\n"
                              "[Other]\n"
                              "z=1\n";
    QVERIFY(sandbox->writeSettingsFile(before));
    {
        PortSettings settings;
        QCOMPARE(settings.GetComNumber(), 3);
        QCOMPARE(settings.mvrActive(), true);
        settings.SetComNumber(6);
    }
    QByteArray after = before;
    after.replace("com=3\n", "com=6\n");
    QCOMPARE(sandbox->readSettingsFile(), after);
}

void TestPortSettings::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a named pipe") << "link";
}

void TestPortSettings::notARegularFile()
{
    QFETCH(QString, kind);
    // The folder exists, so only the settings path itself is unusual.
    QVERIFY(QDir(sandbox->configHome()).mkpath("Hallestad"));
    const QByteArray fifo = QFile::encodeName(folder("pipe"));
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(iniPath()));
    } else if (kind == "fifo") {
        // A pipe at the settings path; opening it to read would block until a writer appears.
        QCOMPARE(mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
    } else {
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        QVERIFY(QFile::link(QString::fromLocal8Bit(fifo), iniPath()));
    }
    {
        PortSettings settings;  // must not wait for a writer on the pipe
        QCOMPARE(settings.GetComNumber(), 2);
        QCOMPARE(settings.mvrActive(), false);
        settings.SetComNumber(5);
    }
    const QFileInfo info(iniPath());
    // The path is not replaced by a regular file, and a link stays a link.
    QVERIFY(!info.isFile());
    QCOMPARE(info.isSymLink(), kind == "link");
}

void TestPortSettings::extremeNumbersKept_data()
{
    QTest::addColumn<int>("number");
    // The extremes of int must survive a round trip unchanged.
    QTest::newRow("lowest") << std::numeric_limits<int>::min();
    QTest::newRow("highest") << std::numeric_limits<int>::max();
}

void TestPortSettings::extremeNumbersKept()
{
    QFETCH(int, number);
    const QByteArray stored = "[General]\nCOM=" + QByteArray::number(number) + "\n";
    QVERIFY(sandbox->writeSettingsFile(stored));
    {
        PortSettings settings;
        QCOMPARE(settings.GetComNumber(), number);
    }
    // For the highest number the file becomes "[General]\nCOM=2147483647\nMVRActive=FALSE\n": the
    // missing flag is appended after COM.
    QCOMPARE(sandbox->readSettingsFile(),
             "[General]\nCOM=" + QByteArray::number(number) + "\nMVRActive=FALSE\n");
}

QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
