/*
 * Checks that the PNG icons used where no SVG renderer is available look like their SVG sources.
 * Each image reached through svgIcon or a ":/" resource path is compared with one that
 * QSvgRenderer draws straight from the SVG file under QUORIX_RESOURCES, allowing at most one step
 * of difference in any channel. The quorix-rasterize program is also run through runProgram, to
 * check the files it writes and its refusals of bad arguments. drawnFromSvg and largestDifference
 * are shared by the comparison tests.
 */
#include "run_program.h"
#include "svg_icon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

// The icons of the Windows build: drawn into PNG files at build time by quorix-rasterize and
// read back without an SVG renderer, they must look as the SVG images drawn directly do.
class TestPngIcons : public QObject {
    Q_OBJECT
private slots:
    void iconLooksAsItsSvg_data();
    void iconLooksAsItsSvg();
    void layoutsFindIconsBySvgName_data();
    void layoutsFindIconsBySvgName();
    void unknownIconIsNull();
    void rasterizeWritesEachWidth();
    void rasterizeRefusesBadInput_data();
    void rasterizeRefusesBadInput();
};

namespace {

const QString Resources = QStringLiteral(QUORIX_RESOURCES);

// The SVG is stretched over the whole image on a transparent background, giving the reference for
// a comparison.
QImage drawnFromSvg(const QString& svg, QSize size)
{
    QSvgRenderer renderer(Resources + QLatin1Char('/') + svg);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(image.rect()));
    return image;
}

// The largest difference of one colour channel, premultiplied: a PNG keeps colours
// unpremultiplied, so the way there and back may round by one.
int largestDifference(const QImage& first, const QImage& second)
{
    // 256 is larger than any channel difference can be, so a size mismatch always fails the "<= 1"
    // checks.
    if (first.size() != second.size())
        return 256;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Shifts 0, 8, 16 and 24 pick out blue, green, red and alpha in a QRgb.
            for (const int shift : {0, 8, 16, 24}) {
                const int valueA = int((rowA[x] >> shift) & 0xff);
                const int valueB = int((rowB[x] >> shift) & 0xff);
                largest = std::max(largest, std::abs(valueA - valueB));
            }
        }
    }
    return largest;
}

ProgramRun rasterize(const QStringList& arguments)
{
    return runProgram(QStringLiteral(QUORIX_RASTERIZE), arguments);
}

}  // namespace

void TestPngIcons::iconLooksAsItsSvg_data()
{
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("window icon, title bar") << "icons/icon100.svg" << QSize(16, 16) << 1.0;
    QTest::newRow("window icon, task bar at 150 %") << "icons/icon100.svg" << QSize(32, 32) << 1.5;
    QTest::newRow("window icon, large") << "icons/icon100.svg" << QSize(256, 256) << 1.0;
    QTest::newRow("send button, plug out") << "icons/icon101.svg" << QSize(48, 48) << 1.0;
    QTest::newRow("send button, plug in") << "icons/icon102.svg" << QSize(48, 48) << 1.0;
    QTest::newRow("send button at 200 %") << "icons/icon102.svg" << QSize(48, 48) << 2.0;
    QTest::newRow("page icon") << "icons/icon104.svg" << QSize(24, 24) << 1.0;
    QTest::newRow("logo") << "logo.svg" << QSize(230, 60) << 1.0;
    QTest::newRow("logo at 150 %") << "logo.svg" << QSize(230, 60) << 1.5;
    QTest::newRow("logo at 200 %") << "logo.svg" << QSize(230, 60) << 2.0;
}

void TestPngIcons::iconLooksAsItsSvg()
{
    QFETCH(QString, svg);
    QFETCH(QSize, size);
    QFETCH(qreal, scale);

    const QIcon icon = svgIcon(QStringLiteral(":/") + svg);
    // The pixmap holds device pixels: 32 by 32 at scale 1.5 gives 48 by 48, which is compared with
    // an SVG drawn at that size.
    const QPixmap shown = icon.pixmap(size, scale);

    QCOMPARE(shown.size(), size * scale);
    QVERIFY(largestDifference(shown.toImage(), drawnFromSvg(svg, size * scale)) <= 1);
}

