/*
 * Tests which service is named as having most likely taken a USB serial adapter. It builds
 * captured system states in a scratch machine (USB devices, running processes, and brltty's udev
 * rules installed or masked) and reads them through GatherTakerFacts, the code that reads the real
 * system. Each row checks the classified taker, whether an explanation is given, and the words the
 * explanation must hold. A second test checks that an open failure keeps its own cause and places
 * the taker's explanation after it.
 */
#include "adapter_takers_linux.h"
#include "open_failure_words.h"
#include "scratch_machine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Adapters the system saw without a serial device, and the service that most likely took them,
// read from captured system states: sysfs trees, process lists and udev rules in a scratch
// machine, through the code that reads the real ones.
class TestAdapterTakers : public QObject {
    Q_OBJECT
private slots:
    void namesTheLikelyTaker_data();
    void namesTheLikelyTaker();
    void openFailureKeepsItsCause();
};

namespace {

// The same relative path serves both places: under usr/lib where the package installs the rules,
// and under etc where a link can mask them.
const QString BrlttyRules = QStringLiteral("udev/rules.d/90-brltty-device.rules");
// The command the brltty explanation must contain.
const QString BrlttyFix = QStringLiteral("sudo systemctl mask brltty-udev.service brltty.service");

}  // namespace

void TestAdapterTakers::namesTheLikelyTaker_data()
{
    // An empty id means nothing is plugged in, so no adapter is added to the machine.
    QTest::addColumn<QString>("usbId");    // empty: nothing plugged in
    QTest::addColumn<QString>("driver");   // what the interface is bound to
    QTest::addColumn<QString>("tty");      // empty: no tty
    QTest::addColumn<QByteArrayList>("processes");
    // "installed" writes the rules file, "masked" writes it as well and then links the etc path to
    // /dev/null.
    QTest::addColumn<QString>("rules");    // brltty's rules: "", "installed", "masked"
    QTest::addColumn<QString>("taker");    // "", "brltty", "ModemManager"
    QTest::addColumn<QString>("words");    // what the explanation must hold

    // Both services running at once, for the rows in which neither may be blamed.
    const QByteArrayList both{"brltty", "ModemManager"};
    // An adapter bound to usbfs and without a tty, with brltty running, must be blamed on brltty
    // and come with the mask command.
    QTest::newRow("CH340, brltty running")
        << "1a86:7523" << "usbfs" << "" << QByteArrayList{"systemd", "brltty"} << "" << "brltty"
        << BrlttyFix;
    // A bound driver with no tty while ModemManager runs reads as ModemManager still probing, with
    // the wait of about 10 s.
    QTest::newRow("CP210x without tty, ModemManager running")
        << "10c4:ea60" << "cp210x" << "" << QByteArrayList{"ModemManager"} << "" << "ModemManager"
        << "about 10 s";
    // An adapter that has its tty is not taken, even with both services running and the rules
    // installed.
    QTest::newRow("FTDI present with its tty")
        << "0403:6001" << "ftdi_sio" << "ttyUSB0" << both << "installed" << "" << "";
    QTest::newRow("no adapter") << "" << "" << "" << both << "installed" << "" << "";
    // Installed rules alone are enough to blame brltty when it is not running; the fix then
    // includes replugging the adapter.
    QTest::newRow("CH340, brltty's rules installed, not running")
        << "1a86:7523" << "usbfs" << "" << QByteArrayList{"bash"} << "installed" << "brltty"
        << "unplug the adapter and plug it in again (or remove the package brltty)";
    // Masked rules with no brltty process blame nobody.
    QTest::newRow("CH340, brltty's rules masked")
        << "1a86:7523" << "usbfs" << "" << QByteArrayList{"bash"} << "masked" << "" << "";
    // An adapter id outside any known list is still blamed on ModemManager, and the explanation
    // names that id.
    QTest::newRow("unknown chip bound to cdc_acm, no tty, ModemManager")
        << "2e8a:000a" << "cdc_acm" << "" << QByteArrayList{"ModemManager"} << "" << "ModemManager"
        << "2e8a:000a";
    // A device bound to usbhid is not a serial adapter, so brltty is not blamed even while it
    // runs.
    QTest::newRow("a mouse, brltty running")
        << "046d:c077" << "usbhid" << "" << QByteArrayList{"brltty"} << "" << "" << "";
}

