/*
 * Tests the open and save commands for a configuration file through their real file dialog,
 * together with the three pages that show thresholds, error settings and calibration offsets. Rig
 * builds those pages, the commands and a message recorder in a fresh HOME and settings sandbox,
 * and resets the shared configuration record. Rig::run calls a command while a timer answers each
 * modal dialog with the next DialogAction. Error cases call openFile or saveFile directly, without
 * the dialog. The tests compare file bytes, what the pages show afterwards, the notes sent and the
 * messages recorded.
 */
#include "config_file_commands.h"
#include "config_record.h"
#include "device_access.h"
#include "file_bytes.h"
#include "file_size_limit.h"
#include "ini_file.h"
#include "quorix_comm.h"
#include "tabform2.h"
#include "tabform3.h"
#include "tabform4.h"
#include "test_support.h"
#include "widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using DialogAction = std::function<void(QFileDialog&)>;

// The three pages that hold a configuration, in a window of their own, with the commands on it.
// HOME is a fresh folder with a "Documents" folder in it; no port is ever opened here.
struct Rig {
    // Declared before homeVariable, so the folder exists before HOME is set to it: members are
    // built in declaration order.
    QTemporaryDir home;
    ScopedEnv homeVariable{"HOME", QFile::encodeName(home.path())};
    SettingsSandbox settings;  // also keeps the user's folder names out
    QTemporaryDir files;
    RecordingMessages messages;
    QuorixComm comm{0, messages};
    DeviceAccess access{comm, [] { return 0; }};
    // Declared before the pages, which take it as their parent and are deleted with it, so the raw
    // pointers below need no delete.
    QWidget window;
    TabForm2* comparators = new TabForm2(&window);
    TabForm3* offsets = new TabForm3(access, &window);
    TabForm4* errors = new TabForm4(access, &window);
    // Holds references to the window and the three pages, so it must be declared after them.
    ConfigFileCommands commands{window, *comparators, *offsets, *errors, messages};

    Rig()
    {
        QDir(home.path()).mkdir(QStringLiteral("Documents"));
        errors->SelectCycle(QStringLiteral("-"));  // as the main window does at start
        // The record is shared by every test, so clearing it keeps one Rig from seeing values left
        // by the last.
        TheConfigRecord() = ConfigRecord{};
    }

    // Does not check that the folder exists, since homeWithoutDocuments removes it.
    QString documents() const { return home.filePath(QStringLiteral("Documents")); }
    QString path(const QString& name) const { return files.filePath(name); }

    // Runs a command; each time its dialog is up, the next action answers it. A dialog still
    // open when the actions are used up, or after ten seconds, is cancelled and reported.
    bool run(void (ConfigFileCommands::*command)(), std::vector<DialogAction> actions)
    {
        // The same dialog object the command will show, so the timer can recognise it as the
        // active modal widget.
        QFileDialog& dialog = commands.fileDialog();
        std::size_t next = 0;
        bool stray = false;
        bool busy = false;  // an action that waits lets the driver tick again
        QTimer driver;
        // The dialog's modal loop keeps handling timer events, so this five-millisecond tick fires
        // while the command waits.
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // Acts only while this dialog is the active modal one, so ticks between two showings
            // of it do nothing.
            if (busy || QApplication::activeModalWidget() != &dialog)
                return;
            // A dialog that comes up after the last action was not expected. Rejecting it lets the
            // command return, and the run counts as failed.
            if (next == actions.size()) {
                stray = true;
                dialog.reject();
                return;
            }
            // An action can spin the event loop itself, as the QTRY wait in
            // onlyTheFilterCarriesOver does. busy keeps a tick during that wait from starting the
            // next action.
            busy = true;
            actions[next++](dialog);
            busy = false;
        });
        // Single-shot guard: when it fires, the run fails even if every action was used.
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [&] {
            stray = true;
            dialog.reject();
        });
        driver.start();
        bound.start(10000);
        (commands.*command)();
        // Passes only when neither timer cancelled a dialog and each action was used. For example,
        // two actions for a command that shows one dialog return false.
        return !stray && next == actions.size();
    }

    QLineEdit* thresholdBox(const char* name)
    {
        return child<QLineEdit>(*comparators, name);
    }
    // The order is threshold 1 upper, 1 lower, 2 upper, 2 lower, the same order as the sections in
    // the file.
    QStringList thresholdTexts()
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << comparators->GetThresholdText(i);
        return texts;
    }
};

