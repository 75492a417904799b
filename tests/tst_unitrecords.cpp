/*
 * Drives the main window on a simulated serial device to check unit recording. With recording on,
 * typing a label into the Unit field and pressing Return sends the configuration as the send
 * button does and adds one record to the bench's local store. The helpers reopen that store
 * separately, as another program would, to read back what was written. The tests cover the menu
 * toggle and its settings key, labels full of special characters, failed sends, empty scans, the
 * link to an opened file, a damaged store, and records waiting for an unreachable server named in
 * QUORIX_RECORDS_SERVER. The exact record counts rely on each rig or sandbox starting with an
 * empty store and settings.
 */
#include "config_file_commands.h"
#include "record_database.h"
#include "records_status.h"
#include "result_field.h"
#include "sample_record.h"
#include "scoped_env.h"
#include "start_configuration.h"
#include "tabform1.h"
#include "tabform2.h"
#include "window_on_device.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

// The window records the units scanned into its Unit field: each goes out as a click of the
// send button sends it and lands in the bench's store, on a simulated device and a real store.
class TestUnitRecords : public QObject {
    Q_OBJECT
private slots:
    void fieldShownOnlyWhenRecording();
    void settingReadAtStart_data();
    void settingReadAtStart();
    void scanSendsAndRecords_data();
    void scanSendsAndRecords();
    void scanOutcomeRecorded_data();
    void scanOutcomeRecorded();
    void twoScansTwoRecords();
    void emptyEnterSendsNothing_data();
    void emptyEnterSendsNothing();
    void buttonRecordsNothing();
    void openedFileNamedInRecord();
    void storeFailureNeverBoxed();
    void waitingRecordsInStatusBar();
    void nothingWaitsWithoutServer();
    void earlierRecordsForwardedWithoutRecording();
    void keptRecordsNotWaitingWithoutServer();
};

