/*
 * Grabs windows, dialogs and an icon sheet into PNG files under QUORIX_SCREENSHOT_DIR, most of
 * them in an English and a German row. Each test builds its window inside a SettingsSandbox, or
 * inside a WindowOnDevice rig that talks to a simulated device, and drives it into a state before
 * calling save. save refuses a picture whose visible labels show the temporary folder, so tests
 * first rewrite sandbox or scratch paths to the path a user would see. PictureLanguage switches
 * the default QLocale and holds WindowTranslations for its scope, then restores the locale it
 * found.
 */
#include "elided_label.h"
#include "log_window.h"
#include "orvandel.h"
#include "palettes.h"
#include "quorix.h"
#include "record_database.h"
#include "records_dialog.h"
#include "result_field.h"
#include "scratch_machine.h"
#include "svg_icon.h"
#include "test_support.h"
#include "widgets.h"
#include "window_on_device.h"
#include "window_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <QUuid>

#include <optional>

namespace {

// The window's texts in the row's language ("en" or "de") for the scope, so the guide's
// German pictures show the German window.
class PictureLanguage {
public:
    // The current default locale is kept for the destructor; English rows return early with no
    // translations, so the windows' own texts show.
    explicit PictureLanguage(const QString& language) : before(QLocale())
    {
        if (language == QLatin1String("en"))
            return;
        const QLocale locale(language);
        QLocale::setDefault(locale);
        translations.emplace(locale);
    }
    ~PictureLanguage() { QLocale::setDefault(before); }
    PictureLanguage(const PictureLanguage&) = delete;
    PictureLanguage& operator=(const PictureLanguage&) = delete;

private:
    QLocale before;
    // Empty for English rows and holding the translations for German ones.
    std::optional<WindowTranslations> translations;
};

// The guide's pictures in each language: English beside the README, German in de/.
void addLanguageRows(const char* name)
{
    // Row tags such as "log en" and "log de"; the data column carries the language code.
    for (const char* language : {"en", "de"})
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name),
                                                               QLatin1String(language))))
            << QString::fromLatin1(language);
}

// The log file lies in the test's sandbox; a picture names it where a user's is.
bool showUsersLogPath(QWidget& log, const SettingsSandbox& sandbox)
{
    auto* file = child<QLabel>(log, "label_file");
    // Gives false when the label is missing or does not show the sandbox path, which fails the
    // test rather than saving an unchanged path.
    const QString sandboxed = sandbox.stateHome() + QStringLiteral("/quorix/");
    if (!file || !file->text().contains(sandboxed))
        return false;
    file->setText(file->text().replace(sandboxed, QStringLiteral("~/.local/state/quorix/")));
    return true;
}

}  // namespace

// Writes PNG pictures of every window and page into the build folder, for people to look at.
class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mainWindowPages_data();
    void mainWindowPages();
    void sending();
    void logAfterOneErrAnswer_data();
    void logAfterOneErrAnswer();
    void propertiesWithAdapter();
    void aboutBox();
    void iconSheet();
    void failureInPalette_data();
    void failureInPalette();
    void recordingUnits_data();
    void recordingUnits();

private:
    bool save(QWidget& widget, const QString& name, const QString& language = "en");

    // QUORIX_SCREENSHOT_DIR is a compile-time macro holding the output folder.
    QDir folder{QStringLiteral(QUORIX_SCREENSHOT_DIR)};
};

void TestScreenshots::initTestCase()
{
    // mkpath(".") creates the output folder itself, along with any missing parents.
    QVERIFY(folder.mkpath(QStringLiteral(".")));
}

// Saves the picture as name@<scale>x.png, a German one in de/. A picture never shows the
// temporary folder the tests run in: a reader of the guide would take it for their own path.
bool TestScreenshots::save(QWidget& widget, const QString& name, const QString& language)
{
    const QString scratch = QDir::tempPath();
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        // Only labels visible within widget are checked, since hidden ones cannot appear in the
        // grab.
        if (label->isVisibleTo(&widget) && label->text().contains(scratch)) {
            qWarning("%s shows %s", qPrintable(name), qPrintable(label->text()));
            return false;
        }
    }
    const QPixmap picture = widget.grab();
    const QString scale = QString::number(qRound(picture.devicePixelRatio()));
    const QString place = language == QLatin1String("en") ? QString() : language + u'/';
    // Creates de/ for German pictures, or the folder itself for English ones.
    if (!folder.mkpath(place.isEmpty() ? QStringLiteral(".") : place))
        return false;
    const QString path =
        folder.filePath(QStringLiteral("%1%2@%3x.png").arg(place, name, scale));
    qInfo("%s", qPrintable(path));
    // A null grab counts as failure, just like a failed save.
    return !picture.isNull() && picture.save(path);
}

