#include "skin/SkinDialogShape.h"

#include <QPainterPath>
#include <QPolygonF>

QRect SkinDialogRegionRect(const SkinDialogRegion& region, QSize windowSize) {
    const int width = windowSize.width();
    const int height = windowSize.height();
    const int left = region.offsetX < 0 ? region.offsetX + width : region.offsetX;
    const int top = region.offsetY < 0 ? region.offsetY + height : region.offsetY;
    const int right = width - region.offsetX2;
    const int bottom = height - region.offsetY2;
    return QRect(left, top, right - left, bottom - top);
}

QRegion SkinDialogRegionShape(const SkinDialogRegion& region, QSize windowSize) {
    const QRect rect = SkinDialogRegionRect(region, windowSize);
    if (rect.width() <= 0 || rect.height() <= 0)
        return QRegion();
    if (region.ellipseWidth <= 0 || region.ellipseHeight <= 0)
        return QRegion(rect);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), region.ellipseWidth / 2.0, region.ellipseHeight / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

bool IsInSkinDragBand(const SkinDragBand& band, QPoint clientPoint, int clientWidth) {
    return band.leftTop.y() <= clientPoint.y() && clientPoint.y() <= band.height &&
           band.leftTop.x() <= clientPoint.x() && clientPoint.x() <= clientWidth - band.rightOffset;
}
