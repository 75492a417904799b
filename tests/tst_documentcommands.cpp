/*
 * Drives the main window as a person would, checking how configuration files are handled as
 * documents: the Open, Save and Quit keys, the list of recent files kept in the settings, and
 * files dragged onto the window. Each test builds a Rig, which gives a window its own settings
 * sandbox, a temporary folder for files and a recorder of the messages it shows. Most tests end by
 * counting those messages. init clears the global configuration record before every test row, so
 * thresholds loaded by one test cannot show up in the next.
 */
#include "config_file_commands.h"
#include "config_record.h"
#include "quorix.h"
#include "recent_files.h"
#include "recent_files_menu.h"
#include "tabform2.h"
#include "test_support.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// Configuration files as documents in the main window: keys, the recent files, dropped files.
class TestDocumentCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keysTriggerTheirItems_data();
    void keysTriggerTheirItems();
    void noKeyTwiceInTheWindow();
    void openAndSaveGoOnTheRecentList();
    void recentFileOpensAsOpenDoes();
    void goneRecentFileSaidAndTakenOff();
    void drop_data();
    void drop();
    void dropWithoutFilesLeftToTheField();
};

namespace {

// A window on a fresh settings folder, shown and active, with a folder for its files.
struct Rig {
    // Declared before the window, so it is built before the window and destroyed after it; the
    // same order keeps messages alive for the window's whole life.
    SettingsSandbox sandbox;
    QTemporaryDir files;
    RecordingMessages messages;
    std::unique_ptr<Quorix> window = std::make_unique<Quorix>(messages);

    Rig()
    {
        child<QTabWidget>(*window, "tabctrl_1")->setCurrentIndex(1);  // the thresholds
        window->show();
        // Window shortcuts reach a window only while it is active; keysTriggerTheirItems still
        // waits for the activation to arrive before typing.
        QApplication::setActiveWindow(window.get());
    }

    // Copies a file from the test data folder into the temporary folder under a new name, so a
    // test can open, list or drop it, and returns the new path.
    QString copyOf(const char* dataName, const QString& name) const
    {
        const QString path = files.filePath(name);
        QFile::copy(QStringLiteral(QUORIX_TEST_DATA "/") + QLatin1String(dataName), path);
        return path;
    }
    QString threshold() { return window->comparatorsPage().GetThresholdText(Comparator1Upper); }
    QStringList recentItems()
    {
        RecentFilesMenu& recent = window->recentFiles();
        // Refreshed first, so the texts follow the stored list even when a test changed it
        // directly through recent::Add or recent::Store.
        recent.refresh();
        QStringList texts;
        for (QAction* item : recent.menu().actions())
            texts << item->text();
        return texts;
    }
};

QAction& action(Quorix& window, const char* name)
{
    return *child<QAction>(window, name);
}

std::unique_ptr<QMimeData> filesData(const QStringList& names)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& name : names)
        urls << (name.contains(u':') ? QUrl(name) : QUrl::fromLocalFile(name));
    data->setUrls(urls);
    data->setText(names.join(u'\n'));  // as file managers add the names as text
    return data;
}

// A drag over target that ends in a drop there, as the window system delivers it; whether the
// window took the drag and the drop.
std::pair<bool, bool> dragAndDrop(QWidget& target, const QMimeData& data)
{
    const QPoint at = target.rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // The drop is sent only when the enter event was accepted, as the window system does. The
    // second value also needs a copy action, so a drop that moved the data counts as not taken.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return {false, false};
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return {true, drop.isAccepted() && drop.dropAction() == Qt::CopyAction};
}

}  // namespace

void TestDocumentCommands::init()
{
    // Runs before every row; goneRecentFileSaidAndTakenOff relies on it to find the thresholds as
    // they are at start.
    TheConfigRecord() = ConfigRecord{};
}

void TestDocumentCommands::keysTriggerTheirItems_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("item");
    QTest::newRow("Ctrl+O opens") << (Qt::CTRL | Qt::Key_O) << "item_open";
    QTest::newRow("Ctrl+S saves") << (Qt::CTRL | Qt::Key_S) << "item_save";
    QTest::newRow("Ctrl+Q quits") << (Qt::CTRL | Qt::Key_Q) << "item_quit";
}