// Makes an action that puts the given path in the dialog and accepts it, as a user typing a name
// and confirming would.
DialogAction choose(const QString& name)
{
    return [name](QFileDialog& dialog) {
        // selectFile leaves the name field alone while it has the focus, as a user is typing.
        if (QWidget* focused = dialog.focusWidget())
            focused->clearFocus();
        dialog.selectFile(name);
        static_cast<QDialog&>(dialog).accept();  // QFileDialog hides accept() from callers
    };
}

DialogAction cancel()
{
    return [](QFileDialog& dialog) { dialog.reject(); };
}

// Finds the filter list by its shape: two entries, the first starting with the configuration
// filter's name. Returns nullptr when none matches, and dialogStartsInDocuments then records no
// filters and fails its comparison.
QComboBox* filterList(QFileDialog& dialog)
{
    for (auto* combo : dialog.findChildren<QComboBox*>()) {
        if (combo->count() == 2 && combo->itemText(0).startsWith(QLatin1String("Quorix")))
            return combo;
    }
    return nullptr;
}

// What a save of a new Rig writes: four thresholds, error settings with cycle 0, and zero offsets,
// all with CRLF line ends. It also serves as a complete file to open.
const QByteArray StartFile = "[Threshold 1 Upper]\r\nPercent=100.00\r\n"
                             "[Threshold 1 Lower]\r\nPercent=0.00\r\n"
                             "[Threshold 2 Upper]\r\nPercent=100.00\r\n"
                             "[Threshold 2 Lower]\r\nPercent=0.00\r\n"
                             "[Error]\r\nEnabled=1\r\nMemory=1\r\nCycle=0\r\n"
                             "[Calibration]\r\nReceiver=0\r\nTransmitter=0\r\n";

}  // namespace

// Every test builds its own Rig, so no dialog, page or file carries over, and the shared record is
// reset in Rig's constructor.
class TestConfigFileCommands : public QObject {
    Q_OBJECT

private slots:
    void dialogStartsInDocuments_data();
    void dialogStartsInDocuments();
    void homeWithoutDocuments();
    void onlyTheFilterCarriesOver();
    void saveStartConfiguration();
    void saveNames_data();
    void saveNames();
    void patternInNameFieldAsksAgain();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void saveGathersPagesAndOpenShowsThem();
    void openShowsEveryMember_data();
    void openShowsEveryMember();
    void openNotesNoConfiguration_data();
    void openNotesNoConfiguration();
    void openNotesUnreadKeys_data();
    void openNotesUnreadKeys();
    void openWhatCannotBeRead_data();
    void openWhatCannotBeRead();
    void saveWhereNothingCanBeWritten_data();
    void saveWhereNothingCanBeWritten();
    void failedSaveKeepsOldFile();
    void openTooLargeSaysWhy();
    void openUtf16File();
    void saveKeepsOtherSections();
};

void TestConfigFileCommands::dialogStartsInDocuments_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("open") << true;
    QTest::newRow("save") << false;
}

