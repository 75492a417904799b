/*
 * Tests the dialog that maps one COM number to a serial device, driven as a user would on a
 * scratch machine. init builds a fresh scratch machine, settings sandbox and simulated adapter for
 * every test, and cleanup tears them down. Each test reads the list through deviceList, picks an
 * entry through choose, then presses the real OK or Cancel button so the dialog's own accept path
 * writes the file. Tests that expect a failure catch the modal message box with whenModal, record
 * its text and accept it, then check that the dialog stays open and the file is unchanged.
 */
#include "file_bytes.h"
#include "file_size_limit.h"
#include "port_assign_dialog.h"
#include "scratch_machine.h"
#include "test_support.h"
#include "widgets.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

// The dialog that assigns a device to a COM name: what it lists, and the [Ports] lines it
// writes and removes in a hand-written settings file, every other line kept.
class TestPortAssignDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsDevicesPresent();
    void writesPortsGroup_data();
    void writesPortsGroup();
    void cancelWritesNothing();
    void writeFailureGivesTheReason_data();
    void writeFailureGivesTheReason();
    void danglingLinkWrittenThrough();
    void offersTheCurrentAssignment();
    void listFollowsPlugIn();
    void unpluggedChoiceAssignsNothing_data();
    void unpluggedChoiceAssignsNothing();

private:
    void clickOk(PortAssignDialog& dialog);

    // Recreated by init before every test, so no device, link or settings file carries over from
    // one test to the next.
    std::unique_ptr<ScratchMachine> machine;
    std::unique_ptr<SettingsSandbox> settings;
    std::unique_ptr<SimDevice> adapter;
};

namespace {

// Relative to the scratch device folder; init points it at "../../ttyUSB0", two levels up from
// serial/by-id, so it resolves to the simulated adapter's node.
const QString ByIdLink = QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");

// CRLF endings, comments, blank lines and groups on both sides of [Ports]; every expected result
// is made from these bytes by replacement, so any change to an unrelated line fails the
// comparison.
const QByteArray HandWritten = "; my ports\r\n"
                               "[General]\r\n"
                               "COM=2\r\n"
                               "\r\n"
                               "[Ports]\r\n"
                               "; the bench adapter\r\n"
                               "COM1=/dev/ttyUSB5\r\n"
                               "COM2=/dev/old\r\n"
                               "COM4=/dev/ttyACM0\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "x=1\r\n";

}  // namespace

void TestPortAssignDialog::init()
{
    machine = std::make_unique<ScratchMachine>();
    settings = std::make_unique<SettingsSandbox>();
    adapter = std::make_unique<SimDevice>();
    // adapter->start must succeed before devicePath is used for the ttyUSB0 link below.
    QVERIFY(machine->isValid() && settings->isValid() && adapter->start());
    QVERIFY(machine->addLink("ttyUSB0", QString::fromStdString(adapter->devicePath())));
    QVERIFY(machine->addLink(ByIdLink, "../../ttyUSB0"));
    // ttyUSB0 gets a by-id alias and a USB description, while ttyACM0 below is a bare node with
    // neither, so each case of list text is covered.
    QVERIFY(machine->addUsbAdapter("ttyUSB0", "0403", "6001", "FTDI", "FT232R USB UART",
                                   "A1B2C3"));
    QVERIFY(machine->addNode("ttyACM0"));
}

void TestPortAssignDialog::cleanup()
{
    // Torn down in the reverse order of creation.
    adapter.reset();
    settings.reset();
    machine.reset();
}

