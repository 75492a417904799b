/*
 * Checks the program's German translation. While a WindowTranslations object lives, translated
 * texts are returned; most tests therefore build a window, message or guide once before creating
 * it and once while it exists, and then compare the two. Helpers collect every visible text of a
 * window by place, split messages into phrases, and drive real windows against sandboxed settings,
 * temporary folders and simulated ports to produce each kind of user message. Further tests check
 * that German texts fit their widgets, that the log file and the numbers sent to the device stay
 * English and pointed, that the locale is read from the environment in a child process, and that
 * the user's guide has German text and pictures.
 */
#include "config_file_commands.h"
#include "exchange_log_file.h"
#include "file_bytes.h"
#include "log_window.h"
#include "open_failure_words.h"
#include "operation_result.h"
#include "orvandel.h"
#include "port_assign_dialog.h"
#include "quorix.h"
#include "record_database.h"
#include "records_dialog.h"
#include "records_status.h"
#include "result_field.h"
#include "run_program.h"
#include "scoped_com_mapping.h"
#include "session_log.h"
#include "tabform1.h"
#include "test_support.h"
#include "transfer.h"
#include "usage_guide.h"
#include "widgets.h"
#include "window_on_device.h"
#include "window_translations.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QAbstractTextDocumentLayout>
#include <QTextLayout>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

// Makes the messages of one case, in the language installed now.
using Producer = std::function<std::vector<UserMessage>()>;
// Registered so that a std::function can be a data column; each row then runs its producer twice,
// once per language.
Q_DECLARE_METATYPE(Producer)

// The window speaks the user's language: German under a German locale, with Qt's own dialogs and
// buttons, and exactly today's English texts otherwise.
class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void germanIsComplete();
    void englishLoadsNothing_data();
    void englishLoadsNothing();
    void localeFromEnvironment_data();
    void localeFromEnvironment();
    void windowsInGerman_data();
    void windowsInGerman();
    void messagesInGerman_data();
    void messagesInGerman();
    void qtDialogsInGerman();
    void germanWindowLogsInEnglish_data();
    void germanWindowLogsInEnglish();
    void germanComboBoxesNamed();
    void germanResultsFit_data();
    void germanResultsFit();
    void germanWindowCutsNothing();
    void germanUnitFieldFits();
    void germanRecordsStatus_data();
    void germanRecordsStatus();
    void germanStoreMessages_data();
    void germanStoreMessages();
    void numbersStayPointedInGerman();
    void guideInTheWindowsLanguage();
    void guidePicturesInItsLanguage();
    void guideCodeStaysInTheWindow_data();
    void guideCodeStaysInTheWindow();
    void guideTellsAnInstalledUser_data();
    void guideTellsAnInstalledUser();

private:
    // German as used in Germany; it serves both for the translator and, in
    // numbersStayPointedInGerman, as the default locale.
    static QLocale german() { return QLocale(QLocale::German, QLocale::Germany); }
};

namespace {

// One text a window shows: where it is and what it says.
struct ShownText {
    QString where;
    QString text;
};

// A place named twice (widgets without a name) gets its count: "(QToolButton) #2".
void addText(QList<ShownText>& texts, const QString& where, const QString& text)
{
    // seen counts the place itself and every numbered copy already stored, so a third
    // "(QToolButton)" becomes "(QToolButton) #3".
    qsizetype seen = 0;
    for (const ShownText& shown : texts)
        seen += shown.where == where || shown.where.startsWith(where + QStringLiteral(" #"));
    texts.append({seen == 0 ? where : where + QStringLiteral(" #%1").arg(seen + 1), text});
}

void addWidgetTexts(QList<ShownText>& texts, QWidget& widget)
{
    // The place is objectName followed by the class name in parentheses, so unnamed widgets of one
    // class share a place and rely on addText's numbering, which follows the order of the calls.
    const QString name = widget.objectName() + QLatin1Char('(')
        + QLatin1String(widget.metaObject()->className()) + QLatin1Char(')');
    if (widget.isWindow())
        addText(texts, name + QStringLiteral(" title"), widget.windowTitle());
    // Empty tips are recorded too; windowsInGerman skips empty English texts but still needs each
    // of their places to exist in German.
    addText(texts, name + QStringLiteral(" tool tip"), widget.toolTip());
    addText(texts, name + QStringLiteral(" status tip"), widget.statusTip());
    addText(texts, name + QStringLiteral(" accessible name"), widget.accessibleName());
    addText(texts, name + QStringLiteral(" accessible description"),
            widget.accessibleDescription());
    if (auto* label = qobject_cast<QLabel*>(&widget))
        addText(texts, name, label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        addText(texts, name, button->text());
    if (auto* box = qobject_cast<QGroupBox*>(&widget))
        addText(texts, name, box->title());
    if (auto* menu = qobject_cast<QMenu*>(&widget))
        addText(texts, name, menu->title());
    // Items are placed by index, so a German list that reorders or drops an entry no longer lines
    // up with the English one.
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        for (int i = 0; i < combo->count(); ++i)
            addText(texts, name + QStringLiteral(" item %1").arg(i), combo->itemText(i));
    }
    if (auto* list = qobject_cast<QListWidget*>(&widget)) {
        for (int i = 0; i < list->count(); ++i)
            addText(texts, name + QStringLiteral(" item %1").arg(i), list->item(i)->text());
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(&widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            addText(texts, name + QStringLiteral(" tab %1").arg(i), tabs->tabText(i));
            addText(texts, name + QStringLiteral(" tab tip %1").arg(i), tabs->tabToolTip(i));
        }
    }
}

// Every text of a window, its menus and actions, in a fixed order.
QList<ShownText> shownTexts(QWidget& window)
{
    QList<ShownText> texts;
    // The window comes first, then its child widgets in findChildren order, then actions. The
    // numbering of repeated places depends on this order, so English and German windows must be
    // built the same way.
    addWidgetTexts(texts, window);
    for (QWidget* widget : window.findChildren<QWidget*>())
        addWidgetTexts(texts, *widget);
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = QStringLiteral("action ") + action->objectName();
        addText(texts, name, action->text());
        addText(texts, name + QStringLiteral(" tool tip"), action->toolTip());
        addText(texts, name + QStringLiteral(" status tip"), action->statusTip());
    }
    return texts;
}