namespace {

// The object name must match the form's; the pointer is dereferenced without a check.
QLineEdit& unitField(Quorix& window)
{
    return *child<QLineEdit>(window, "edit_unit");
}

QAction& recordUnitsItem(Quorix& window)
{
    return *child<QAction>(window, "item_record_units");
}

// Types the label one key at a time, then presses Return, which is what triggers a scan. An empty
// label still sends the Return.
void scan(Quorix& window, const QString& label)
{
    QTest::keyClicks(&unitField(window), label);
    QTest::keyClick(&unitField(window), Qt::Key_Return);
}

// The bench's store as another program reads it; every unit when no label is given.
std::vector<RecordEntry> stored(const QString& unit = {})
{
    // Opens the same default local path the window writes to, as a new RecordDatabase of its own.
    RecordDatabase store = RecordDatabase::Local(RecordDatabase::DefaultLocalPath());
    QString error;
    // An open or query failure is only warned about and yields an empty vector, so a test that
    // expects records fails on its count rather than aborting here.
    if (!store.open(error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    RecordFilter filter;
    filter.unit = unit;
    std::optional<std::vector<RecordEntry>> found = store.find(filter, error);
    if (!found)
        qWarning("%s", qPrintable(error));
    return found ? *found : std::vector<RecordEntry>{};
}

// The lines as the record keeps them: without their line ends.
QStringList withoutLineEnds(const std::vector<std::string>& lines)
{
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromStdString(line).trimmed();
    return texts;
}

QStringList sentLines(const RecordEntry& entry)
{
    QStringList texts;
    for (const RecordLine& line : entry.lines)
        texts << line.sent;
    return texts;
}

// Records in the bench's store before the window starts: quorix-cli's, or from an earlier window.
bool storeEarlier(const QStringList& units)
{
    RecordDatabase store = RecordDatabase::Local(RecordDatabase::DefaultLocalPath());
    std::vector<RecordEntry> records;
    for (const QString& unit : units)
        records.push_back(SampleRecord(QStringLiteral("bench-1"), unit));
    QString error;
    // add runs only if open succeeded, so error holds the message of whichever step failed.
    const bool added = store.open(error) && store.add(records, error);
    if (!added)
        qWarning("%s", qPrintable(error));
    return added;
}

// A loopback port where nothing listens.
int closedPort()
{
    // Port 0 lets the system choose a free loopback port. Closing the server at once leaves a port
    // with no listener, so connections to it are refused. The function returns 0 if listen fails,
    // and callers check for a port above 0.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int port = server.serverPort();
    server.close();
    return port;
}

}  // namespace

void TestUnitRecords::fieldShownOnlyWhenRecording()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    auto* label = child<QLabel>(rig.window, "label_unit");
    QVERIFY(label);
    QCOMPARE(label->buddy(), &unitField(rig.window));
    QCOMPARE(unitField(rig.window).accessibleName(), QStringLiteral("Unit label"));
    QVERIFY(!rig.window.recordsUnits());
    QVERIFY(!recordUnitsItem(rig.window).isChecked());
    QVERIFY(!label->isVisible());
    QVERIFY(!unitField(rig.window).isVisible());
    // The size is taken while the field is hidden, so that showing it can be compared against it.
    const QSize size = rig.window.size();

    recordUnitsItem(rig.window).trigger();
    QVERIFY(rig.window.recordsUnits());
    QVERIFY(label->isVisible());
    QVERIFY(unitField(rig.window).isVisible());
    // Toggling writes the setting at once; the test does not wait for the window to close.
    QVERIFY(rig.sandbox.readSettingsFile().contains("[Records]"));
    QVERIFY(rig.sandbox.readSettingsFile().contains("RecordUnits=true"));
    QCOMPARE(rig.window.size(), size);  // the send button makes room
    QVERIFY(rig.window.sendButton().width() >= rig.window.sendButton().sizeHint().width());

    recordUnitsItem(rig.window).trigger();
    QVERIFY(!unitField(rig.window).isVisible());
    QVERIFY(rig.sandbox.readSettingsFile().contains("RecordUnits=false"));
    // Hidden, it takes no label: Enter sends nothing.
    scan(rig.window, QStringLiteral("SN-1"));
    // The device received nothing, so the hidden field's Return sent no configuration.
    QVERIFY(rig.port.device.receivedLines().empty());
}

void TestUnitRecords::settingReadAtStart_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("recording");
    QTest::newRow("on") << QByteArray("[Records]\nRecordUnits=true\n") << true;
    // The section and key are matched without regard to case, blanks around "=" are allowed, and
    // "True" counts as on.
    QTest::newRow("on, as a person may write it")
        << QByteArray("[records]\nrecordunits = True\n") << true;
    QTest::newRow("off") << QByteArray("[Records]\nRecordUnits=false\n") << false;
    // Any word other than the one the window writes for on, including "yes", reads as off.
    QTest::newRow("not a word we write") << QByteArray("[Records]\nRecordUnits=yes\n") << false;
    QTest::newRow("no such key") << QByteArray("[General]\nCOM=2\n") << false;
}

void TestUnitRecords::settingReadAtStart()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, recording);
    // The sandbox is declared before the window, so it is destroyed after it; the window reads its
    // settings while constructing.
    SettingsSandbox sandbox;
    QVERIFY(sandbox.writeSettingsFile(settings));
    RecordingMessages messages;
    Quorix window(messages);
    QCOMPARE(window.recordsUnits(), recording);
    QCOMPARE(recordUnitsItem(window).isChecked(), recording);
    QCOMPARE(unitField(window).isHidden(), !recording);
    QCOMPARE(sandbox.readSettingsFile(), settings);  // read, not written back
}

void TestUnitRecords::scanSendsAndRecords_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << "SN-4711";
    // Every label here must be stored and found again exactly as typed, including quotes, percent
    // signs, underscores, backslashes and a leading "=".
    QTest::newRow("quotes, semicolons and SQL") << "x'); DROP TABLE records; --\"";
    QTest::newRow("blanks inside") << "SN 47 11";
    QTest::newRow("wildcards of SQL") << "50%_\\*";
    QTest::newRow("spreadsheet formula") << "=cmd|' /C calc'!A0";
}