void TestPortAssignDialog::clickOk(PortAssignDialog& dialog)
{
    // A failed QVERIFY here returns only from this helper; the failure is still recorded for the
    // calling test.
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

void TestPortAssignDialog::listsDevicesPresent()
{
    PortAssignDialog dialog(2);
    QListWidget& list = dialog.deviceList();
    // The automatic entry, then the adapter, then ttyACM0.
    QCOMPARE(list.count(), 3);
    QVERIFY(list.item(0)->text().startsWith(QStringLiteral("Automatic")));
    // The adapter is listed under its by-id path, then its description and serial, then its plain
    // node in parentheses.
    QCOMPARE(list.item(1)->text(), machine->dev(ByIdLink) + "\nFTDI FT232R USB UART, serial A1B2C3 ("
                                       + machine->dev("ttyUSB0") + ')');
    QCOMPARE(list.item(2)->text(), machine->dev("ttyACM0"));
    // No settings file exists, so COM2 has no [Ports] line and the automatic entry, with an empty
    // path, is chosen.
    QCOMPARE(dialog.chosenPath(), QString());  // COM2 is numbered automatically
    // Choosing by the plain node selects the adapter's entry, whose path is the by-id name.
    QVERIFY(dialog.choose(machine->dev("ttyUSB0")));  // the same device under its by-id name
    QCOMPARE(dialog.chosenPath(), machine->dev(ByIdLink));
}

void TestPortAssignDialog::writesPortsGroup_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("comNumber");
    QTest::addColumn<QString>("choice");  // a device node, or empty for automatic
    QTest::addColumn<QByteArray>("after");  // $BYID stands for the adapter's by-id path
    // Row "replaces in its place": COM2 already has a line, so only its value changes and its
    // position stays.
    QByteArray replaced = HandWritten;
    replaced.replace("COM2=/dev/old", "COM2=$BYID");
    QTest::newRow("replaces in its place") << HandWritten << 2 << "ttyUSB0" << replaced;
    QByteArray added = HandWritten;
    // Row "adds after the others": COM3 has no line, so it goes right after COM4, the last key of
    // [Ports], before the blank line.
    added.replace("COM4=/dev/ttyACM0\r\n", "COM4=/dev/ttyACM0\r\nCOM3=$BYID\r\n");
    QTest::newRow("adds after the others") << HandWritten << 3 << "ttyUSB0" << added;
    QByteArray removed = HandWritten;
    removed.replace("COM2=/dev/old\r\n", "");
    // An empty choice is the automatic entry: an existing COM2 line is deleted, and for COM5,
    // which has none, the bytes stay identical.
    QTest::newRow("automatic removes the line") << HandWritten << 2 << "" << removed;
    QTest::newRow("automatic without a line") << HandWritten << 5 << "" << HandWritten;
    // With no file at all, only a [Ports] group is created, with no [General] group.
    QTest::newRow("first mapping of a new file")
        << QByteArray() << 2 << "ttyUSB0" << QByteArray("[Ports]\r\nCOM2=$BYID\r\n");
    QByteArray noLink = HandWritten;
    // ttyACM0 has no by-id name, so its plain node path is written; $DEV is filled with the
    // scratch device folder.
    noLink.replace("COM4=/dev/ttyACM0", "COM4=$DEV/ttyACM0");
    QTest::newRow("device without a by-id name") << HandWritten << 4 << "ttyACM0" << noLink;
}

void TestPortAssignDialog::writesPortsGroup()
{
    QFETCH(QByteArray, before);
    QFETCH(int, comNumber);
    QFETCH(QString, choice);
    QFETCH(QByteArray, after);
    // For the empty row no file is written, so the dialog starts from none.
    if (!before.isEmpty())
        QVERIFY(settings->writeSettingsFile(before));
    PortAssignDialog dialog(comNumber);
    dialog.show();
    // An empty choice selects the automatic entry.
    QVERIFY(dialog.choose(choice.isEmpty() ? QString() : machine->dev(choice)));
    clickOk(dialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The placeholders are filled only now because the scratch paths differ on every run.
    after.replace("$BYID", machine->dev(ByIdLink).toUtf8());
    after.replace("$DEV", machine->dev().toUtf8());
    QCOMPARE(settings->readSettingsFile(), after);
}

void TestPortAssignDialog::cancelWritesNothing()
{
    QVERIFY(settings->writeSettingsFile(HandWritten));
    PortAssignDialog dialog(2);
    dialog.show();
    QVERIFY(dialog.choose(machine->dev("ttyUSB0")));
    auto* box = dialog.findChild<QDialogButtonBox*>();
    // Cancel after a choice must leave the file byte-identical.
    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(settings->readSettingsFile(), HandWritten);
}

void TestPortAssignDialog::writeFailureGivesTheReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each kind makes the write fail differently, and the row's reason is the system text expected
    // after the fixed message.
    QTest::newRow("read-only file") << "read-only" << "The file is write-protected.";
    QTest::newRow("disk full") << "full" << "File too large";
    QTest::newRow("link into a missing folder") << "dangling" << "The folder does not exist.";
}

// The system's reason follows the words that say what to check; the file stays as it was.
void TestPortAssignDialog::writeFailureGivesTheReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString file = settings->settingsFile();
    // The link points into a folder that is never created, so the write cannot open the target.
    if (kind == u"dangling") {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(QFile::link(settings->configHome() + QStringLiteral("/gone/Morvalo.ini"), file));
    } else {
        QVERIFY(settings->writeSettingsFile(HandWritten));
    }
    if (kind == u"read-only")
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    PortAssignDialog dialog(2);
    dialog.show();
    QVERIFY(dialog.choose(machine->dev("ttyUSB0")));
    QString shown;
    QObject scope;
    // The callback records the box text and accepts it so that clickOk returns and the test can go
    // on.
    whenModal(scope, [&shown](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown = box->text();
            box->accept();
        }
    });
    {
        // A 40-byte size limit, held only for this block so it is gone before the file is read
        // back; HandWritten is longer than 40 bytes, so the rewrite hits it.
        std::optional<FileSizeLimit> limit;
        if (kind == u"full")
            limit.emplace(40);
        clickOk(dialog);
    }
    QCOMPARE(shown, QStringLiteral("The settings file ") + file
                        + QStringLiteral(" could not be written. Check that its folder exists and "
                                         "you may write to it.\n\n")
                        + reason);
    // A failed write keeps the dialog open for another try.
    QVERIFY(dialog.isVisible());
    if (kind == u"dangling") {
        // The link is left as it was rather than replaced by a regular file.
        QVERIFY(QFileInfo(file).isSymLink());
        QVERIFY(!QFileInfo::exists(file));
    } else {
        QCOMPARE(settings->readSettingsFile(), HandWritten);
    }
}