void TestConfigFileCommands::dialogStartsInDocuments()
{
    QFETCH(bool, open);
    Rig rig;
    const auto command =
        open ? &ConfigFileCommands::OpenConfigFile : &ConfigFileCommands::SaveConfigFile;
    QString folder, name;
    QFileDialog::AcceptMode mode{};
    QStringList filters;
    // Only reads the dialog and rejects it, so the command ends without touching any file or page.
    const DialogAction look = [&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        name = dialog.selectedFiles().value(0);
        mode = dialog.acceptMode();
        if (QComboBox* list = filterList(dialog))
            filters << list->itemText(0) << list->itemText(1);
        dialog.reject();
    };

    QVERIFY(rig.run(command, {look}));

    QCOMPARE(folder, rig.documents());
    QCOMPARE(name, rig.documents() + "/*.qxc");
    QCOMPARE(mode, open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    QCOMPARE(filters, QStringList({"Quorix configuration (*.qxc)", "All files (*.*)"}));
    QCOMPARE(rig.commands.fileDialog().parent(), &rig.window);
    // Qt's own dialog is used, so its widget tree is there for filterList and findChild to search.
    // Overwrite confirmation is off, so saving over a file asks nothing.
    QVERIFY(rig.commands.fileDialog().testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(rig.commands.fileDialog().testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(rig.messages.count(), 0);
    // files is still empty, so the rejected dialog wrote nothing anywhere.
    QVERIFY(rig.files.isValid() && QDir(rig.files.path()).isEmpty());
}

void TestConfigFileCommands::homeWithoutDocuments()
{
    Rig rig;
    QDir(rig.documents()).removeRecursively();
    QString folder;
    QVERIFY(rig.run(&ConfigFileCommands::SaveConfigFile, {[&](QFileDialog& dialog) {
                        folder = dialog.directory().absolutePath();
                        dialog.reject();
                    }}));
    // With no Documents folder, the dialog starts in HOME itself.
    QCOMPARE(folder, rig.home.path());
}

// Every use starts in the documents folder again; only the chosen filter carries over.
void TestConfigFileCommands::onlyTheFilterCarriesOver()
{
    Rig rig;
    // A name without a dot, which the final listing must show under All files.
    QVERIFY(writeBytes(rig.path("README"), "text"));
    const DialogAction allFiles = [&](QFileDialog& dialog) {
        QComboBox* list = filterList(dialog);
        list->setCurrentIndex(1);
        emit list->activated(1);  // as a choice in the list does
        // Even with All files chosen, the name kept gains .qxc, as the next check shows.
        choose(rig.path("kept"))(dialog);
    };
    QVERIFY(rig.run(&ConfigFileCommands::SaveConfigFile, {allFiles}));
    QVERIFY(QFile::exists(rig.path("kept.qxc")));

    QString folder, name, filter;
    QStringList shown;
    const DialogAction look = [&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        name = dialog.selectedFiles().value(0);
        filter = dialog.selectedNameFilter();
        // Points the dialog at files and forces the list view. Its model fills in without
        // blocking, so QTRY waits up to five seconds for both names.
        dialog.setDirectory(rig.files.path());
        dialog.setViewMode(QFileDialog::List);
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        const auto names = [view] {
            QStringList listed;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            listed.sort();
            return listed;
        };
        QTRY_COMPARE_WITH_TIMEOUT(names().size(), 2, 5000);
        shown = names();
        dialog.reject();
    };
    QVERIFY(rig.run(&ConfigFileCommands::OpenConfigFile, {look}));

    QCOMPARE(folder, rig.documents());
    QCOMPARE(name, rig.documents() + "/*.qxc");
    QCOMPARE(filter, QString("All files (*.*)"));
    QCOMPARE(shown, QStringList({"README", "kept.qxc"}));  // names without a dot as well
}

void TestConfigFileCommands::saveStartConfiguration()
{
    Rig rig;
    QVERIFY(rig.run(&ConfigFileCommands::SaveConfigFile, {choose(rig.path("start.qxc"))}));
    QCOMPARE(readBytes(rig.path("start.qxc")), StartFile);
    QCOMPARE(rig.messages.count(), 0);
    // The port stays closed: saving writes only the file.
    QVERIFY(!rig.comm.isOpen());
}

void TestConfigFileCommands::saveNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Only a name with no extension at all gains .qxc. test.txt and plant.v2.qxc stay as typed.
    QTest::newRow("no extension gets .qxc") << "test" << "test.qxc";
    QTest::newRow("other extension kept") << "test.txt" << "test.txt";
    QTest::newRow("two dots kept") << "plant.v2.qxc" << "plant.v2.qxc";
}

void TestConfigFileCommands::saveNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Rig rig;
    QVERIFY(rig.run(&ConfigFileCommands::SaveConfigFile, {choose(rig.path(typed))}));
    // Exactly one file must exist, so nothing else is left beside the saved one.
    QCOMPARE(QDir(rig.files.path()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(readBytes(rig.path(written)), StartFile);
}

// Accepting the dialog with its pattern still in the name field chooses no file.
void TestConfigFileCommands::patternInNameFieldAsksAgain()
{
    Rig rig;
    const DialogAction acceptPattern = [](QFileDialog& dialog) {
        static_cast<QDialog&>(dialog).accept();
    };
    // The first accept must not end the command, so the dialog comes back for the second action.
    // Otherwise run would fail with an action left over.
    QVERIFY(rig.run(&ConfigFileCommands::SaveConfigFile,
                    {acceptPattern, choose(rig.path("after.qxc"))}));
    // Nothing was written into Documents under the pattern name.
    QVERIFY(QDir(rig.documents()).isEmpty());
    QCOMPARE(readBytes(rig.path("after.qxc")), StartFile);
}

void TestConfigFileCommands::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("open") << true;
    QTest::newRow("save") << false;
}

void TestConfigFileCommands::cancelChangesNothing()
{
    QFETCH(bool, open);
    Rig rig;
    // Both the page value and the shared record must survive a cancelled open or save.
    rig.offsets->SetOffsets("3", "4");
    TheConfigRecord().cycle = 35;
    QVERIFY(rig.run(open ? &ConfigFileCommands::OpenConfigFile
                         : &ConfigFileCommands::SaveConfigFile,
                    {cancel()}));
    QCOMPARE(rig.offsets->GetOffset(1), 3);
    QCOMPARE(TheConfigRecord().cycle, 35);
    QVERIFY(QDir(rig.documents()).isEmpty());
    QCOMPARE(rig.messages.count(), 0);
}

// Typed texts are saved as their number reading gives them; opening shows them again.
void TestConfigFileCommands::saveGathersPagesAndOpenShowsThem()
{
    // The first Rig lives only inside the braces, so the second Rig opens the saved bytes with a
    // reset record and new pages.
    QByteArray written;
    {
        Rig rig;
        rig.thresholdBox("textb_threshold1_upper")->setText("12.3456");
        // abc is saved as 0.00, 12.3456 rounds to 12.35, and " -7.5" with its leading space is
        // read as -7.50.
        rig.thresholdBox("textb_threshold1_lower")->setText("abc");
        rig.thresholdBox("textb_threshold2_upper")->setText("250");
        rig.thresholdBox("textb_threshold2_lower")->setText(" -7.5");
        rig.errors->SetErrorEnabled(false);
        rig.errors->SelectCycle("45");
        rig.offsets->SetOffsets("-5", "127");
        // The typed name mine gains .qxc, which is the file read back next.
        QVERIFY(rig.run(&ConfigFileCommands::SaveConfigFile, {choose(rig.path("mine"))}));
        written = readBytes(rig.path("mine.qxc"));
        QCOMPARE(written, QByteArray("[Threshold 1 Upper]\r\nPercent=12.35\r\n"
                                     "[Threshold 1 Lower]\r\nPercent=0.00\r\n"
                                     "[Threshold 2 Upper]\r\nPercent=250.00\r\n"
                                     "[Threshold 2 Lower]\r\nPercent=-7.50\r\n"
                                     "[Error]\r\nEnabled=0\r\nMemory=1\r\nCycle=45\r\n"
                                     "[Calibration]\r\nReceiver=-5\r\nTransmitter=127\r\n"));
    }
    Rig rig;
    QVERIFY(writeBytes(rig.path("mine.qxc"), written));
    QVERIFY(rig.run(&ConfigFileCommands::OpenConfigFile, {choose(rig.path("mine.qxc"))}));
    QCOMPARE(rig.thresholdTexts(), QStringList({"12.35", "0.00", "250.00", "-7.50"}));
    QVERIFY(!rig.errors->GetErrorEnabled());
    QVERIFY(rig.errors->GetErrorMemory());
    QCOMPARE(rig.errors->GetCycleText(), QString("45"));
    QCOMPARE(rig.offsets->GetOffset(1), -5);
    QCOMPARE(rig.offsets->GetOffset(2), 127);
    QCOMPARE(rig.messages.count(), 0);
}

void TestConfigFileCommands::openShowsEveryMember_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("cycleBefore");
    QTest::addColumn<QStringList>("thresholds");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("memory");
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<int>("receiver");
    QTest::addColumn<int>("transmitter");
    const QStringList zero{"0.00", "0.00", "0.00", "0.00"};
    // cycleBefore is selected on the error page before opening, so rows show which files replace
    // the selection and which leave it.
    QTest::newRow("error section")
        << QByteArray("[Error]\r\nEnabled=0\r\nMemory=1\r\nCycle=15\r\n") << "-" << zero
        << false << true << "15" << 0 << 0;
    // Keys the file lacks come out as zero, false or the dash, whatever the pages showed: cycle 30
    // turns into "-" here.
    QTest::newRow("only the receiver offset")
        << QByteArray("[Calibration]\r\nReceiver=5\r\n") << "30" << zero << false << false
        << "-" << 5 << 0;
    // Cycle is stored as a code: 0 selects the dash and 1 selects 10.
    QTest::newRow("cycle 0 selects the dash")
        << QByteArray("[Error]\r\nCycle=0\r\n") << "30" << zero << false << false << "-"
        << 0 << 0;
    QTest::newRow("cycle 1 selects 10")
        << QByteArray("[Error]\r\nCycle=1\r\n") << "-" << zero << false << false << "10"
        << 0 << 0;
    // With Cycle=7 the page keeps 30, the choice made before opening.
    QTest::newRow("cycle 7 keeps the selection")
        << QByteArray("[Error]\r\nCycle=7\r\n") << "30" << zero << false << false << "30"
        << 0 << 0;
    // 250 and 500 are shown as read, with no clamping to a percent or offset range.
    QTest::newRow("threshold of 250 and offset of 500")
        << QByteArray("[Threshold 1 Upper]\r\nPercent=250\r\n"
                      "[Calibration]\r\nReceiver=500\r\nTransmitter=-12\r\n")
        << "-" << QStringList({"250.00", "0.00", "0.00", "0.00"}) << false << false << "-"
        << 500 << -12;
    QTest::newRow("line feeds and other letter case")
        << QByteArray("[threshold 2 lower]\nPercent=-1.5\n[ERROR]\nEnabled=1\n") << "-"
        << QStringList({"0.00", "0.00", "0.00", "-1.50"}) << true << false << "-" << 0 << 0;
    // Text with no sections opens without any message and shows an all-zero configuration.
    QTest::newRow("not a configuration")
        << QByteArray("just some text\r\n") << "-" << zero << false << false << "-" << 0 << 0;
}

void TestConfigFileCommands::openShowsEveryMember()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, cycleBefore);
    QFETCH(QStringList, thresholds);
    QFETCH(bool, enabled);
    QFETCH(bool, memory);
    QFETCH(QString, cycle);
    QFETCH(int, receiver);
    QFETCH(int, transmitter);
    Rig rig;
    rig.errors->SelectCycle(cycleBefore);
    QVERIFY(writeBytes(rig.path("example.qxc"), file));

    // Typed without its extension, example opens example.qxc.
    QVERIFY(rig.run(&ConfigFileCommands::OpenConfigFile, {choose(rig.path("example"))}));

    QCOMPARE(rig.thresholdTexts(), thresholds);
    QCOMPARE(rig.errors->GetErrorEnabled(), enabled);
    QCOMPARE(rig.errors->GetErrorMemory(), memory);
    QCOMPARE(rig.errors->GetCycleText(), cycle);
    QCOMPARE(rig.offsets->GetOffset(1), receiver);
    QCOMPARE(rig.offsets->GetOffset(2), transmitter);
    QCOMPARE(rig.messages.count(), 0);
    QVERIFY(!rig.comm.isOpen());
}