// Texts German shares with English: names, numbers, paths, and words both languages spell alike.
bool sameInGerman(const QString& text)
{
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression name(QStringLiteral("^(Quorix|COM[0-9]+|Orvandel GmbH)$"));
    static const QStringList alike = {
        QStringLiteral("Adapter:"), QStringLiteral("in %"), QStringLiteral("&?"),
        QStringLiteral("Info"), QStringLiteral("OK"), QStringLiteral("&OK"),
        // The tool tip the English program has always shown in German.
        QStringLiteral("Quorix Fehler löschen")};
    const QString trimmed = text.trimmed();
    // After trimming, a text counts as shared when it has no Latin letter, matches a name pattern
    // exactly, starts with "/", or is on the list. "12:34" and "COM3" need no translation, for
    // example, but "COM3 busy" fails the anchored pattern and must be translated.
    return !trimmed.contains(letter) || name.match(trimmed).hasMatch()
           || trimmed.startsWith(u'/') || alike.contains(trimmed);
}

// The system's words for a failed operation: the C library's or Windows', not the program's.
bool systemWords(const QString& phrase)
{
    if (phrase == u"Access is denied")
        return true;
    // Besides the literal above, these are the C library's strerror texts for five error codes in
    // the current locale, which a German message may quote unchanged.
    for (int code : {ENOENT, EACCES, ENOTDIR, EISDIR, EBUSY}) {
        if (phrase == QString::fromLocal8Bit(std::strerror(code)))
            return true;
    }
    return false;
}

// The phrases of a text, three words or more between punctuation; not its commands (indented).
QStringList phrases(const std::string& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    static const QRegularExpression punctuation(QStringLiteral("[:;.,!?()\"]"));
    static const QRegularExpression word(QStringLiteral("^[A-Za-z']+$"));
    QStringList found;
    // Lines are split at CR LF or LF, and lines starting with four spaces are skipped as commands.
    for (const QString& line : QString::fromStdString(text).split(lineEnd)) {
        if (line.startsWith(QStringLiteral("    ")))
            continue;
        for (const QString& part : line.split(punctuation)) {
            const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
            const auto isWord = [](const QString& w) { return word.match(w).hasMatch(); };
            // A part counts as a phrase when at least three of its blank-separated words are only
            // Latin letters and apostrophes: "The port COM3 is busy" has four such words, while
            // "COM3 /dev/ttyUSB7 busy" has only one.
            if (std::count_if(words.begin(), words.end(), isWord) >= 3)
                found << part.trimmed();
        }
    }
    return found;
}

std::vector<UserMessage> explained(const OpenFailureFacts& facts)
{
    // The empty title counts as shared by sameInGerman, so messagesInGerman does not require the
    // titles to differ.
    return {{MessageIcon::Error, MessageButtons::Ok, "", ExplainOpenFailure(facts)}};
}

OpenFailureFacts failedPort(PortError cause, const std::string& port = "COM3")
{
    OpenFailureFacts facts;
    facts.portName = port;
    // Every failure case shares these facts except the cause and the port; systemText is worded as
    // a system error text so that a German message quoting it may still pass through systemWords.
    facts.devicePath = "/dev/ttyUSB7";
    facts.failure.cause = cause;
    facts.failure.systemCode = 16;
    facts.failure.systemText = "Device or resource busy";
    return facts;
}

// The communication log's lines as a message, without their times (no two runs share them).
UserMessage logLines(Quorix& window)
{
    static const QRegularExpression time(QStringLiteral("[0-9:.]{12}"));
    QString text = window.showCommunicationLog().shownText();
    // Cuts each run of twelve digits, colons and points; "12:34:56.789", for example, is exactly
    // twelve characters long.
    text.remove(time);
    // Closed so the log window does not stay open after the case.
    window.showCommunicationLog().close();
    return {MessageIcon::Information, MessageButtons::Ok, "", text.toStdString()};
}

// The messages a window shows when the send control is pressed with this setup, and its log.
std::vector<UserMessage> pressedWith(const QByteArray& settings)
{
    SettingsSandbox sandbox;
    // Any setup failure returns an empty list, which the non-empty check in messagesInGerman
    // catches.
    if (!sandbox.writeSettingsFile("[General]\n" + settings + "\n"))
        return {};
    QTemporaryDir folder;
    // The mapped path inside the empty temporary folder is never created, so opening COM3 fails.
    ScopedComMapping missing(3, folder.filePath(QStringLiteral("gone")).toStdString());
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    // Press and release are sent separately, like a real click, on the window's send button.
    QTest::mousePress(&window.sendButton(), Qt::LeftButton);
    QTest::mouseRelease(&window.sendButton(), Qt::LeftButton);
    std::vector<UserMessage> shown = messages.messages();
    shown.push_back(logLines(window));
    return shown;
}