// A settings file that is a link to a file not made yet: the mapping goes where the link
// points, and the link stays.
void TestPortAssignDialog::danglingLinkWrittenThrough()
{
    const QString file = settings->settingsFile();
    // The target's folder is created, so the link dangles only because the file itself is missing.
    const QString target = settings->configHome() + QStringLiteral("/kept/Morvalo.ini");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()) && QDir().mkpath(QFileInfo(target).path()));
    QVERIFY(QFile::link(target, file));
    PortAssignDialog dialog(3);
    dialog.show();
    QVERIFY(dialog.choose(machine->dev("ttyACM0")));
    QString shown;
    QObject scope;
    whenModal(scope, [&shown](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown = box->text();
            box->accept();
        }
    });
    clickOk(dialog);
    // No message box appears on success.
    QCOMPARE(shown, QString());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo(file).isSymLink());
    QCOMPARE(QFileInfo(file).symLinkTarget(), target);
    // The new target holds only the [Ports] group; ttyACM0 has no by-id name, so its node path is
    // stored.
    QCOMPARE(readBytes(target), "[Ports]\r\nCOM3=" + machine->dev("ttyACM0").toUtf8() + "\r\n");
}

void TestPortAssignDialog::offersTheCurrentAssignment()
{
    // Assigned to a device that is not among those found: OK alone keeps it.
    QVERIFY(settings->writeSettingsFile(HandWritten));
    PortAssignDialog dialog(2);
    dialog.show();
    // The fourth entry is /dev/old, the COM2 value from HandWritten, which is not on the scratch
    // machine.
    QCOMPARE(dialog.deviceList().count(), 4);
    QCOMPARE(dialog.deviceList().item(3)->text(),
             QStringLiteral("/dev/old\nassigned now, not present"));
    // The current assignment is preselected even though its device is absent.
    QCOMPARE(dialog.chosenPath(), QStringLiteral("/dev/old"));
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK without a new choice rewrites nothing visible: the bytes are unchanged.
    QCOMPARE(settings->readSettingsFile(), HandWritten);
}

void TestPortAssignDialog::listFollowsPlugIn()
{
    PortAssignDialog dialog(1);
    dialog.show();
    QVERIFY(dialog.choose(machine->dev("ttyACM0")));
    QCOMPARE(dialog.deviceList().count(), 3);
    // A second simulated device appears as ttyUSB1 while the dialog is open.
    SimDevice second;
    QVERIFY(second.start());
    QVERIFY(machine->addLink("ttyUSB1", QString::fromStdString(second.devicePath())));
    // QTRY_COMPARE runs the event loop until the dialog notices the new node.
    QTRY_COMPARE(dialog.deviceList().count(), 4);
    QCOMPARE(dialog.chosenPath(), machine->dev("ttyACM0"));  // the choice stays
    QVERIFY(machine->remove("ttyUSB1"));
    QTRY_COMPARE(dialog.deviceList().count(), 3);
}

void TestPortAssignDialog::unpluggedChoiceAssignsNothing_data()
{
    QTest::addColumn<bool>("listFollowed");
    QTest::newRow("OK before the list follows") << false;
    QTest::newRow("OK after the list followed") << true;
}

// The device chosen is unplugged while the dialog is open: OK says so and writes nothing.
void TestPortAssignDialog::unpluggedChoiceAssignsNothing()
{
    QFETCH(bool, listFollowed);
    PortAssignDialog dialog(3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.choose(machine->dev("ttyACM0")));
    QCOMPARE(dialog.deviceList().count(), 3);
    // The chosen device disappears; in the first row OK is pressed before the list is refreshed.
    QVERIFY(machine->remove("ttyACM0"));
    if (listFollowed)
        QTRY_COMPARE(dialog.deviceList().count(), 2);
    QString shown;
    QObject scope;
    whenModal(scope, [&shown](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown = box->text();
            box->accept();
        }
    });
    clickOk(dialog);
    QVERIFY2(shown.contains(QStringLiteral("nothing was assigned to COM3"), Qt::CaseInsensitive),
             qPrintable(shown));
    // Only while the list still shows the device does the message name it as no longer present.
    if (!listFollowed)
        QVERIFY2(shown.contains(machine->dev("ttyACM0") + " is no longer present"),
                 qPrintable(shown));
    QVERIFY(dialog.isVisible());
    // Still Rejected, since the dialog was never accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // No settings file was written at all.
    QCOMPARE(settings->readSettingsFile(), QByteArray());
}

QTEST_MAIN(TestPortAssignDialog)
#include "tst_portassigndialog.moc"