void TestConfigFileCommands::openNotesNoConfiguration_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("note");
    const QString none = QStringLiteral("No Quorix configuration in notes.txt");
    QTest::newRow("a note") << QByteArray("This is a note.\r\n") << none;
    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("other sections only") << QByteArray("[Other]\r\nPercent=5\r\n") << none;
    // A single known key counts as a configuration, so the note lists every other key with the
    // value the pages show for it. Receiver = 4 comes from the record set by the test.
    QTest::newRow("one key")
        << QByteArray("[Error]\r\nCycle=15\r\n")
        << "Missing in notes.txt, kept as before: Threshold 1 Upper = 0.00, "
           "Threshold 1 Lower = 0.00, Threshold 2 Upper = 0.00, Threshold 2 Lower = 0.00, "
           "Enabled = 0, Memory = 0, Receiver = 4, Transmitter = 0.";
}

// The pages show the record as they would anyway; a note beside them says why they did not
// change, and the next file with a configuration takes the note away.
void TestConfigFileCommands::openNotesNoConfiguration()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, note);
    Rig rig;
    QStringList notes;
    rig.commands.setNoteTarget([&notes](const QString& text) { notes << text; });
    QVERIFY(writeBytes(rig.path("notes.txt"), file));
    TheConfigRecord() = {};
    // The pages keep 4 when the file gives nothing, and the note reports the same value.
    TheConfigRecord().receiverOffset = 4;

    QVERIFY(rig.run(&ConfigFileCommands::OpenConfigFile, {choose(rig.path("notes.txt"))}));
    QCOMPARE(notes, QStringList{note});
    QCOMPARE(rig.messages.count(), 0);
    QCOMPARE(rig.offsets->GetOffset(1), 4);

    QVERIFY(writeBytes(rig.path("good.qxc"), StartFile));
    // A complete file sends an empty note, which clears the earlier one, and the offset becomes
    // the file's 0.
    rig.commands.openFile(rig.path("good.qxc"));
    QCOMPARE(notes, (QStringList{note, QString()}));
    QCOMPARE(rig.offsets->GetOffset(1), 0);
}