void TestUnitRecords::scanSendsAndRecords()
{
    QFETCH(QString, label);
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    // Recording is switched on directly rather than through the menu item, which
    // fieldShownOnlyWhenRecording already covers.
    rig.window.setRecordUnits(true);

    scan(rig.window, label);
    // The device saw exactly the configuration lines, and no message box appeared.
    QCOMPARE(rig.port.device.receivedLines(), StartLines);
    QCOMPARE(rig.messages.count(), 0);
    // After a scan the field is empty and keeps the focus, ready for the next label; the port is
    // closed again.
    QVERIFY(unitField(rig.window).text().isEmpty());
    QCOMPARE(rig.window.focusWidget(), &unitField(rig.window));
    QVERIFY(!rig.window.connection()->isOpen());

    const std::vector<RecordEntry> records = stored();
    QCOMPARE(records.size(), std::size_t(1));
    const RecordEntry& record = records.front();
    QCOMPARE(record.unit, label);
    QCOMPARE(record.outcome, QStringLiteral("done"));
    QCOMPARE(record.port, QStringLiteral("COM2"));
    QCOMPARE(record.device, QString::fromStdString(rig.port.device.devicePath()));
    // The record's values are the sent lines joined with "\n", without their line ends.
    QCOMPARE(record.values.split(u'\n'), withoutLineEnds(StartLines));
    QCOMPARE(sentLines(record), withoutLineEnds(StartLines));
    for (const RecordLine& line : record.lines) {
        QVERIFY(line.answered);
        QCOMPARE(line.answer, QStringLiteral("OK"));
    }
    QVERIFY(record.file.isEmpty());  // no file was opened
    QVERIFY(!record.bench.isEmpty());
    QVERIFY(!record.host.isEmpty());
    QVERIFY(rig.window.recordsStatus().isHidden());
    // A lookup by the label itself must return exactly one record, even when the label holds SQL
    // wildcard characters.
    QCOMPARE(stored(label).size(), std::size_t(1));  // found again by its label as written
}

void TestUnitRecords::scanOutcomeRecorded_data()
{
    QTest::addColumn<int>("silentFromLine");
    QTest::addColumn<bool>("portMissing");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("lines");
    QTest::newRow("no answer at line 3") << 3 << false << "no answer" << 3;
    // The port cannot be opened at all, so the record holds no lines.
    QTest::newRow("port not opened") << 0 << true << "not opened" << 0;
}

// A unit that did not take its configuration is recorded as such; the box about it is the one
// the send button gives.
void TestUnitRecords::scanOutcomeRecorded()
{
    QFETCH(int, silentFromLine);
    QFETCH(bool, portMissing);
    QFETCH(QString, outcome);
    QFETCH(int, lines);
    SimOptions options;
    options.silentFromLine = silentFromLine;
    WindowOnDevice rig(options);
    QVERIFY(rig.shown());
    // The optional makes the COM mapping exist only in the port-missing row, and only for the rest
    // of this test.
    std::optional<ScopedComMapping> missing;
    if (portMissing) {
        // COM3 is mapped to a path that does not exist, and SetComIndex(2) selects it on the
        // serial page.
        missing.emplace(3, "/nonexistent/ttyQX3");
        rig.window.serialPage().SetComIndex(2);
    }
    rig.window.setRecordUnits(true);

    scan(rig.window, QStringLiteral("SN-9"));
    // Exactly one box is shown, the same one a send by button would show; recording adds none of
    // its own.
    QCOMPARE(rig.messages.count(), 1);
    QVERIFY(rig.window.resultField().showsFailure());
    const std::vector<RecordEntry> records = stored();
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records.front().unit, QStringLiteral("SN-9"));
    QCOMPARE(records.front().outcome, outcome);
    QCOMPARE(int(records.front().lines.size()), lines);
    // A row with lines must end on the unanswered line where sending stopped.
    if (lines > 0)
        QVERIFY(!records.front().lines.back().answered);
    QVERIFY(unitField(rig.window).text().isEmpty());
}

void TestUnitRecords::twoScansTwoRecords()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.window.setRecordUnits(true);

    scan(rig.window, QStringLiteral("A-1"));
    scan(rig.window, QStringLiteral("A-2"));
    // Two scans send the configuration twice, back to back, on the same device.
    std::vector<std::string> twice = StartLines;
    twice.insert(twice.end(), StartLines.begin(), StartLines.end());
    QCOMPARE(rig.port.device.receivedLines(), twice);
    const std::vector<RecordEntry> records = stored();
    QCOMPARE(records.size(), std::size_t(2));
    // The store lists the newest record first.
    QCOMPARE(records[0].unit, QStringLiteral("A-2"));  // newest first
    QCOMPARE(records[1].unit, QStringLiteral("A-1"));
    QVERIFY(records[0].id != records[1].id);
    // The comparison is ">=" because two quick scans can share a timestamp.
    QVERIFY(records[0].time >= records[1].time);
    QCOMPARE(records[0].lines.size(), std::size_t(7));
    QCOMPARE(records[1].lines.size(), std::size_t(7));
}

