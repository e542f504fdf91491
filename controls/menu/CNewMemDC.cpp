#include "controls/menu/CNewMemDC.h"

#include <QPaintDevice>
#include <QtMath>

namespace {

QImage surfaceFor(const QRect& rect, const QPainter& target) {
    const qreal ratio = target.device() ? target.device()->devicePixelRatioF() : 1.0;
    // An empty rectangle still gets a pixel, so the painter has a device.
    const QSize size(qMax(1, qCeil(rect.width() * ratio)), qMax(1, qCeil(rect.height() * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A fresh screen-compatible surface starts black.
    image.fill(Qt::black);
    return image;
}

}  // namespace

CNewMemDC::CNewMemDC(const QRect& rect, QPainter& target)
    : rect_(rect.normalized()), target_(target), image_(surfaceFor(rect_, target)) {
    painter_.begin(&image_);
    painter_.translate(-rect_.topLeft());
}

CNewMemDC::~CNewMemDC() {
    painter_.end();
    if (noCopy_ || rect_.isEmpty())
        return;
    target_.save();
    target_.setCompositionMode(QPainter::CompositionMode_Source);
    target_.drawImage(rect_.topLeft(), image_);
    target_.restore();
}