void TestScreenshots::mainWindowPages_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("language");
    // Pages in tab order: the array index is the tab index passed to setCurrentIndex.
    const std::pair<const char*, const char*> pages[] = {
        {"Properties", "quorix-1-properties"}, {"Comparators", "quorix-2-comparators"},
        {"Offset Adjustment", "quorix-3-offsets"}, {"Error Handling", "quorix-4-errors"}};
    for (int tab = 0; tab < 4; ++tab) {
        for (const char* language : {"en", "de"})
            QTest::addRow("%s %s", pages[tab].first, language)
                << tab << QString::fromLatin1(pages[tab].second) << QString::fromLatin1(language);
    }
}

void TestScreenshots::mainWindowPages()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, language);
    // The locale is switched before the window is built, so the window is constructed with that
    // language's texts.
    const PictureLanguage inLanguage(language);
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    // Chosen before show, so the first exposed frame already shows the page.
    child<QTabWidget>(window, "tabctrl_1")->setCurrentIndex(tab);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(save(window, name, language));
}

void TestScreenshots::logAfterOneErrAnswer_data()
{
    QTest::addColumn<QString>("language");
    addLanguageRows("log");
}

void TestScreenshots::logAfterOneErrAnswer()
{
    QFETCH(QString, language);
    const PictureLanguage inLanguage(language);
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    // An empty cycle text: the device answers the last line with an ERR.
    child<QComboBox>(rig.window, "combo_cycle")->setCurrentIndex(-1);
    rig.sendConfiguration();
    rig.window.showCommunicationLog();
    // The top-level window that holds the log text is grabbed, not the text edit alone.
    QWidget* log = child<QPlainTextEdit>(rig.window, "text_log")->window();
    QVERIFY(QTest::qWaitForWindowExposed(log));
    QVERIFY(showUsersLogPath(*log, rig.sandbox));
    QVERIFY(save(*log, QStringLiteral("communication-log-one-err"), language));
    // The main window is saved as well, showing the failed result from the same send.
    QVERIFY(save(rig.window, QStringLiteral("quorix-6-result-not-ok"), language));
}

// A USB adapter with a long by-id name, assigned to COM2 in the settings file.

void TestScreenshots::propertiesWithAdapter()
{
    ScratchMachine machine;
    SettingsSandbox sandbox;
    SimDevice device;
    // Both the scratch machine and the simulated device have to be ready before links to the
    // device are made.
    QVERIFY(machine.isValid() && device.start());
    const QString link = QStringLiteral(
        "serial/by-id/usb-Future_Technology_Devices_International_Ltd_FT232R_USB_UART_"
        "A1B2C3D4E5-if00-port0");
    // ttyUSB0 leads to the simulated device, and the by-id link reaches it through
    // "../../ttyUSB0", two levels up from serial/by-id.
    QVERIFY(machine.addLink("ttyUSB0", QString::fromStdString(device.devicePath())));
    QVERIFY(machine.addLink(link, "../../ttyUSB0"));
    QVERIFY(machine.addUsbAdapter("ttyUSB0", "0403", "6001", "FTDI", "FT232R USB UART",
                                  "A1B2C3D4E5"));
    // Settings in INI form with CRLF line ends: COM2 is selected and mapped to the by-id path
    // inside the scratch machine.
    QVERIFY(sandbox.writeSettingsFile("[General]\r\nCOM=2\r\n[Ports]\r\nCOM2="
                                      + machine.dev(link).toUtf8() + "\r\n"));
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The scratch machine stands for /dev: the picture shows the path a user's adapter has.
    auto* shown = child<ElidedLabel>(window, "label_device");
    // The label has to start with the scratch path before it is rewritten, so the replace below is
    // known to hit.
    QVERIFY(shown && shown->fullText().startsWith(machine.dev()));
    shown->setFullText(shown->fullText().replace(machine.dev(), QStringLiteral("/dev")));
    QVERIFY(save(window, QStringLiteral("quorix-1-properties-adapter")));
}