void TestUnitRecords::emptyEnterSendsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing") << "";
    // A label of blanks only counts as empty, just as no text at all does.
    QTest::newRow("blanks") << "   ";
}

void TestUnitRecords::emptyEnterSendsNothing()
{
    QFETCH(QString, typed);
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.window.setRecordUnits(true);

    scan(rig.window, typed);
    QTest::qWait(0);  // nothing is left waiting to send it later
    QVERIFY(rig.port.device.receivedLines().empty());
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(stored().empty());
    // The result field stays empty, so nothing was attempted.
    QVERIFY(rig.window.resultField().text().isEmpty());
}

void TestUnitRecords::buttonRecordsNothing()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.window.setRecordUnits(true);
    QTest::keyClicks(&unitField(rig.window), QStringLiteral("SN-5"));

    // The send button sends but does not record. The typed label stays in the field until Return
    // is pressed.
    rig.sendConfiguration();
    QCOMPARE(rig.port.device.receivedLines(), StartLines);
    QVERIFY(stored().empty());
    QCOMPARE(unitField(rig.window).text(), QStringLiteral("SN-5"));  // still to be scanned
}

// The record names the file the pages were filled from, while the unit gets its values.
void TestUnitRecords::openedFileNamedInRecord()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.window.setRecordUnits(true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("line.qxc"));
    // Saving the pages first and then opening that same file makes the pages' values equal the
    // file's. The digest is taken over the bytes on disk.
    QVERIFY(rig.window.fileCommands().saveFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    rig.window.fileCommands().openFile(path);

    scan(rig.window, QStringLiteral("F-1"));
    const std::vector<RecordEntry> fromFile = stored(QStringLiteral("F-1"));
    QCOMPARE(fromFile.size(), std::size_t(1));
    QCOMPARE(fromFile[0].file, path);
    // The record keeps the file's SHA-256 as lowercase hex, which is what toHex produces.
    QCOMPARE(fromFile[0].fileSha256, QString::fromLatin1(digest.toHex()));

    // Values changed on the pages are no longer the file's.
    rig.window.comparatorsPage().SetThreshold(0, 90.0);
    scan(rig.window, QStringLiteral("F-2"));
    const std::vector<RecordEntry> changed = stored(QStringLiteral("F-2"));
    QCOMPARE(changed.size(), std::size_t(1));
    QVERIFY(changed[0].file.isEmpty());
    QVERIFY(changed[0].fileSha256.isEmpty());
}

// A store that cannot take the unit is said in the status bar; the send is as it was and no box
// stops the next scan.
void TestUnitRecords::storeFailureNeverBoxed()
{
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    const QString path = RecordDatabase::DefaultLocalPath();
    // The directory is created so that the damaged file can sit where the window expects its
    // store.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // 8192 copies of one byte make a file at the store's path that is not a usable store.
    QVERIFY(damaged.write(QByteArray(8192, '\x5a')) == 8192);
    damaged.close();
    // Recording is switched on only after the damage, so the first scan meets the damaged file.
    rig.window.setRecordUnits(true);

    scan(rig.window, QStringLiteral("SN-1"));
    QCOMPARE(rig.port.device.receivedLines(), StartLines);
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(!rig.window.resultField().showsFailure());
    RecordsStatus& status = rig.window.recordsStatus();
    QVERIFY(status.isVisible());
    QCOMPARE(status.text(), QStringLiteral("SN-1 not recorded"));
    // The tool tip names the store's file, and the accessible description repeats it.
    QVERIFY2(status.toolTip().contains(QFileInfo(path).fileName()), qPrintable(status.toolTip()));
    QCOMPARE(status.accessibleDescription(), status.toolTip());
    QVERIFY(unitField(rig.window).text().isEmpty());
    QCOMPARE(rig.window.focusWidget(), &unitField(rig.window));
    QVERIFY(rig.window.statusText().isEmpty());  // the status line is the send's alone

    // Once the store is usable again, the next unit is recorded and the word goes.
    QVERIFY(QFile::remove(path));
    scan(rig.window, QStringLiteral("SN-2"));
    QCOMPARE(stored().size(), std::size_t(1));
    QVERIFY(status.isHidden());
}

