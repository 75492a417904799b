/*
 * Makes icons that render an SVG file afresh for each requested size, through ScaledIconEngine,
 * which passes sizes in device pixels. The QSvgRenderer is made on first use and kept; a cloned
 * engine loads the file again from its name.
 */
#include "svg_icon.h"

#include "scaled_icon_engine.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <memory>

namespace {

class SvgIconEngine : public ScaledIconEngine {
public:
    explicit SvgIconEngine(const QString& file) : fileName(file) {}

    // size is in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                         qreal scale) override
    {
        // A file that does not load, or an empty size, gives a null pixmap.
        if (!renderer().isValid() || size.isEmpty())
            return QPixmap();
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer().render(&painter, QRectF(picture.rect()));
        painter.end();
        // Disabled and selected looks come from the application style, applied to the normal
        // drawing; other modes are drawn as they are.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        // With the ratio set, a 32×32 pixmap at scale 2 draws at 16×16 logical pixels.
        picture.setDevicePixelRatio(scale);
        return picture;
    }

    QIconEngine* clone() const override { return new SvgIconEngine(fileName); }
    QString key() const override { return QStringLiteral("quorix-svg"); }
    // Asking this loads the file if it has not been loaded yet.
    bool isNull() override { return !renderer().isValid(); }

private:
    QSvgRenderer& renderer()
    {
        if (!loaded)
            loaded = std::make_unique<QSvgRenderer>(fileName);
        return *loaded;
    }

    QString fileName;
    std::unique_ptr<QSvgRenderer> loaded;
};

}  // namespace

QIcon svgIcon(const QString& fileName)
{
    return QIcon(new SvgIconEngine(fileName));
}
