/*
 * Checks the udev rules file installed for USB serial adapters against the project's own udev
 * parser and rule runner. initTestCase reads the file once into the rule field, and QtTest runs it
 * before every other slot. The other slots parse it cleanly, break it one fragment at a time to
 * see each break reported, and run it over simulated devices to see which get the uaccess tag and
 * ID_MM_DEVICE_IGNORE=1. They also check that the file name sorts before the seat rules, and,
 * where the system's udevadm has a verify command, let udev check the file too.
 */
#include "adapter_takers_linux.h"
#include "run_program.h"
#include "udev_rules.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The udev rule the package installs for USB serial adapters: read as udev reads it (a wrong
// rule is found), run over adapters and other ttys, its number below the seat rules, and
// checked by udevadm where this system's udev can verify a rules file.
class TestUdevRule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsAsUdevReadsIt();
    void numberedBeforeTheSeatRules();
    void wrongRulesAreFound_data();
    void wrongRulesAreFound();
    void tagsTheAdapters_data();
    void tagsTheAdapters();
    void udevadmVerifies();

private:
    // Full text of the rules file. initTestCase fills it and every later slot reads it; the slot
    // that edits it works on a copy.
    QString rule;
};

void TestUdevRule::initTestCase()
{
    // If the open fails here, initTestCase fails and QtTest skips every remaining slot, so no
    // later slot ever sees an empty rule.
    QFile file(QStringLiteral(QUORIX_UDEV_RULE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    rule = QString::fromUtf8(file.readAll());
}

void TestUdevRule::readsAsUdevReadsIt()
{
    const UdevRules parsed = ParseUdevRules(rule);
    QCOMPARE(parsed.error, QString());
    // Demanding more than five rules means a read that came back empty or cut short fails, even
    // though such text parses without error.
    QVERIFY(parsed.rules.size() > 5);
}

void TestUdevRule::numberedBeforeTheSeatRules()
{
    // 73-seat-late.rules turns the uaccess tag into an ACL: a tag set later is never read.
    const QString name = QFileInfo(QStringLiteral(QUORIX_UDEV_RULE)).fileName();
    QCOMPARE(name, QStringLiteral("70-quorix-serial-adapters.rules"));
    // The two leading characters are the priority: "70" gives 70, which is below 73. A non-numeric
    // start would give 0 and pass this check, so the exact name comparison above is what pins it.
    QVERIFY(name.left(2).toInt() < 73);
}

void TestUdevRule::wrongRulesAreFound_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Each row names a fragment that must appear verbatim in the rule and its broken replacement.
    // The broken text must make ParseUdevRules report an error.
    QTest::newRow("assignment to a match key")
        << R"(ATTRS{idVendor}=="1a86")" << R"(ATTRS{idVendor}="1a86")";
    QTest::newRow("unclosed quote") << R"(TAG+="uaccess")" << R"(TAG+="uaccess)";
    // Renaming the label leaves the rule's GOTO pointing at a label that no longer exists.
    QTest::newRow("GOTO to no label")
        << R"(LABEL="quorix_serial_adapter")" << R"(LABEL="quorix_serial_adaptor")";
    QTest::newRow("unknown key") << R"(TAG+="uaccess")" << R"(TAGS+="uaccess")";
    QTest::newRow("comma missing") << R"("uaccess", ENV)" << R"("uaccess" ENV)";
    QTest::newRow("ENV without its name") << R"(ENV{ID_MM_DEVICE_IGNORE}="1")" << R"(ENV="1")";
}

void TestUdevRule::wrongRulesAreFound()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    // This guards against a vacuous pass: if the fragment vanished from the rule, replace would
    // change nothing and the test would parse the good file instead.
    QVERIFY(rule.contains(from));
    // The copy keeps the shared rule field intact for the next data row.
    const QString wrong = QString(rule).replace(from, to);
    // The failure message shows the broken fragment that the parser accepted.
    QVERIFY2(!ParseUdevRules(wrong).error.isEmpty(), qPrintable(to));
}

