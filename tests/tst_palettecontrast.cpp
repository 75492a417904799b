/*
 * Measures the contrast of coloured text and icons as they are actually drawn, under both the
 * light and the dark Fusion palette. drawnContrast sets the row's palette, and then draw builds a
 * fresh Quorix window, puts one element into the state that colours it, and grabs its pixels or
 * paints its icon onto a palette colour. textContrast or inkContrast reduces those pixels to one
 * ratio against the background, which must reach the row's minimum. The ratio and
 * readableColourKeepsWhatReads tests check contrastRatio and readableColour directly. cleanup
 * restores the light palette after each row.
 */
#include "elided_label.h"
#include "exchange_log.h"
#include "log_window.h"
#include "operation_result.h"
#include "palettes.h"
#include "quorix.h"
#include "readable_colour.h"
#include "recording_messages.h"
#include "result_field.h"
#include "session_log.h"
#include "settings_sandbox.h"
#include "widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

// Every coloured text and icon against the background it is drawn on, measured in the pixels
// the window draws, on the light Fusion palette and on a dark one.
class TestPaletteContrast : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void ratio_data();
    void ratio();
    void readableColourKeepsWhatReads_data();
    void readableColourKeepsWhatReads();
    void drawnContrast_data();
    void drawnContrast();
};

namespace {

// What a row draws: the picture and the background it is drawn on.
struct Drawn {
    // The pixels as drawn, either grabbed from a widget or painted on a 32 by 32 square.
    QImage picture;
    // Taken as the commonest colour of a grabbed widget, or the palette colour an icon was painted
    // on.
    QColor background;
};

// The most frequent colour: the background a text or an icon is drawn on.
QColor commonestColour(const QImage& picture)
{
    // Alpha is forced to opaque, so the same RGB counts as one colour whatever its transparency.
    QMap<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    }
    // A QMap iterator dereferences to the count, so max_element picks the colour seen most often;
    // on a tie, the smallest RGB key wins.
    return QColor(std::max_element(counts.cbegin(), counts.cend()).key());
}

// A text's colour against its background: its glyphs' smoothed edges are paler, their cores are
// the colour itself.
double textContrast(const Drawn& drawn)
{
    // Starts at 1.0, a colour's ratio against itself, so a picture of nothing but background
    // scores 1.
    double best = 1.0;
    for (int y = 0; y < drawn.picture.height(); ++y) {
        for (int x = 0; x < drawn.picture.width(); ++x)
            best = std::max(best, contrastRatio(drawn.picture.pixelColor(x, y), drawn.background));
    }
    return best;
}

// A picture's ink that reads: the contrast that a tenth of its drawn pixels reach at least.
double inkContrast(const Drawn& drawn)
{
    std::vector<double> ratios;
    // Converted so that each pixel reports its own alpha for the filter below.
    const QImage picture = drawn.picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Mostly transparent pixels, and those exactly the background colour, are not ink and
            // are left out.
            if (pixel.alpha() >= 200 && pixel.rgb() != drawn.background.rgb())
                ratios.push_back(contrastRatio(pixel, drawn.background));
        }
    }
    if (ratios.empty())
        return 1.0;
    // Sorted from highest to lowest. With 50 ink pixels the index is 5, the sixth-highest ratio,
    // which at least a tenth of the pixels reach. With fewer than 10, the index is 0 and the best
    // pixel is used.
    std::sort(ratios.begin(), ratios.end(), std::greater<>());
    return ratios[ratios.size() / 10];
}

Drawn onBackground(QWidget& widget)
{
    const QImage picture = widget.grab().toImage();
    return {picture, commonestColour(picture)};
}

// An icon as a button draws it, on the background role of the palette.
Drawn iconOn(const QIcon& icon, QPalette::ColorRole background, QIcon::Mode mode = QIcon::Normal)
{
    // The icon is painted on the palette's colour for this role, and that same colour is returned
    // as the background.
    const QColor under = QApplication::palette().color(background);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(under);
    QPainter painter(&picture);
    icon.paint(&painter, picture.rect(), Qt::AlignCenter, mode);
    painter.end();
    return {picture, under};
}

OperationResult refused()
{
    // A result with the Refused verdict, which is one that the result field shows in colour.
    return {"7 of 7 refused", "The device refused every line.", "21:09", Verdict::Refused};
}

// The widgets of the program that draw in colour, each as a screen shows it.
Drawn draw(const QString& element)
{
    // The sandbox is meant to keep the window's settings apart between rows; each call builds and
    // destroys its own window.
    SettingsSandbox sandbox;
    RecordingMessages messages;
    Quorix window(messages);
    window.show();
    // An empty Drawn has a null picture, which drawnContrast rejects.
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    if (element.startsWith(QLatin1String("result"))) {
        ResultField& field = window.resultField();
        field.showResult(refused());
        // Only "result out of date" is marked stale; "result failed" shows the fresh refused
        // result.
        field.setStale(element == QLatin1String("result out of date"));
        return onBackground(*child<QLabel>(field, "label_result"));
    }
    if (element == QLatin1String("file note")) {
        auto* note = child<ElidedLabel>(window, "fileNote");
        note->setFullText(QStringLiteral("Not a Quorix configuration file"));
        note->show();
        QCoreApplication::processEvents();  // the status bar makes room for it
        return onBackground(*note);
    }
    if (element.startsWith(QLatin1String("log"))) {
        SessionLog log;
        ExchangeRecord record;
        record.portName = "COM2";
        record.sent = "rf 3";
        // The refused row's device answers "ERR" and the answered row's "OK", so each log row
        // shows a different line.
        record.answer = element == QLatin1String("log refused line") ? "ERR" : "OK";
        log.recordExchange(record);
        LogWindow logWindow(log, messages);
        logWindow.show();
        if (!QTest::qWaitForWindowExposed(&logWindow))
            return {};
        // The viewport is where the log text is drawn, so its commonest colour is the text
        // background.
        return onBackground(*child<QPlainTextEdit>(logWindow, "text_log")->viewport());
    }
    if (element == QLatin1String("quit icon"))
        return iconOn(child<QToolBar>(window, "toolb_1")->actions().last()->icon(),
                      QPalette::Window);
    if (element.startsWith(QLatin1String("offset arrow")))
        return iconOn(child<QAbstractButton>(window, "pictbttn_rcvup")->icon(), QPalette::Button);
    const QStyle& style = *window.style();
    if (element == QLatin1String("open icon"))
        return iconOn(style.standardIcon(QStyle::SP_DialogOpenButton), QPalette::Window);
    if (element == QLatin1String("save icon"))
        return iconOn(style.standardIcon(QStyle::SP_DialogSaveButton), QPalette::Window);
    if (element == QLatin1String("send picture"))
        return iconOn(child<QAbstractButton>(window, "quorix_connect")->icon(),
                      QPalette::Button);
    qWarning("no element %s", qPrintable(element));
    return {};
}

}  // namespace