// Builds the row's machine, reads the facts, and compares the classification and the explanation
// against the row.
void TestAdapterTakers::namesTheLikelyTaker()
{
    QFETCH(QString, usbId);
    QFETCH(QString, driver);
    QFETCH(QString, tty);
    QFETCH(QByteArrayList, processes);
    QFETCH(QString, rules);
    QFETCH(QString, taker);
    QFETCH(QString, words);
    ScratchMachine machine;
    QVERIFY(machine.isValid());
    if (!usbId.isEmpty())
        QVERIFY(machine.addUsbSerial("1-2", usbId, driver, tty));
    // Process ids are numbered from 100 in row order.
    for (int index = 0; index < processes.size(); ++index)
        QVERIFY(machine.addProcess(100 + index, processes[index]));
    if (!rules.isEmpty())
        QVERIFY(machine.addUsrLibFile(BrlttyRules, "# the ids brltty claims\n"));
    // Masking is a link from the etc copy of the rules file to /dev/null, as udev reads such a
    // link.
    if (rules == QLatin1String("masked")) {
        QVERIFY(QDir().mkpath(QFileInfo(machine.etc(BrlttyRules)).path()));
        QVERIFY(QFile::link("/dev/null", machine.etc(BrlttyRules)));
    }

    // Reads the facts through DeviceRoots::current(), not through the machine object.
    const TakerFacts facts = GatherTakerFacts(DeviceRoots::current());

    // Maps the taker column: "brltty", an empty string for none, and anything else as
    // ModemManager.
    const LikelyTaker expected = taker == QLatin1String("brltty") ? LikelyTaker::Brltty
        : taker.isEmpty() ? LikelyTaker::None
                          : LikelyTaker::ModemManager;
    QCOMPARE(LikelyTakerOf(facts), expected);
    const QString text = QString::fromStdString(ExplainLikelyTaker(facts));
    // An explanation exists exactly when a taker is expected; an empty words column is contained
    // in any text, so those rows check nothing further.
    QCOMPARE(text.isEmpty(), taker.isEmpty());
    QVERIFY2(text.contains(words), qPrintable(text));
    // The explanation must also name the service it blames.
    if (!taker.isEmpty())
        QVERIFY2(text.contains(taker), qPrintable(text));
}

// A port that is not present, with an adapter that brltty has taken: the report keeps the cause
// first and adds the taker's explanation after one empty line.
void TestAdapterTakers::openFailureKeepsItsCause()
{
    ScratchMachine machine;
    QVERIFY(machine.addUsbSerial("3-1", "1a86:7523", "usbfs", {}));
    QVERIFY(machine.addProcess(812, "brltty"));
    OpenFailureFacts facts;
    facts.portName = "COM2";
    facts.devicePath = machine.dev("ttyUSB0").toStdString();
    facts.failure.cause = PortError::NotPresent;
    facts.takers = GatherTakerFacts(DeviceRoots::current());

    // The cause's two sentences, each ended by CRLF, as the window shows them.
    const std::string cause = "COM2 is " + facts.devicePath + ", which is not present.\r\n"
        "Plug the adapter in, or assign another device to COM2 on the Properties page.\r\n";
    QCOMPARE(ExplainOpenFailure(facts), cause + "\r\n" + ExplainLikelyTaker(facts.takers));
    QVERIFY(ExplainLikelyTaker(facts.takers).starts_with("The USB serial adapter 1a86:7523 is"));
}

QTEST_GUILESS_MAIN(TestAdapterTakers)

#include "tst_adaptertakers.moc"