void TestConfigFileCommands::openNotesUnreadKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("thresholds");
    // The first 60 bytes are 21 + 16 for the Threshold 1 Upper section, then 21 for the next
    // header and "Pe". Only the first threshold is read, and every later key is missing, with
    // cycle 30 and receiver 4 from the record.
    QTest::newRow("cut after 60 bytes")
        << StartFile.left(60)
        << "Missing in plant.qxc, kept as before: Threshold 1 Lower = 0.00, "
           "Threshold 2 Upper = 0.00, Threshold 2 Lower = 0.00, Enabled = 0, Memory = 0, "
           "Cycle = 30, Receiver = 4, Transmitter = 0."
        << QStringList{"100.00", "0.00", "0.00", "0.00"};
    // An unreadable value is listed with its text in quotes and the value it was read as.
    QTest::newRow("missing and unreadable")
        << QByteArray(StartFile).replace("Percent=0.00", "Percent=abc")
               .replace("[Calibration]\r\nReceiver=0\r\nTransmitter=0\r\n", "")
        << "Missing in plant.qxc, kept as before: Receiver = 4, Transmitter = 0. Unreadable "
           "in plant.qxc, read as: Threshold 1 Lower \"abc\" = 0.00, Threshold 2 Lower "
           "\"abc\" = 0.00."
        << QStringList{"100.00", "0.00", "100.00", "0.00"};
    // Enabled=2 is read as 1 and 0x10 as 0.00. The escape byte in Cycle is written as \x1B, so the
    // note stays printable.
    QTest::newRow("a flag of 2, hexadecimal, junk")
        << QByteArray(StartFile).replace("Enabled=1", "Enabled=2")
               .replace("Percent=100.00", "Percent=0x10").replace("Cycle=0", "Cycle=\x1b[2J")
        << "Unreadable in plant.qxc, read as: Threshold 1 Upper \"0x10\" = 0.00, "
           "Threshold 2 Upper \"0x10\" = 0.00, Enabled \"2\" = 1, Cycle \"\\x1B[2J\" = 0."
        << QStringList{"0.00", "0.00", "0.00", "0.00"};
    // A complete file sends an empty note.
    QTest::newRow("every key") << StartFile << QString()
                               << QStringList{"100.00", "0.00", "100.00", "0.00"};
}