// With a server named that does not answer, the records wait and the status bar counts them.
void TestUnitRecords::waitingRecordsInStatusBar()
{
    const int port = closedPort();
    QVERIFY(port > 0);
    // The server variable is set before the window is built, so the window sees it from the start.
    const ScopedEnv server("QUORIX_RECORDS_SERVER",
                           QByteArray("postgresql://bench@127.0.0.1:") + QByteArray::number(port)
                               + "/quorix");
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.window.setRecordUnits(true);
    RecordsStatus& status = rig.window.recordsStatus();

    scan(rig.window, QStringLiteral("W-1"));
    QCOMPARE(rig.port.device.receivedLines(), StartLines);
    // QTRY_COMPARE polls while the event loop runs, because the waiting count appears only after a
    // send attempt fails.
    QTRY_COMPARE(status.text(), QStringLiteral("1 record waiting"));
    QVERIFY(status.isVisible());
    // The tool tip names the server's port, so the user can tell which server failed.
    QVERIFY2(status.toolTip().contains(QString::number(port)), qPrintable(status.toolTip()));
    QCOMPARE(status.waiting(), 1);

    scan(rig.window, QStringLiteral("W-2"));
    QTRY_COMPARE(status.text(), QStringLiteral("2 records waiting"));
    // Both records are still kept in the local store while they wait for the server.
    QCOMPARE(stored().size(), std::size_t(2));
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(!rig.window.resultField().showsFailure());
}

void TestUnitRecords::nothingWaitsWithoutServer()
{
    // An empty value means no server is named.
    const ScopedEnv server("QUORIX_RECORDS_SERVER", QByteArray());
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.window.setRecordUnits(true);
    scan(rig.window, QStringLiteral("L-1"));
    QCOMPARE(stored().size(), std::size_t(1));
    // Running queued events first makes sure the status does not show up after a delay.
    QTest::qWait(0);
    QVERIFY(rig.window.recordsStatus().isHidden());
    QVERIFY(rig.window.recordsStatus().text().isEmpty());
}

// Records that wait from before go to a named server while the window is open, whether it
// records units or not: here the server does not answer, so the status bar counts them.
void TestUnitRecords::earlierRecordsForwardedWithoutRecording()
{
    const int port = closedPort();
    QVERIFY(port > 0);
    const ScopedEnv server("QUORIX_RECORDS_SERVER",
                           QByteArray("postgresql://bench@127.0.0.1:") + QByteArray::number(port)
                               + "/quorix");
    SettingsSandbox sandbox;
    // Two records are put in the store before the window exists, so only the window's start-up can
    // find them.
    QVERIFY(storeEarlier({QStringLiteral("CLI-1"), QStringLiteral("CLI-2")}));
    RecordingMessages messages;
    Quorix window(messages);
    // Recording is off, yet the earlier records are still counted as waiting.
    QVERIFY(!window.recordsUnits());
    RecordsStatus& status = window.recordsStatus();
    QTRY_COMPARE(status.text(), QStringLiteral("2 records waiting"));
    QVERIFY2(status.toolTip().contains(QString::number(port)), qPrintable(status.toolTip()));
    QCOMPARE(messages.count(), 0);
}

// Without a server named nothing waits: records kept on the bench are not counted as waiting.
void TestUnitRecords::keptRecordsNotWaitingWithoutServer()
{
    const ScopedEnv server("QUORIX_RECORDS_SERVER", QByteArray());
    SettingsSandbox sandbox;
    // Recording comes on from the settings, so any start-up forwarding would run in this test.
    QVERIFY(sandbox.writeSettingsFile("[Records]\nRecordUnits=true\n"));
    QVERIFY(storeEarlier({QStringLiteral("CLI-1")}));
    RecordingMessages messages;
    Quorix window(messages);
    QVERIFY(window.recordsUnits());
    // Queued start-up events run here before the test checks that nothing is counted.
    QCoreApplication::processEvents();
    QVERIFY(window.recordsStatus().text().isEmpty());
    QCOMPARE(window.recordsStatus().waiting(), 0);
}

QTEST_MAIN(TestUnitRecords)
#include "tst_unitrecords.moc"