std::vector<UserMessage> sentToSilentDevice()
{
    SimOptions options;
    // The device falls silent from the third line on, so the send ends with the time-out message,
    // and the log follows it.
    options.silentFromLine = 3;
    WindowOnDevice rig(options);
    if (!rig.shown())
        return {};
    rig.sendConfiguration();
    std::vector<UserMessage> shown = rig.messages.messages();
    shown.push_back(logLines(rig.window));
    return shown;
}

// The messages of opening a file with this content (none: a file that is not there).
std::vector<UserMessage> opened(const QByteArray& content, bool exists = true)
{
    SettingsSandbox sandbox;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("unit.qxc"));
    QFile file(path);
    // With exists false nothing is written, so the path names no file; a write shorter than the
    // content returns an empty list.
    if (exists && !(file.open(QIODevice::WriteOnly) && file.write(content) == content.size()))
        return {};
    file.close();
    // The sink is built to answer No, so a question raised while opening does not block the run.
    RecordingMessages messages(MessageAnswer::No);
    Quorix window(messages);
    window.fileCommands().openFile(path);
    return messages.messages();
}

std::vector<UserMessage> savedInMissingFolder()
{
    SettingsSandbox sandbox;
    QTemporaryDir folder;
    RecordingMessages messages;
    Quorix window(messages);
    // The folder "missing" is never made, so saving into it has to fail.
    window.fileCommands().saveFile(folder.filePath(QStringLiteral("missing/unit.qxc")));
    return messages.messages();
}

std::vector<UserMessage> logSavedInMissingFolder()
{
    QTemporaryDir folder;
    SessionLog log;
    RecordingMessages messages;
    LogWindow window(log, messages);
    window.saveTo(folder.filePath(QStringLiteral("missing/log.txt")));
    return messages.messages();
}

std::vector<UserMessage> thresholdsRefused(const std::array<std::string, 4>& thresholds)
{
    TransferValues values;
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        values.thresholdText[i] = thresholds[i];
    // Only the threshold texts are set here, plus cycle "5"; each refusal the check returns
    // becomes one error message with an empty title.
    values.cycleText = "5";
    std::vector<UserMessage> messages;
    for (const std::string& text : ThresholdRefusals(values))
        messages.push_back({MessageIcon::Error, MessageButtons::Ok, "", text});
    return messages;
}

// A window made in the language installed now.
std::unique_ptr<QWidget> makeWindow(const QString& kind, MessageSink& messages, SessionLog& log)
{
    if (kind == u"main window")
        return std::make_unique<Quorix>(messages);
    if (kind == u"about box")
        return std::make_unique<Orvandel>();
    if (kind == u"log window")
        return std::make_unique<LogWindow>(log, messages);
    if (kind == u"user's guide")  // its page: guideInTheWindowsLanguage
        return std::make_unique<UsageGuide>();
    if (kind == u"records view")
        return std::make_unique<RecordsDialog>(RecordDatabase::DefaultLocalPath(), QString());
    // Any other kind falls through to the assign device dialog, which is how the "assign device
    // dialog" row reaches it.
    return std::make_unique<PortAssignDialog>(3);
}

}  // namespace