void TestUdevRule::tagsTheAdapters_data()
{
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("usbId");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("tagged");
    // Values are streamed in the order of the addColumn calls, so action goes before tagged.
    // Action defaults to "add" for every row except the removal.
    const auto row = [](const char* name, const char* kernel, const char* usbId,
                        const char* product, bool tagged, const char* action = "add") {
        QTest::newRow(name) << kernel << usbId << product << action << tagged;
    };
    row("FTDI FT232R", "ttyUSB0", "0403:6001", "FT232R USB UART", true);
    row("FTDI FT2232", "ttyUSB1", "0403:6010", "Dual RS232", true);
    row("CH340", "ttyUSB0", "1a86:7523", "USB Serial", true);
    // An empty product string is still tagged, so the product name plays no part in the match.
    row("CH341", "ttyUSB0", "1a86:5523", "", true);
    row("CP2102", "ttyUSB0", "10c4:ea60", "CP2102 USB to UART Bridge Controller", true);
    row("CP2105", "ttyUSB3", "10c4:ea70", "CP2105 Dual USB to UART", true);
    row("PL2303", "ttyUSB12", "067b:2303", "USB-Serial Controller", true);
    row("PL2303GC", "ttyUSB0", "067b:23a3", "USB-Serial Controller", true);
    row("CDC-ACM serial adapter", "ttyACM0", "2e8a:000a", "Pico Serial", true);
    row("CDC-ACM UART bridge", "ttyACM1", "1fc9:0094", "LPC11U UART", true);
    // ttyACM rows show that the ACM kernel name alone is not enough; the vendor and product pair
    // decides.
    row("CDC-ACM modem", "ttyACM0", "1bc7:1201", "LTE Modem", false);
    row("other USB serial chip", "ttyUSB0", "1234:5678", "USB Serial", false);
    row("Silicon Labs, not a bridge", "ttyUSB0", "10c4:8a2a", "Zigbee stick", false);
    // An empty usbId makes tagsTheAdapters give the device no USB parent attributes at all.
    row("built-in UART", "ttyS0", "", "", false);
    // A chip that is tagged on add must get neither the tag nor the variable on remove.
    row("removal", "ttyUSB0", "1a86:7523", "USB Serial", false, "remove");
}

void TestUdevRule::tagsTheAdapters()
{
    QFETCH(QString, kernel);
    QFETCH(QString, usbId);
    QFETCH(QString, product);
    QFETCH(QString, action);
    QFETCH(bool, tagged);
    UdevDevice device;
    device.kernel = kernel;
    device.action = action;
    // Only devices with a USB id get parent attributes; "1a86:7523" splits into idVendor "1a86"
    // and idProduct "7523".
    if (!usbId.isEmpty()) {
        device.parent.insert("idVendor", usbId.section(u':', 0, 0));
        device.parent.insert("idProduct", usbId.section(u':', 1, 1));
        device.parent.insert("product", product);
    }

    const UdevResult result = RunUdevRules(ParseUdevRules(rule), device);

    // The tag and the ID_MM_DEVICE_IGNORE variable must always go together: both set, or neither.
    QCOMPARE(result.tags.contains("uaccess"), tagged);
    QCOMPARE(result.env.value("ID_MM_DEVICE_IGNORE") == "1", tagged);
    // The chips the rule names are the chips whose missing tty the tool explains.
    if (kernel.startsWith("ttyUSB") && action == "add")
        QCOMPARE(IsSerialAdapterChip(usbId.toStdString()), tagged);
}

void TestUdevRule::udevadmVerifies()
{
    const QString udevadm = QStandardPaths::findExecutable("udevadm", {"/usr/bin", "/bin"});
    // A udevadm that exits non-zero on "verify --help" has no verify command, so the slot skips
    // rather than fails.
    if (udevadm.isEmpty() || runProgram(udevadm, {"verify", "--help"}).exitCode != 0)
        QSKIP("this system's udevadm cannot verify a rules file (udev 254 and later can)");
    const ProgramRun run = runProgram(udevadm, {"verify", QStringLiteral(QUORIX_UDEV_RULE)});
    // udevadm's stdout and stderr are joined into the failure message.
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
}

QTEST_GUILESS_MAIN(TestUdevRule)

#include "tst_udevrule.moc"