void TestScreenshots::sending()
{
    SettingsSandbox sandbox;
    SimDevice device;
    QVERIFY(device.start());
    ScopedComMapping mapping(2, device.devicePath());
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The press is not released over the button, so the picture shows it held down.
    QTest::mousePress(&window.sendButton(), Qt::LeftButton);
    QVERIFY(save(window, QStringLiteral("quorix-5-connected")));
    // Released outside the button: no click, so nothing is sent (the send has its own suite).
    QTest::mouseRelease(&window.sendButton(), Qt::LeftButton, {}, QPoint(-5, -5));
    // No message and no line at the device confirm that the release outside the button sent
    // nothing.
    QCOMPARE(messages.count(), 0);
    QVERIFY(device.receivedLines().empty());
}

void TestScreenshots::aboutBox()
{
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Orvandel& about = window.aboutBox();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QVERIFY(save(about, QStringLiteral("orvandel")));
    // Closed before the window that provides it goes out of scope.
    about.close();
}

// The window and send button icons side by side at the sizes they are used at.
void TestScreenshots::iconSheet()
{
    // Icons go in columns and sizes in rows, each cell 106 logical pixels; example: 3 icons by 5
    // sizes give a sheet of 328 x 540 logical pixels.
    const QList<int> sizes = {16, 24, 32, 48, 96};
    const QStringList icons = {":/icons/icon100.svg", ":/icons/icon101.svg",
                               ":/icons/icon102.svg"};
    const qreal ratio = qApp->devicePixelRatio();
    const int columns = static_cast<int>(icons.size());
    const int rows = static_cast<int>(sizes.size());
    QPixmap sheet(QSize(10 + 106 * columns, 10 + 106 * rows) * ratio);
    // The pixmap is sized in device pixels and marked with the ratio, so painter coordinates below
    // are logical.
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&sheet);
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const QIcon icon = svgIcon(icons[column]);
            const QPoint at(10 + 106 * column, 10 + 106 * row);
            // Each icon is rendered at the display ratio, so it comes out at the pixel density the
            // icons are shown at.
            painter.drawPixmap(at, icon.pixmap(QSize(sizes[row], sizes[row]), ratio));
        }
    }
    painter.end();
    const QString path = folder.filePath(
        QStringLiteral("icons@%1x.png").arg(qRound(ratio)));
    QVERIFY(sheet.save(path));
}

void TestScreenshots::failureInPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << lightFusionPalette();
    QTest::newRow("dark") << darkFusionPalette();
}

// A failed result, the log with the refused line and the offset arrows, in the light palette
// and in a dark one.
void TestScreenshots::failureInPalette()
{
    QFETCH(QPalette, palette);
    // The data tag, "light" or "dark", becomes part of each file name.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QPalette before = QApplication::palette();
    // Set before the rig builds the window, so every widget picks up the palette.
    QApplication::setPalette(palette);
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    child<QComboBox>(rig.window, "combo_cycle")->setCurrentIndex(-1);  // answered with ERR
    rig.sendConfiguration();
    // The failure has to be showing before the picture is taken.
    QVERIFY(rig.window.resultField().showsFailure());
    QVERIFY(save(rig.window, QStringLiteral("palette-%1-quorix-result-failed").arg(name)));
    QWidget& log = rig.window.showCommunicationLog();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QVERIFY(showUsersLogPath(log, rig.sandbox));
    QVERIFY(save(log, QStringLiteral("palette-%1-communication-log").arg(name)));
    log.close();
    // Index 2 is the Offset Adjustment page, as in mainWindowPages.
    child<QTabWidget>(rig.window, "tabctrl_1")->setCurrentIndex(2);
    child<QToolButton>(rig.window, "pictbttn_rcvup")->setEnabled(true);  // as after Enable
    QVERIFY(save(rig.window, QStringLiteral("palette-%1-quorix-offsets").arg(name)));
    QApplication::setPalette(before);
}