// The pages show what they show for a file cut short or damaged, and the note names every value
// the file did not give, with what the pages show for it.
void TestConfigFileCommands::openNotesUnreadKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, note);
    QFETCH(QStringList, thresholds);
    Rig rig;
    QStringList notes;
    rig.commands.setNoteTarget([&notes](const QString& text) { notes << text; });
    QVERIFY(writeBytes(rig.path("plant.qxc"), file));
    TheConfigRecord() = {};
    TheConfigRecord().cycle = 30;
    TheConfigRecord().receiverOffset = 4;

    // Opens directly, without the dialog, so exactly one note is expected.
    rig.commands.openFile(rig.path("plant.qxc"));

    QCOMPARE(notes, QStringList{note});
    QCOMPARE(rig.thresholdTexts(), thresholds);
    QCOMPARE(rig.messages.count(), 0);
}

void TestConfigFileCommands::openWhatCannotBeRead_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("viaDialog");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QString>("reason");
    // typed goes into the dialog or openFile, and named is the path the message must show. A
    // missing name without an extension is reported with .qxc added.
    QTest::newRow("missing, no extension, Yes") << "nothere" << "nothere.qxc" << true
                                                << MessageAnswer::Yes
                                                << "No such file or directory";
    QTest::newRow("missing, other extension, No") << "nothere.ini" << "nothere.ini" << true
                                                  << MessageAnswer::No
                                                  << "No such file or directory";
    // The folder, pipe and file-used-as-folder rows call openFile directly. Since run passes with
    // one action, the answer to the message never brings the dialog back.
    QTest::newRow("a folder") << "folder.qxc" << "folder.qxc" << false << MessageAnswer::Yes
                              << "A folder has this name.";
    QTest::newRow("a pipe") << "pipe.qxc" << "pipe.qxc" << false << MessageAnswer::Yes
                            << "It is a pipe, not a regular file.";
    QTest::newRow("a file taken for a folder") << "plain.qxc/inner.qxc" << "plain.qxc/inner.qxc"
                                               << false << MessageAnswer::No << "Not a directory";
}