// Every message of the German file is translated, and none is left over from a removed text.
void TestTranslations::germanIsComplete()
{
    QFile file(QStringLiteral(QUORIX_TRANSLATIONS_DIR "/quorix_de.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int messages = 0;
    while (!xml.atEnd()) {
        // Counts every translation element; a type attribute, such as Qt Linguist's marks for
        // unfinished or obsolete entries, fails with its line number.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"translation")
            continue;
        ++messages;
        const QString type = xml.attributes().value(QStringLiteral("type")).toString();
        QVERIFY2(type.isEmpty(), qPrintable(QStringLiteral("a translation is %1, line %2")
                                                .arg(type).arg(xml.lineNumber())));
    }
    QVERIFY(!xml.hasError());
    // More than 150 guards against reading a wrong or nearly empty file, in which the loop would
    // find nothing to fail on.
    QVERIFY(messages > 150);
}

void TestTranslations::englishLoadsNothing_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("English, United States") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("English, United Kingdom")
        << QLocale(QLocale::English, QLocale::UnitedKingdom);
    // No German of the program: Qt's French alone would make a window of two languages.
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
}

// No translator, so every text is its source text: the English program is today's.
void TestTranslations::englishLoadsNothing()
{
    QFETCH(QLocale, locale);
    const WindowTranslations translations(locale);
    QVERIFY(!translations.translated());
    // One program context and one Qt context, so that neither the program's translator nor Qt's
    // own is installed for these locales.
    QCOMPARE(QCoreApplication::translate("Quorix", "&Quit"), QStringLiteral("&Quit"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

void TestTranslations::localeFromEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("translated");
    const QString de = QStringLiteral("de_DE.UTF-8");
    QTest::newRow("LANG German") << QStringList{"LANG=" + de} << true;
    QTest::newRow("LC_ALL German") << QStringList{"LANG=C", "LC_ALL=" + de} << true;
    QTest::newRow("LC_MESSAGES German") << QStringList{"LANG=C", "LC_MESSAGES=" + de} << true;
    QTest::newRow("Austrian German") << QStringList{"LANG=de_AT.UTF-8"} << true;
    QTest::newRow("LANG C") << QStringList{"LANG=C"} << false;
    QTest::newRow("LANG English") << QStringList{"LANG=en_US.UTF-8"} << false;
    QTest::newRow("LC_ALL C over LANG German") << QStringList{"LANG=" + de, "LC_ALL=C"} << false;
}

// The program's own locale lookup, in a fresh process as the program starts: this test program
// again, running only the check below with the environment given.
void TestTranslations::localeFromEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, translated);
    if (qEnvironmentVariableIsSet("QUORIX_EXPECT_TRANSLATED")) {
        // In the child process: only the environment decides, with no locale passed in.
        const WindowTranslations translations;
        const bool expected = qEnvironmentVariableIntValue("QUORIX_EXPECT_TRANSLATED") == 1;
        QCOMPARE(translations.translated(), expected);
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All four locale variables are removed first, so the runner's own settings cannot leak in,
    // and then the row's settings are added.
    for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QLatin1String(name));
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    env.insert(QStringLiteral("QUORIX_EXPECT_TRANSLATED"), translated ? "1" : "0");
    const QString function = QStringLiteral("localeFromEnvironment:") + QTest::currentDataTag();
    // The child runs only this function with the same data tag, so it takes the branch above and
    // reports through its exit code and output.
    const ProgramRun run = runProgram(QCoreApplication::applicationFilePath(), {function}, env);
    QVERIFY(run.started);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
}

void TestTranslations::windowsInGerman_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind :
         {"main window", "about box", "log window", "assign device dialog", "user's guide",
          "records view"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Each text of the window in English and in German: every one that is English is German.
void TestTranslations::windowsInGerman()
{
    QFETCH(QString, kind);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    SessionLog log;
    // The English window is built and destroyed before any translator exists, because the
    // temporary unique_ptr dies at the end of the statement.
    const QList<ShownText> english = shownTexts(*makeWindow(kind, messages, log));
    const WindowTranslations translations(german());
    QVERIFY(translations.translated());
    const QList<ShownText> inGerman = shownTexts(*makeWindow(kind, messages, log));

    // By place: Qt may add a widget of its own to one of them (an empty menu), not to both.
    QHash<QString, QString> germanAt;
    for (const ShownText& shown : inGerman)
        germanAt.insert(shown.where, shown.text);
    QStringList untranslated;
    int translatedCount = 0;
    for (const ShownText& shown : english) {
        // Every English place must exist in German; extra German places are allowed.
        QVERIFY2(germanAt.contains(shown.where), qPrintable(shown.where));
        if (shown.text.isEmpty() || sameInGerman(shown.text))
            continue;
        // Any non-empty, non-shared text that is identical in German is reported as untranslated.
        if (germanAt.value(shown.where) == shown.text)
            untranslated << shown.where + QStringLiteral(": ") + shown.text;
        else
            ++translatedCount;
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
    // At least one changed text guards against a window on which the translation never took
    // effect.
    QVERIFY(translatedCount > 0);
}

void TestTranslations::messagesInGerman_data()
{
    QTest::addColumn<Producer>("produce");
    // COM=3 selects the mapped but missing COM3, and COM=0 selects no port at all.
    QTest::newRow("open failure: device missing") << Producer([] { return pressedWith("COM=3"); });
    QTest::newRow("open failure: no port") << Producer([] { return pressedWith("COM=0"); });
    QTest::newRow("time-out") << Producer(sentToSilentDevice);
    QTest::newRow("file not there") << Producer([] { return opened({}, false); });
    QTest::newRow("file cannot be written") << Producer(savedInMissingFolder);
    QTest::newRow("log cannot be saved") << Producer(logSavedInMissingFolder);
    // These thresholds give three refusals: upper 1 out of range, lower 1 with the decimal-point
    // hint, and the order of comparator 2, because 0 lies below 1.
    QTest::newRow("thresholds out of range")
        << Producer([] { return thresholdsRefused({"200", "-12,5", "0", "1"}); });
    using Cause = PortError;
    QTest::newRow("port in use by two") << Producer([] {
        OpenFailureFacts facts = failedPort(Cause::Busy);
        // Two holders, one of them without a name, so the message has to word both cases.
        facts.failure.holders = {{41, "cat"}, {42, ""}};
        return explained(facts);
    });
    QTest::newRow("port in use, ModemManager probing") << Producer([] {
        OpenFailureFacts facts = failedPort(Cause::Busy);
        facts.failure.holders = {{41, "ModemManager"}};
        // The facts carry the literal that systemWords() lets stay in English.
        facts.systemWords = "Access is denied";
        return explained(facts);
    });
    QTest::newRow("port in use, nobody known")
        << Producer([] { return explained(failedPort(Cause::Busy)); });
    QTest::newRow("no permission, join dialout") << Producer([] {
        OpenFailureFacts facts = failedPort(Cause::PermissionDenied);
        facts.group = "dialout";
        facts.userName = "alice";
        return explained(facts);
    });
    QTest::newRow("no permission, log in again") << Producer([] {
        OpenFailureFacts facts = failedPort(Cause::PermissionDenied);
        facts.group = "uucp";
        facts.accountGroups = {"uucp"};
        return explained(facts);
    });
    QTest::newRow("no permission, ask, group") << Producer([] {
        OpenFailureFacts facts = failedPort(Cause::PermissionDenied);
        facts.group = "uucp";
        return explained(facts);
    });
    QTest::newRow("no permission, ask")
        << Producer([] { return explained(failedPort(Cause::PermissionDenied)); });
    QTest::newRow("path not a serial device")
        << Producer([] { return explained(failedPort(Cause::NotSerialDevice, "/dev/null")); });
    QTest::newRow("path not present")
        << Producer([] { return explained(failedPort(Cause::NotPresent, "/dev/ttyUSB7")); });
    QTest::newRow("not serial") << Producer([] {
        return explained(failedPort(Cause::NotSerialDevice));
    });
    QTest::newRow("open already")
        << Producer([] { return explained(failedPort(Cause::AlreadyOpen)); });
    QTest::newRow("unmapped") << Producer([] { return explained(failedPort(Cause::Unmapped)); });
    QTest::newRow("other cause") << Producer([] { return explained(failedPort(Cause::Other)); });
    QTest::newRow("adapter taken by brltty") << Producer([] {
        OpenFailureFacts facts = failedPort(Cause::NotPresent);
        facts.takers.orphans = {{"1a86:7523", "QinHeng USB Serial"}};
        facts.takers.brlttyRunning = true;
        facts.takers.brlttyRules = true;
        return explained(facts);
    });
    QTest::newRow("adapter probed by ModemManager") << Producer([] {
        OpenFailureFacts facts = failedPort(Cause::NotPresent);
        facts.takers.orphans = {{"1a86:7523", ""}};
        facts.takers.modemManagerRunning = true;
        return explained(facts);
    });
}

// Each message the program can show, made by its own code in English and in German: no phrase
// of the English one is left in the German one, except names, commands and the system's words.
void TestTranslations::messagesInGerman()
{
    QFETCH(Producer, produce);
    const std::vector<UserMessage> english = produce();
    QVERIFY(!english.empty());
    // Created in place after the English run and reset right after the German one, so that later
    // rows start without it.
    std::optional<WindowTranslations> translations(std::in_place, german());
    const std::vector<UserMessage> inGerman = produce();
    translations.reset();
    QCOMPARE(inGerman.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        QCOMPARE(inGerman[i].icon, english[i].icon);
        QCOMPARE(inGerman[i].buttons, english[i].buttons);
        // A title both languages share, such as an empty one, need not differ.
        if (!sameInGerman(QString::fromStdString(english[i].title)))
            QCOMPARE_NE(inGerman[i].title, english[i].title);
        const QStringList englishPhrases = phrases(english[i].text);
        // Each English message needs at least one phrase, or the loop below would pass on nothing.
        QVERIFY(!englishPhrases.isEmpty());
        const QString german = QString::fromStdString(inGerman[i].text);
        for (const QString& phrase : englishPhrases) {
            QVERIFY2(systemWords(phrase) || !german.contains(phrase),
                     qPrintable(QStringLiteral("left in English: \"%1\" in\n%2")
                                    .arg(phrase, german)));
        }
    }
}

// Qt's own words in German too: the buttons of a message box and the file dialog.
void TestTranslations::qtDialogsInGerman()
{
    const WindowTranslations translations(german());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Info"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));

    QFileDialog dialog;
    // The non-native dialog is forced, so Qt's own widgets, rather than the platform's, can be
    // found by name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(child<QLabel>(dialog, "lookInLabel")->text(), QStringLiteral("Suchen in:"));
    auto* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

void TestTranslations::germanWindowLogsInEnglish_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("english");
    // With a silent device, the first line gets no answer, so one of seven lines counts as sent.
    QTest::newRow("no answer") << true << QByteArray("outcome: no answer (1 of 7 lines sent)");
    QTest::newRow("not opened")
        << false << QByteArray("port could not be opened: /nonexistent/ttyQX7: ");
}

// The log file is one format for every program: a German window writes its lines in English,
// while its own log window and result field speak German.
void TestTranslations::germanWindowLogsInEnglish()
{
    QFETCH(bool, opens);
    QFETCH(QByteArray, english);
    const WindowTranslations translations(german());
    SimOptions options;
    options.silent = true;
    WindowOnDevice rig(options);
    QVERIFY(rig.shown());
    std::optional<ScopedComMapping> missing;
    if (!opens) {
        missing.emplace(7, "/nonexistent/ttyQX7");
        // Index 6 selects COM7, which is mapped to a path that does not exist.
        rig.window.serialPage().SetComIndex(6);
    }
    rig.sendConfiguration();
    QCOMPARE(rig.messages.count(), 1);
    // Flushed so the file holds every line before it is read.
    rig.window.logFile().flush();
    const QByteArray file = readBytes(rig.sandbox.stateHome() + "/quorix/communication.log");
    QVERIFY2(file.contains(english), file.constData());
    QVERIFY2(file.contains("outcome: "), file.constData());
    // These German words appear in the log window's lines; any of them in the file would mean a
    // translated line had been written.
    for (const char* german : {"Ergebnis", "Antwort", "Zeile", "gesendet", "Port", "zugeordnet"})
        QVERIFY2(!file.contains(german), file.constData());
    const QString shown = rig.window.showCommunicationLog().shownText();
    QVERIFY2(shown.contains(QStringLiteral("Ergebnis: ")), qPrintable(shown));
    QVERIFY2(!shown.contains(QStringLiteral("outcome: ")), qPrintable(shown));
    if (opens) {  // the German result has room for its time as the English one has
        const QString result = rig.window.resultField().text();
        // The middle dot separates the result text from its time.
        QVERIFY2(result.startsWith(QStringLiteral("Keine Antwort bei Zeile 1 \u00b7 ")),
                 qPrintable(result));
    }
}

// A screen reader hears what a combo box is for in German as well, not only its value.
void TestTranslations::germanComboBoxesNamed()
{
    const WindowTranslations translations(german());
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    const std::pair<const char*, QString> combos[] = {
        {"combo_com", QStringLiteral("Serieller Port")},
        {"combo_cycle", QStringLiteral("Fehlerl\u00f6schzyklus in Sekunden")}};
    for (const auto& [name, spoken] : combos) {
        auto* combo = child<QComboBox>(window, name);
        QVERIFY(combo);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(combo);
        QVERIFY(node);
        // The name is German for both the combo box and its first accessible child, while the
        // value stays the current text.
        QCOMPARE(node->text(QAccessible::Name), spoken);
        QCOMPARE(node->text(QAccessible::Value), combo->currentText());
        QCOMPARE(node->child(0)->text(QAccessible::Name), spoken);
    }
}

void TestTranslations::germanResultsFit_data()
{
    QTest::addColumn<QString>("status");
    QTest::newRow("connected") << "Connection to Quorix established.";
    QTest::newRow("sending") << "Send error handling %1";
}

// The longest German results and status texts fit side by side in the window of fixed size.
void TestTranslations::germanResultsFit()
{
    QFETCH(QString, status);
    const WindowTranslations translations(german());
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    const QSize fixedSize = rig.window.size();
    const bool numbered = status.contains(u'%');
    // Numbered statuses are translated in the Transfer context and filled with 3, the others in
    // the main context.
    const QString statusText = numbered
        ? QCoreApplication::translate("Transfer", qPrintable(status)).arg(3)
        : QCoreApplication::translate("Quorix", qPrintable(status));
    // The German text must differ from the English one, so a missing translation fails here rather
    // than passing as a fit.
    QVERIFY(statusText != (numbered ? status.arg(3) : status));
    rig.window.setStatusText(statusText);
    ResultField& field = rig.window.resultField();
    QLabel* statusLine = child<QLabel>(rig.window, "statusLine");
    // Each of the longest result texts is shown as stale, and events are processed before
    // measuring. The field must show its whole text, the status line must get at least its size
    // hint, and the two must not overlap.
    for (const QString& text : ResultField::longestResults()) {
        field.showResult({text.toStdString(), "detail", "12:34", Verdict::NoAnswer});
        field.setStale(true);
        QApplication::processEvents();
        QVERIFY2(field.showsWholeText(), qPrintable(text));
        QVERIFY2(statusLine->width() >= statusLine->sizeHint().width(),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(statusText)
                                .arg(statusLine->width()).arg(statusLine->sizeHint().width())));
        QVERIFY(statusLine->geometry().right() < field.geometry().left());
    }
    // The window keeps its size, so the fit did not come from the window growing.
    QCOMPARE(rig.window.size(), fixedSize);
}

// Every label, button and tab of the German window shows its whole text on every page.
void TestTranslations::germanWindowCutsNothing()
{
    const WindowTranslations translations(german());
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* tabs = child<QTabWidget>(window, "tabctrl_1");
    for (int page = 0; page < tabs->count(); ++page) {
        // Making each page current and processing events gives its widgets real geometry before
        // they are measured.
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        QVERIFY2(tabs->tabBar()->sizeHint().width() <= tabs->tabBar()->width(),
                 "the tabs do not fit beside each other");
        for (QWidget* widget : tabs->currentWidget()->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(widget);
            const bool wraps = label && label->wordWrap();
            const bool shown = widget->isVisibleTo(&window);
            // Hidden widgets, word-wrapping labels, and anything that is not a label, button or
            // group box are skipped.
            if (!shown || wraps || !(label || qobject_cast<QAbstractButton*>(widget)
                                     || qobject_cast<QGroupBox*>(widget)))
                continue;
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                     qPrintable(QStringLiteral("%1 on page %2: %3 < %4")
                                    .arg(widget->objectName()).arg(page)
                                    .arg(widget->width()).arg(widget->minimumSizeHint().width())));
            // Labels must reach their full size hint; buttons and group boxes need only their
            // minimum.
            QVERIFY2(widget->width() >= widget->sizeHint().width() || !label,
                     qPrintable(widget->objectName()));
        }
    }
}

// The send button keeps its whole German text beside the Unit field.
void TestTranslations::germanUnitFieldFits()
{
    const WindowTranslations translations(german());
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    // Unit recording is turned on before the window is shown, so the Unit label and field take
    // part in the layout being measured.
    window.setRecordUnits(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* label = child<QLabel>(window, "label_unit");
    QCOMPARE(label->text(), QStringLiteral("&Einheit:"));
    for (QWidget* widget : {static_cast<QWidget*>(&window.sendButton()),
                            static_cast<QWidget*>(label)})
        QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(widget->objectName()));
    auto* field = child<QLineEdit>(window, "edit_unit");
    // Width of a ten-character sample serial number, so the field can show a whole one.
    const int tenCharacters = field->fontMetrics().horizontalAdvance(QStringLiteral("SN-0000000"));
    QVERIFY(field->width() >= tenCharacters);
}

void TestTranslations::germanRecordsStatus_data()
{
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QString>("failedUnit");
    QTest::addColumn<QString>("shown");
    // The rows cover the German singular and plural, and a failed store with zero waiting.
    QTest::newRow("one waits") << 1 << QString() << QString::fromUtf8("1 Datensatz wartet");
    QTest::newRow("three wait") << 3 << QString() << QString::fromUtf8("3 Datensätze warten");
    QTest::newRow("not recorded")
        << 0 << QStringLiteral("SN-1") << QString::fromUtf8("SN-1 nicht aufgezeichnet");
}

// The status bar's word on the records in German, as the rest of the window.
void TestTranslations::germanRecordsStatus()
{
    QFETCH(int, waiting);
    QFETCH(QString, failedUnit);
    QFETCH(QString, shown);
    const WindowTranslations translations(german());
    RecordsStatus status;
    status.showWaiting(waiting, QStringLiteral("connection refused"));
    if (!failedUnit.isEmpty())
        status.showStoreResult(failedUnit, QStringLiteral("disk full"));
    QCOMPARE(status.text(), shown);
    // Neither state's English tool-tip phrase may remain.
    QVERIFY(!status.toolTip().contains(QStringLiteral("wait on this bench")));
    QVERIFY(!status.toolTip().contains(QStringLiteral("could not be stored")));
}

void TestTranslations::germanStoreMessages_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("inGerman");
    QTest::newRow("a damaged store") << QString() << "is not a record store or is damaged"
                                     << QString::fromUtf8("ist kein Datensatzspeicher");
    QTest::newRow("a server's URL refused")
        << "mysql://bench@line-db/quorix" << "does not start with postgresql://"
        << "beginnt nicht mit postgresql://";
    QTest::newRow("a server's option refused")
        << "postgresql://bench@line-db/quorix?sslcert=x" << "is not one the record server"
        << QString::fromUtf8("darf die URL des Datensatzservers nicht setzen");
}