namespace {

// Earlier days of a bench, for the bars above the records.
std::vector<RecordEntry> earlierUnits()
{
    const QDateTime today = QDateTime::currentDateTimeUtc();
    // Per day, the counts of done, refused and no answer units; example: day 0 gives 14 + 1 + 0 =
    // 15 units.
    const int perDay[][3] = {{14, 1, 0}, {22, 0, 2}, {9, 3, 1}, {18, 2, 0}};
    std::vector<RecordEntry> units;
    for (int day = 0; day < 4; ++day) {
        int number = 0;
        for (int part = 0; part < 3; ++part) {
            for (int i = 0; i < perDay[day][part]; ++i, ++number) {
                RecordEntry unit;
                unit.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                // Days 0 to 3 fall 4 to 1 days before today, one minute apart within a day.
                unit.time = today.addDays(day - 4).addSecs(60 * number);
                // number runs on across outcomes, so day 1 starts at SN-4630 and day 3 ends at
                // SN-4709.
                unit.unit = QStringLiteral("SN-%1").arg(4600 + 30 * day + number);
                unit.bench = QStringLiteral("line3-bench2");
                unit.outcome = QString::fromLatin1(
                    part == 0 ? "done" : part == 1 ? "refused" : "no answer");
                units.push_back(unit);
            }
        }
    }
    return units;
}

}  // namespace

void TestScreenshots::recordingUnits_data()
{
    QTest::addColumn<QString>("language");
    addLanguageRows("records");
}

// The Unit field after three scans with the line's server down, and the records view.
void TestScreenshots::recordingUnits()
{
    QFETCH(QString, language);
    const PictureLanguage inLanguage(language);
    QTcpServer closed;
    // Listening on port 0 picks a free port; closing it right after leaves the records URL
    // pointing where nothing answers.
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QByteArray port = QByteArray::number(closed.serverPort());
    const ScopedEnv server("QUORIX_RECORDS_SERVER",
                           "postgresql://bench@127.0.0.1:" + port + "/quorix");
    const ScopedEnv bench("QUORIX_BENCH", "line3-bench2");
    closed.close();
    WindowOnDevice rig;
    QVERIFY(rig.shown());
    {
        // The inner block ends the store's scope before the scans begin.
        RecordDatabase store = RecordDatabase::Local(RecordDatabase::DefaultLocalPath());
        QString error;
        QVERIFY2(store.open(error) && store.add(earlierUnits(), error), qPrintable(error));
    }
    rig.window.setRecordUnits(true);
    auto* field = child<QLineEdit>(rig.window, "edit_unit");
    // Each label is typed and submitted with Return, like a scanner would do.
    for (const char* label : {"SN-4711", "SN-4712", "SN-4713"}) {
        QTest::keyClicks(field, QLatin1String(label));
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Waits until the window has shown its records status after the scans.
    QTRY_VERIFY(rig.window.findChild<QLabel*>(QStringLiteral("recordsStatus"))->isVisible());
    QTest::keyClicks(field, QStringLiteral("SN-47"));  // the next scan under way
    QVERIFY(save(rig.window, QStringLiteral("quorix-7-unit-field"), language));

    RecordsDialog& records = rig.window.showRecords();
    QVERIFY(QTest::qWaitForWindowExposed(&records));
    QTRY_VERIFY_WITH_TIMEOUT(!records.isReading(), 30000);  // read beside the window
    QCoreApplication::processEvents();  // the layout the texts read last ask for
    auto* source = child<QLabel>(records, "label_source");
    // The sandbox path is replaced with the state folder a user would have.
    source->setText(source->text().replace(rig.sandbox.stateHome(),
                                           QStringLiteral("~/.local/state")));
    // Row 0 is selected so the picture shows a selection.
    records.recordsTable().selectRow(0);
    QVERIFY(save(records, QStringLiteral("records-view"), language));
    // "SN-46" keeps the earlier units SN-4600 to SN-4699 and drops SN-4700 to SN-4709 and the
    // three SN-471x scans.
    QTest::keyClicks(&records.filterField(), QStringLiteral("SN-46"));
    QTRY_VERIFY_WITH_TIMEOUT(!records.isReading(), 30000);
    QCoreApplication::processEvents();
    QVERIFY(save(records, QStringLiteral("records-view-filtered"), language));
    records.close();
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