void TestPngIcons::layoutsFindIconsBySvgName_data()
{
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QSize>("size");
    QTest::newRow("page icon") << "icons/icon103.svg" << QSize(64, 64);
    QTest::newRow("send button icon") << "icons/icon101.svg" << QSize(96, 96);
    QTest::newRow("logo") << "logo.svg" << QSize(460, 120);
}

// The layouts name ":/icons/iconN.svg"; under that name lies the image at twice its own size.
void TestPngIcons::layoutsFindIconsBySvgName()
{
    QFETCH(QString, svg);
    QFETCH(QSize, size);

    QFile named(QStringLiteral(":/") + svg);
    QVERIFY(named.open(QIODevice::ReadOnly));
    // Decoded explicitly as PNG, so the file found under the ".svg" name must hold PNG data.
    const QImage image = QImage::fromData(named.readAll(), "PNG");

    QCOMPARE(image.size(), size);
    QVERIFY(largestDifference(image, drawnFromSvg(svg, size)) <= 1);
}

void TestPngIcons::unknownIconIsNull()
{
    QVERIFY(svgIcon(QStringLiteral(":/icons/none.svg")).isNull());
}

void TestPngIcons::rasterizeWritesEachWidth()
{
    QTemporaryDir folder;
    // The "deep" folder does not exist beforehand, so the program must create it.
    const QString stem = folder.filePath(QStringLiteral("deep/logo"));

    // Arguments are the SVG, the output stem, and then one or more widths.
    const ProgramRun run = rasterize({Resources + QStringLiteral("/logo.svg"), stem,
                                      QStringLiteral("23"), QStringLiteral("460")});

    QCOMPARE(run.exitCode, 0);
    // Each file is named stem-width.png, and its height follows the 460 by 120 logo's shape: 23 ×
    // 120 / 460 = 6.
    QCOMPARE(QImage(stem + QStringLiteral("-23.png")).size(), QSize(23, 6));
    QCOMPARE(QImage(stem + QStringLiteral("-460.png")).size(), QSize(460, 120));
    // Exactly two files, one for each width asked for.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("deep"))).entryList(QDir::Files).size(), 2);
}

void TestPngIcons::rasterizeRefusesBadInput_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QStringList>("widths");
    QTest::addColumn<QString>("message");
    const QString svg = Resources + QStringLiteral("/icons/icon100.svg");
    const QString text = Resources + QStringLiteral("/quorix.qrc");
    // Each row names the stderr text expected from one kind of bad input: a missing or zero or
    // non-numeric width, a source that is not an SVG or does not exist, or an output folder that
    // cannot be made.
    QTest::newRow("no width") << svg << "out/icon" << QStringList() << "usage:";
    QTest::newRow("width zero") << svg << "out/icon" << QStringList{"16", "0"} << "usage:";
    QTest::newRow("width not a number") << svg << "out/icon" << QStringList{"16px"} << "usage:";
    QTest::newRow("not an SVG") << text << "out/icon" << QStringList{"16"}
                                << "is not an SVG image";
    QTest::newRow("missing SVG") << svg + "-gone" << "out/icon" << QStringList{"16"}
                                 << "is not an SVG image";
    QTest::newRow("folder in the way") << svg << "blocked/out/icon" << QStringList{"16"}
                                       << "cannot write";
}

void TestPngIcons::rasterizeRefusesBadInput()
{
    QFETCH(QString, source);
    QFETCH(QString, stem);
    QFETCH(QStringList, widths);
    QFETCH(QString, message);
    QTemporaryDir folder;
    // With a file at "blocked", the folder "blocked/out" cannot be created.
    QFile blocker(folder.filePath(QStringLiteral("blocked")));  // a file where a folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const ProgramRun run = rasterize(QStringList{source, folder.filePath(stem)} + widths);

    // Every refusal must exit with 1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // For stems under "out", a refusal must not leave an "out" folder behind.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("out"))));
}

QTEST_MAIN(TestPngIcons)
#include "tst_pngicons.moc"