// What the record store says reaches the German window in German.
void TestTranslations::germanStoreMessages()
{
    QFETCH(QString, server);
    QFETCH(QString, english);
    QFETCH(QString, inGerman);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("records.sqlite"));
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // 8192 bytes of one repeated value, which no record store accepts, so the local store reads as
    // damaged.
    QVERIFY(damaged.write(QByteArray(8192, '\x5a')) == 8192);
    damaged.close();
    const WindowTranslations translations(german());
    RecordsDialog dialog(path, server);
    QSignalSpy read(&dialog, &RecordsDialog::readFinished);
    // If a read is under way, the test waits up to 30 seconds for readFinished; a dialog that has
    // already finished skips the wait.
    QVERIFY(!dialog.isReading() || read.wait(30000));
    const QString source = dialog.source();
    QVERIFY2(source.contains(inGerman), qPrintable(source));
    QVERIFY2(!source.contains(english), qPrintable(source));
}

// German words, but the numbers the device gets keep their decimal point.
void TestTranslations::numbersStayPointedInGerman()
{
    const WindowTranslations translations(german());
    const QLocale before;
    // The default locale is switched too, because number formatting follows it, and it is restored
    // right after the send.
    QLocale::setDefault(german());
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    rig.sendConfiguration();
    QLocale::setDefault(before);
    QCOMPARE(rig.messages.count(), 0);
    const auto received = rig.port.device.receivedLines();
    QVERIFY(!received.empty());
    for (const std::string& line : received)
        QVERIFY2(line.find(',') == std::string::npos, line.c_str());
}