void TestPaletteContrast::cleanup()
{
    // Runs after every row, so whatever palette a drawnContrast row set does not stay in force for
    // later rows.
    QApplication::setPalette(lightFusionPalette());
}

void TestPaletteContrast::ratio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("expected");
    // Ratio is (lighter luminance + 0.05) / (darker + 0.05). For black and white that is 1.05 /
    // 0.05 = 21, and the row after checks that the order of the arguments does not matter.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
    QTest::newRow("the AA grey on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white)
                                          << 4.54;
    // Pure red has luminance 0.2126, so the ratio is 1.05 / 0.2626 ≈ 4.0.
    QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
}

void TestPaletteContrast::ratio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, expected);
    QVERIFY2(qAbs(contrastRatio(first, second) - expected) < 0.01,
             qPrintable(QString::number(contrastRatio(first, second))));
}

void TestPaletteContrast::readableColourKeepsWhatReads_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("kept");
    QTest::newRow("light window") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black) << true;
    QTest::newRow("white base") << QColor(Qt::white) << QColor(Qt::black) << true;
    QTest::newRow("dark window") << QColor(0x35, 0x35, 0x35) << QColor(Qt::white) << false;
    QTest::newRow("black base") << QColor(Qt::black) << QColor(Qt::white) << false;
    QTest::newRow("mid grey, dark text") << QColor(0x90, 0x90, 0x90) << QColor(Qt::black)
                                         << false;
    QTest::newRow("red window") << QColor(0xb0, 0x00, 0x00) << QColor(Qt::white) << false;
}

void TestPaletteContrast::readableColourKeepsWhatReads()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QFETCH(bool, kept);
    // The red that readableColour is asked to keep or change.
    const QColor red(0xb0, 0x00, 0x00);
    const QColor chosen = readableColour(red, background, text);
    // The rows expect the red to be kept only on the white and the light grey backgrounds.
    QCOMPARE(chosen == red, kept);
    // Whatever is chosen, whether kept, changed or the text colour, must read at ReadableContrast
    // on the background.
    QVERIFY2(contrastRatio(chosen, background) >= ReadableContrast, qPrintable(chosen.name()));
    // A changed colour that is not the text colour must keep red's hue and differ only in
    // lightness or saturation.
    if (chosen != text)
        QCOMPARE(chosen.hslHue(), red.hslHue());  // still a red
}

void TestPaletteContrast::drawnContrast_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<double>("minimum");
    // Texts and the one-colour icons drawn in the palette's text colour: 4.5:1 (WCAG AA for
    // text). The style's many-coloured pictures: 3:1, WCAG AA for graphics.
    const QList<std::tuple<QString, bool, double>> elements = {
        {"result failed", false, ReadableContrast},
        {"result out of date", false, ReadableContrast},
        {"file note", false, ReadableContrast},
        {"log refused line", false, ReadableContrast},
        {"log answered line", false, ReadableContrast},
        {"quit icon", true, ReadableContrast},
        {"offset arrow", true, ReadableContrast},
        {"open icon", true, 3.0},
        {"save icon", true, 3.0},
        {"send picture", true, 3.0}};
    const QList<std::pair<const char*, QPalette>> palettes = {
        {"light", lightFusionPalette()}, {"dark", darkFusionPalette()}};
    for (const auto& [name, palette] : palettes) {
        for (const auto& [element, picture, minimum] : elements) {
            // Every element is tested under both palettes, in rows named like "dark: quit icon".
            QTest::addRow("%s: %s", name, qPrintable(element))
                << palette << element << picture << minimum;
        }
    }
}

void TestPaletteContrast::drawnContrast()
{
    QFETCH(QPalette, palette);
    QFETCH(QString, element);
    QFETCH(bool, picture);
    QFETCH(double, minimum);
    // Set before draw, which builds its window afterwards, so the window is drawn with this
    // palette.
    QApplication::setPalette(palette);
    const Drawn drawn = draw(element);
    QVERIFY(!drawn.picture.isNull());
    const double contrast = picture ? inkContrast(drawn) : textContrast(drawn);
    QVERIFY2(contrast >= minimum,
             qPrintable(QStringLiteral("%1:1 on %2").arg(contrast, 0, 'f', 2)
                            .arg(drawn.background.name())));
}

QTEST_MAIN(TestPaletteContrast)
#include "tst_palettecontrast.moc"
