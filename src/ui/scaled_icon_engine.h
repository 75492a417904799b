#pragma once

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

// An icon drawn afresh for each size: painting and plain pixmaps both come from scaledPixmap,
// which gets the size in device pixels, so the icon is sharp at every screen scale.
class ScaledIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
};