// The guide's page is the README's guide in English and its translation in German, each with
// every picture it names.
void TestTranslations::guideInTheWindowsLanguage()
{
    const auto pageOf = [](const UsageGuide& guide) {
        return guide.browser()->document()->toPlainText();
    };
    const UsageGuide english;
    QVERIFY(pageOf(english).startsWith(QStringLiteral("Using the tool")));
    QVERIFY(pageOf(english).contains(QStringLiteral("Trim an offset while the device runs")));

    const WindowTranslations translations(german());
    QVERIFY(translations.translated());
    const UsageGuide inGerman;
    const QString page = pageOf(inGerman);
    QVERIFY(page.startsWith(QStringLiteral("Bedienung des Programms")));
    for (const char* words : {"Einen Offset im laufenden Betrieb abgleichen", "Offset-Abgleich",
                              "Fehlerbehandlung einschalten", "Konfiguration an Quorix senden"})
        QVERIFY2(page.contains(QString::fromUtf8(words)), words);
    QVERIFY(!page.contains(QStringLiteral("Trim an offset")));
    int pictures = 0;
    // Every image fragment's name is loaded through the browser and must decode to a picture; at
    // least four are required.
    for (QTextBlock block = inGerman.browser()->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant picture =
                inGerman.browser()->loadResource(QTextDocument::ImageResource, name);
            QVERIFY2(!QImage::fromData(picture.toByteArray()).isNull(),
                     qPrintable(name.toString()));
            ++pictures;
        }
    }
    QVERIFY(pictures >= 4);
}