void TestConfigFileCommands::openWhatCannotBeRead()
{
    QFETCH(QString, typed);
    QFETCH(QString, named);
    QFETCH(bool, viaDialog);
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, reason);
    Rig rig;
    QVERIFY(QDir(rig.files.path()).mkdir("folder.qxc"));
    // A FIFO with mode 0600, which the message must name as a pipe.
    QCOMPARE(::mkfifo(QFile::encodeName(rig.path("pipe.qxc")).constData(), 0600), 0);
    QVERIFY(writeBytes(rig.path("plain.qxc"), StartFile));
    rig.messages.setAnswer(answer);
    // The page values and the record set here must all survive the failed open.
    rig.offsets->SetOffsets("9", "8");
    rig.comparators->SetThreshold(0, 42.0);
    rig.errors->SelectCycle("30");
    TheConfigRecord().receiverOffset = 77;

    if (viaDialog)
        QVERIFY(rig.run(&ConfigFileCommands::OpenConfigFile, {choose(rig.path(typed))}));
    else
        rig.commands.openFile(rig.path(typed));

    QCOMPARE(rig.messages.count(), 1);
    const UserMessage& shown = rig.messages.last();
    QCOMPARE(shown.icon, MessageIcon::Information);
    QCOMPARE(shown.buttons, MessageButtons::YesNo);
    QCOMPARE(shown.title, std::string("Info"));
    // The text is the full path, two CRLFs, then the reason.
    QCOMPARE(shown.text, "Can't open \"" + rig.path(named).toStdString() + "\"!\r\n\r\n"
                             + reason.toStdString());
    QCOMPARE(rig.offsets->GetOffset(1), 9);
    QCOMPARE(rig.thresholdTexts().front(), QString("42.00"));
    QCOMPARE(rig.errors->GetCycleText(), QString("30"));
    QCOMPARE(TheConfigRecord().receiverOffset, 77);
}

void TestConfigFileCommands::saveWhereNothingCanBeWritten_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    // A path through an existing file is reported the same way as one through a folder that is not
    // there.
    QTest::newRow("folder path is a file")
        << "plain.txt/conf.qxc" << "The folder does not exist.";
    QTest::newRow("folder missing") << "missing/conf.qxc" << "The folder does not exist.";
    QTest::newRow("a folder has the name") << "folder.qxc" << "A folder has this name.";
    QTest::newRow("read-only file") << "readonly.qxc" << "The file is write-protected.";
}

void TestConfigFileCommands::saveWhereNothingCanBeWritten()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    Rig rig;
    QVERIFY(writeBytes(rig.path("plain.txt"), "keep me"));
    QVERIFY(QDir(rig.files.path()).mkdir("folder.qxc"));
    QVERIFY(writeBytes(rig.path("readonly.qxc"), "[Error]\r\n"));
    QVERIFY(QFile::setPermissions(rig.path("readonly.qxc"), QFile::ReadOwner));

    // Each case returns false and shows one error box, and plain.txt and folder.qxc come through
    // unchanged.
    QVERIFY(!rig.commands.saveFile(rig.path(target)));

    QCOMPARE(rig.messages.count(), 1);
    const UserMessage& shown = rig.messages.last();
    QCOMPARE(shown.icon, MessageIcon::Error);
    QCOMPARE(shown.buttons, MessageButtons::Ok);
    QCOMPARE(shown.title, std::string("Quorix Error"));
    QCOMPARE(QString::fromStdString(shown.text),
             "Couldn't write \"" + rig.path(target) + "\".\r\n\r\n" + reason);
    QCOMPARE(readBytes(rig.path("plain.txt")), QByteArray("keep me"));
    QVERIFY(QFileInfo(rig.path("folder.qxc")).isDir());
}

