// quorix-rasterize SVG STEM WIDTH...
// Draws an SVG image into "STEM-WIDTH.png" for each width, the height in the image's own
// proportions. The Windows build, which has no SVG renderer, takes its icons from these files.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int MaxWidth = 4096;

std::vector<int> widthsOf(const QStringList& texts)
{
    std::vector<int> widths;
    for (const QString& text : texts) {
        bool ok = false;
        const int width = text.toInt(&ok);
        if (!ok || width < 1 || width > MaxWidth)
            return {};
        widths.push_back(width);
    }
    return widths;
}

QImage draw(QSvgRenderer& renderer, int width)
{
    const QSizeF natural = renderer.viewBoxF().size();
    const int height = std::max(1, int(std::lround(width * natural.height() / natural.width())));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(image.rect()));
    painter.end();
    return image;
}

// Written whole or not at all: a build stopped half-way leaves no broken icon behind.
bool write(const QImage& image, const QString& fileName)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

int fail(const QString& text)
{
    std::fprintf(stderr, "quorix-rasterize: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The logo's lettering needs fonts, and fonts need a platform; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const std::vector<int> widths = widthsOf(arguments.mid(2));
    if (arguments.size() < 3 || widths.empty())
        return fail(QStringLiteral("usage: quorix-rasterize SVG STEM WIDTH... "
                                   "(widths from 1 to %1)").arg(MaxWidth));
    QSvgRenderer renderer(arguments[0]);
    if (!renderer.isValid() || renderer.viewBoxF().isEmpty())
        return fail(QStringLiteral("\"%1\" is not an SVG image").arg(arguments[0]));
    const QString stem = arguments[1];
    QDir().mkpath(QFileInfo(stem).absolutePath());
    for (const int width : widths) {
        const QString png = QStringLiteral("%1-%2.png").arg(stem).arg(width);
        if (!write(draw(renderer, width), png))
            return fail(QStringLiteral("cannot write \"%1\"").arg(png));
    }
    return 0;
}