namespace {

// The names of the pictures the guide's page shows, in order.
QStringList picturesOf(const UsageGuide& guide)
{
    QStringList names;
    // Walks every fragment of every block in document order and keeps the names of image fragments
    // only.
    for (QTextBlock block = guide.browser()->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat())
                names << format.toImageFormat().name();
        }
    }
    return names;
}

QByteArray pictureBytes(const UsageGuide& guide, const QString& name)
{
    // Loads the picture bytes through the browser, as the page itself would.
    return guide.browser()->loadResource(QTextDocument::ImageResource, QUrl(name)).toByteArray();
}

}  // namespace

// The German guide shows the German window: its own pictures, each another picture than the
// English one of the same page.
void TestTranslations::guidePicturesInItsLanguage()
{
    const UsageGuide english;
    const QStringList englishPictures = picturesOf(english);
    QVERIFY(englishPictures.size() >= 4);
    const WindowTranslations translations(german());
    const UsageGuide inGerman;
    const QStringList germanPictures = picturesOf(inGerman);
    QCOMPARE(germanPictures.size(), englishPictures.size());
    for (const QString& name : germanPictures) {
        QVERIFY2(name.startsWith(QStringLiteral("doc/guide/de/")), qPrintable(name));
        // Drops the "/de" folder to get the English name: "doc/guide/de/x.png" becomes
        // "doc/guide/x.png".
        const QString englishName = QString(name).replace(QStringLiteral("/de/"), "/");
        QVERIFY2(englishPictures.contains(englishName), qPrintable(name));
        const QByteArray picture = pictureBytes(inGerman, name);
        QVERIFY2(!QImage::fromData(picture).isNull(), qPrintable(name));
        // Each German picture must decode and must differ byte for byte from its English
        // counterpart.
        QVERIFY2(picture != pictureBytes(english, englishName), qPrintable(name));
    }
}