// A write that fails midway (here: the file size limit, which binds root as well) leaves
// the old file whole and says so.
void TestConfigFileCommands::failedSaveKeepsOldFile()
{
    Rig rig;
    const QByteArray old = "[Other]\r\nkey=value\r\n";
    QVERIFY(writeBytes(rig.path("old.qxc"), old));
    bool written = true;
    {
        // Active only inside the braces. StartFile plus the kept [Other] section is longer than 64
        // bytes, so the write fails with EFBIG.
        FileSizeLimit limit(64);
        QVERIFY(limit.isActive());
        written = rig.commands.saveFile(rig.path("old.qxc"));
    }
    QVERIFY(!written);
    QCOMPARE(readBytes(rig.path("old.qxc")), old);
    QCOMPARE(rig.messages.titles(), std::vector<std::string>{"Quorix Error"});
    // The system's own words for the failure follow the file name.
    QCOMPARE(rig.messages.last().text, "Couldn't write \"" + rig.path("old.qxc").toStdString()
                                           + "\".\r\n\r\n" + std::strerror(EFBIG));
    // Only old.qxc remains, so the failed save left no other file beside it.
    QCOMPARE(QDir(rig.files.path()).entryList(QDir::Files), QStringList{"old.qxc"});
}

// Open says why a file that exists was not read, below the usual text.
void TestConfigFileCommands::openTooLargeSaysWhy()
{
    Rig rig;
    QFile big(rig.path("big.qxc"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // A readable calibration section at the start is still not applied, as the unchanged offset
    // shows.
    QVERIFY(big.write("[Calibration]\r\nReceiver=5\r\n") > 0);
    QVERIFY(big.resize(ini::MaxFileSize + 1));  // sparse: no disk needed
    big.close();
    rig.offsets->SetOffsets("9", "8");

    rig.commands.openFile(rig.path("big.qxc"));

    QCOMPARE(rig.messages.count(), 1);
    const UserMessage& shown = rig.messages.last();
    QCOMPARE(shown.title, std::string("Info"));
    QCOMPARE(shown.text, "Can't open \"" + rig.path("big.qxc").toStdString()
                             + "\"!\r\n\r\nThe file is larger than 64 MiB: too large to be a "
                               "configuration file.");
    QCOMPARE(rig.offsets->GetOffset(1), 9);
}

void TestConfigFileCommands::openUtf16File()
{
    Rig rig;
    // A UTF-16LE file must give the same kind of values a byte file would: offset -12, cycle 30
    // and a first threshold of 80.50.
    QVERIFY(QFile::copy(QStringLiteral(QUORIX_TEST_DATA "/full_utf16le.qxc"),
                        rig.path("editor.qxc")));
    rig.commands.openFile(rig.path("editor.qxc"));
    QCOMPARE(rig.messages.count(), 0);
    QCOMPARE(rig.offsets->GetOffset(1), -12);
    QCOMPARE(rig.errors->GetCycleText(), QString("30"));
    QCOMPARE(rig.thresholdTexts().front(), QString("80.50"));
}

void TestConfigFileCommands::saveKeepsOtherSections()
{
    Rig rig;
    // [Error] carries an unknown key Old and is rewritten whole, while the unrelated [Other]
    // section is kept.
    const QByteArray before = "[Other]\r\nkey=value\r\n[Error]\r\nOld=1\r\n";
    QVERIFY(writeBytes(rig.path("shared.qxc"), before));
    QVERIFY(rig.commands.saveFile(rig.path("shared.qxc")));
    const QByteArray text = readBytes(rig.path("shared.qxc"));
    QVERIFY(text.contains("[Other]\r\nkey=value\r\n"));
    QVERIFY(text.contains("[Error]\r\nEnabled=1\r\nMemory=1\r\nCycle=0\r\n"));
    QVERIFY(!text.contains("Old=1"));
    QVERIFY(text.contains("[Calibration]\r\nReceiver=0\r\nTransmitter=0\r\n"));
}

QTEST_MAIN(TestConfigFileCommands)
#include "tst_configfilecommands.moc"