void TestDocumentCommands::keysTriggerTheirItems()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, item);
    Rig rig;
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    QSignalSpy triggered(&action(*rig.window, qPrintable(item)), &QAction::triggered);
    QObject scope;
    QString dialogTitle;
    // Open and Save show file dialogs that would block the key press, so their title is noted and
    // they are closed. Quit is expected to show none, which leaves the title empty.
    whenModal(scope, [&](QWidget* modal) {
        if (modal)
            dialogTitle = modal->windowTitle();
        if (modal)
            modal->close();
    });
    // Typed while a threshold field has the focus, as a person would.
    QLineEdit* field = child<QLineEdit>(rig.window->comparatorsPage(), "textb_threshold1_upper");
    field->setFocus();
    QTest::keyClick(field, key.key(), key.keyboardModifiers());
    QCOMPARE(triggered.count(), 1);
    if (item == QLatin1String("item_quit")) {
        // The window may close only after the key press returns, so the check is retried.
        QTRY_VERIFY(!rig.window->isVisible());
        QCOMPARE(dialogTitle, QString());
    } else {
        QCOMPARE(dialogTitle, item == QLatin1String("item_open") ? QStringLiteral("Open")
                                                                 : QStringLiteral("Save As"));
    }
    QCOMPARE(rig.messages.count(), 0);
}