void TestTranslations::guideCodeStaysInTheWindow_data()
{
    QTest::addColumn<bool>("inGerman");
    QTest::addColumn<int>("width");
    QTest::newRow("English") << false << 0;
    QTest::newRow("German") << true << 0;
    QTest::newRow("English, narrow") << false << 420;
    QTest::newRow("German, narrow") << true << 420;
}

// Every code line can be read in the guide's window: none runs out of it on the right.
void TestTranslations::guideCodeStaysInTheWindow()
{
    QFETCH(bool, inGerman);
    QFETCH(int, width);
    std::optional<WindowTranslations> translations;
    if (inGerman)
        translations.emplace(german());
    UsageGuide guide;
    // Width 0 keeps the guide's own size; 420 forces a narrow window.
    if (width > 0)
        guide.resize(width, guide.height());
    guide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    QTextBrowser& page = *guide.browser();
    QAbstractTextDocumentLayout& layout = *page.document()->documentLayout();
    int codeLines = 0;
    for (QTextBlock block = page.document()->begin(); block.isValid(); block = block.next()) {
        // Only blocks marked as fenced code are measured.
        if (!block.blockFormat().hasProperty(QTextFormat::BlockCodeFence))
            continue;
        const qreal left = layout.blockBoundingRect(block).left();
        for (int index = 0; index < block.layout()->lineCount(); ++index, ++codeLines) {
            const QTextLine line = block.layout()->lineAt(index);
            // The right edge is the block's left edge in the document plus the line's x plus its
            // natural width, compared against the viewport width.
            const qreal right = left + line.x() + line.naturalTextWidth();
            QVERIFY2(right <= page.viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2: %3")
                                    .arg(right).arg(page.viewport()->width())
                                    .arg(block.text().mid(line.textStart(),
                                                          line.textLength()))));
        }
    }
    // More than ten code lines must be measured, so a guide with no fenced code cannot pass by
    // measuring nothing.
    QVERIFY(codeLines > 10);
    if (width == 0)  // at the window's own size every picture fits as well
        QCOMPARE(page.horizontalScrollBar()->maximum(), 0);
}

void TestTranslations::guideTellsAnInstalledUser_data()
{
    QTest::addColumn<bool>("inGerman");
    QTest::addColumn<QString>("equalThresholds");
    QTest::addColumn<QString>("wrongThresholds");
    QTest::newRow("English") << false << "both may be equal" << "must be greater";
    QTest::newRow("German") << true << QString::fromUtf8("beide dürfen gleich sein")
                            << QString::fromUtf8("muss größer");
}

// The guide is for a technician with the installed program: the simulated device is the
// installed quorix-sim, not a script of the source tree; equal thresholds are taken.
void TestTranslations::guideTellsAnInstalledUser()
{
    QFETCH(bool, inGerman);
    QFETCH(QString, equalThresholds);
    QFETCH(QString, wrongThresholds);
    std::optional<WindowTranslations> translations;
    if (inGerman)
        translations.emplace(german());
    const UsageGuide guide;
    // simplified() collapses line breaks and runs of blanks, so commands wrapped across lines
    // still match.
    const QString page = guide.browser()->document()->toPlainText().simplified();
    QVERIFY(page.contains(QStringLiteral("quorix-sim --link /tmp/quorix-sim")));
    QVERIFY(page.contains(QStringLiteral("QUORIX_COM2=/tmp/quorix-sim quorix")));
    QVERIFY(!page.contains(QStringLiteral("scripts/")));
    QVERIFY(page.contains(equalThresholds));
    // The wording for wrong thresholds must be absent, while the wording for equal thresholds must
    // be present.
    QVERIFY(!page.contains(wrongThresholds));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
