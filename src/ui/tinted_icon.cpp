/*
 * Wraps an icon in an engine that keeps only its shape (its alpha) and paints it in a colour from
 * the application palette, chosen by the icon mode each time a pixmap is asked for. Since nothing
 * is cached here, a palette change shows at the next draw.
 */
#include "tinted_icon.h"

#include "scaled_icon_engine.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

class TintedIconEngine : public ScaledIconEngine {
public:
    explicit TintedIconEngine(const QIcon& source) : shape(source) {}

    // size is in device pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        if (size.isEmpty())
            return QPixmap();
        // Always fetched in Normal mode, because the mode is expressed by the tint colour.
        QPixmap picture = shape.pixmap(size, 1.0, QIcon::Normal, state);
        if (picture.isNull())
            return picture;
        // Set to ratio 1 so the painter covers every device pixel. Setting the ratio to scale
        // afterwards makes, for example, a 32×32 pixmap at scale 2 show as 16×16.
        picture.setDevicePixelRatio(1.0);
        QPainter painter(&picture);
        // SourceIn keeps each pixel's alpha and replaces its colour, so transparent areas stay
        // transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(picture.rect(), colourFor(mode));
        painter.end();
        picture.setDevicePixelRatio(scale);
        return picture;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new TintedIconEngine(shape); }
    QString key() const override { return QStringLiteral("quorix-tinted"); }
    bool isNull() override { return shape.isNull(); }

private:
    static QColor colourFor(QIcon::Mode mode)
    {
        const QPalette palette = QApplication::palette();
        if (mode == QIcon::Disabled)
            return palette.color(QPalette::Disabled, QPalette::ButtonText);
        if (mode == QIcon::Selected)
            return palette.color(QPalette::HighlightedText);
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }

    QIcon shape;
};

}  // namespace

QIcon tintedIcon(const QIcon& shape)
{
    return QIcon(new TintedIconEngine(shape));
}