void TestDocumentCommands::noKeyTwiceInTheWindow()
{
    Rig rig;
    QStringList keys;
    for (QAction* each : rig.window->findChildren<QAction*>()) {
        for (const QKeySequence& key : each->shortcuts())
            keys << key.toString();
    }
    // Each of these four keys belongs to exactly one action. The next line then requires every key
    // string in the window to be distinct, whether it is listed here or not.
    for (const char* wanted : {"Ctrl+O", "Ctrl+S", "Ctrl+Q", "Ctrl+L"})
        QCOMPARE(keys.count(QLatin1String(wanted)), 1);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

void TestDocumentCommands::openAndSaveGoOnTheRecentList()
{
    Rig rig;
    QVERIFY(rig.recentItems().isEmpty());
    QVERIFY(!rig.window->recentFiles().menu().isEnabled());
    const QString opened = rig.copyOf("full_crlf.qxc", QStringLiteral("a & b.qxc"));
    const QString saved = rig.files.filePath(QStringLiteral("saved"));  // ".qxc" added

    rig.window->fileCommands().openFile(opened);
    QVERIFY(rig.window->fileCommands().saveFile(saved));
    rig.window->fileCommands().openFile(opened);  // moves to the front, not twice

    const QString folder = QDir::toNativeSeparators(rig.files.path());
    // Items are numbered from 1 with a mnemonic and show the folder in native separators. The
    // ampersand in the name is doubled to "&&" so it is not taken as a mnemonic, while "&1 " is
    // one.
    QCOMPARE(rig.recentItems(), QStringList({"&1 " + folder + "/a && b.qxc",
                                             "&2 " + folder + "/saved.qxc"}));
    QVERIFY(rig.window->recentFiles().menu().isEnabled());
    // Kept for the next start.
    QCOMPARE(recent::Load(), QStringList({opened, saved + ".qxc"}));
    QCOMPARE(rig.messages.count(), 0);
}

void TestDocumentCommands::recentFileOpensAsOpenDoes()
{
    Rig rig;
    const QString file = rig.copyOf("full_crlf.qxc", QStringLiteral("bench.qxc"));
    recent::Add(file);
    QCOMPARE(rig.recentItems().size(), 1);
    // Triggering the first item opens bench.qxc as Open would, so the threshold becomes the file's
    // "80.50" and no message is shown.
    rig.window->recentFiles().menu().actions().first()->trigger();
    QCOMPARE(rig.threshold(), QStringLiteral("80.50"));
    QCOMPARE(rig.messages.count(), 0);
}

void TestDocumentCommands::goneRecentFileSaidAndTakenOff()
{
    Rig rig;
    const QString kept = rig.copyOf("full_crlf.qxc", QStringLiteral("kept.qxc"));
    const QString gone = rig.files.filePath(QStringLiteral("gone.qxc"));
    // The missing file is stored first, so the first menu item is the one triggered below.
    QVERIFY(recent::Store({gone, kept}));
    QCOMPARE(rig.recentItems().size(), 2);

    rig.window->recentFiles().menu().actions().first()->trigger();

    QCOMPARE(rig.messages.count(), 1);
    QCOMPARE(rig.messages.last().title, std::string("Info"));
    // The message quotes the path in native separators and says the file was taken off the list;
    // the list then keeps only the other file.
    QCOMPARE(rig.messages.last().text,
             "\"" + QDir::toNativeSeparators(gone).toStdString()
                 + "\" no longer exists.\r\n\r\nIt has been taken off the list of recent files.");
    QCOMPARE(recent::Load(), QStringList{kept});
    QCOMPARE(rig.recentItems().size(), 1);
    QCOMPARE(rig.threshold(), QStringLiteral("100.0"));  // as at start
}

void TestDocumentCommands::drop_data()
{
    QTest::addColumn<QStringList>("dropped");  // names in the files folder, or URLs
    QTest::addColumn<QString>("threshold");     // shown afterwards; empty: as before
    QTest::addColumn<QString>("message");       // the one message, its beginning
    QTest::addColumn<bool>("recent");           // the file goes on the recent list
    // "notes.txt" is copied from a file that is not a configuration and still opens, leaving
    // "0.00"; "gone.qxc" is never created.
    QTest::newRow("a configuration") << QStringList{"full.qxc"} << "80.50" << "" << true;
    QTest::newRow("any other file, as Open takes it")
        << QStringList{"notes.txt"} << "0.00" << "" << true;
    QTest::newRow("a file gone meanwhile")
        << QStringList{"gone.qxc"} << "" << "Can't open" << false;
    // Two files at once are refused as a whole: nothing opens and nothing goes on the list.
    QTest::newRow("two files") << QStringList{"full.qxc", "notes.txt"} << ""
                               << "Drop one configuration file at a time." << false;
}

void TestDocumentCommands::drop()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, threshold);
    QFETCH(QString, message);
    QFETCH(bool, recent);
    Rig rig;
    rig.copyOf("full_crlf.qxc", QStringLiteral("full.qxc"));
    rig.copyOf("not_a_config.qxc", QStringLiteral("notes.txt"));
    QStringList paths;
    for (const QString& name : dropped)
        paths << rig.files.filePath(name);
    const auto data = filesData(paths);
    // Onto a field, which would otherwise take the names as text.
    QLineEdit* field = child<QLineEdit>(rig.window->comparatorsPage(), "textb_threshold1_upper");
    const QString before = field->text();

    // In every row the window takes the drag and the drop, even where opening then fails or is
    // refused, so the field never receives the names as text.
    QCOMPARE(dragAndDrop(*field, *data), std::make_pair(true, true));

    // These checks are retried, since the dropped file may be handled after the drop event
    // returns. An empty threshold column means the field keeps the text it had before.
    QTRY_COMPARE(rig.threshold(), threshold.isEmpty() ? before : threshold);
    QTRY_COMPARE(rig.messages.count(), message.isEmpty() ? 0 : 1);
    QVERIFY(QString::fromStdString(rig.messages.last().text).startsWith(message));
    // Only a single file that opened, whatever its content, goes on the list.
    QCOMPARE(recent::Load(), recent ? paths : QStringList());
}

void TestDocumentCommands::dropWithoutFilesLeftToTheField()
{
    Rig rig;
    QLineEdit* field = child<QLineEdit>(rig.window->comparatorsPage(), "textb_threshold1_upper");
    QMimeData text;
    text.setText(QStringLiteral("42"));
    // A URL that is not a local file, with its text cleared, so the drag carries nothing the
    // window or a field could use.
    auto web = filesData({QStringLiteral("https://example.org/a.qxc")});
    web->setText(QString());
    // Sent to the window itself, which refuses the enter, so no drop follows.
    QCOMPARE(dragAndDrop(*rig.window, *web).first, false);
    QCOMPARE(dragAndDrop(*field, text).first, true);  // the field's own drop of text
    // Neither drag led to a message or a recent file.
    QCOMPARE(rig.messages.count(), 0);
    QCOMPARE(recent::Load(), QStringList());
}

QTEST_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"
