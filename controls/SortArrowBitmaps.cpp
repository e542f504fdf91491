#include "controls/SortArrowBitmaps.h"

namespace {

// Rows of the triangle, widest last for the upward arrow: 2, 4, .. 10 pixels
// centred on the 14-pixel width.
constexpr int kTriangleRows = 5;
constexpr int kTriangleTop = 5;

}  // namespace

QImage LoadSortArrowBitmap(int bitmapId) {
    if (bitmapId != kSortArrowUpBitmapId && bitmapId != kSortArrowDownBitmapId)
        return QImage();
    QImage bitmap(kSortArrowSize, kSortArrowSize, QImage::Format_RGB32);
    bitmap.fill(kSortArrowTransparent);
    const bool up = bitmapId == kSortArrowUpBitmapId;
    for (int step = 0; step < kTriangleRows; ++step) {
        const int y = kTriangleTop + (up ? step : kTriangleRows - 1 - step);
        const int halfWidth = step + 1;
        for (int x = kSortArrowSize / 2 - halfWidth; x < kSortArrowSize / 2 + halfWidth; ++x)
            bitmap.setPixel(x, y, kSortArrowShadowGrey);
    }
    return bitmap;
}

QPixmap SortArrowPicture(int bitmapId, const QPalette& palette) {
    QImage bitmap = LoadSortArrowBitmap(bitmapId);
    if (bitmap.isNull())
        return QPixmap();
    const QRgb shadow = palette.color(QPalette::Active, QPalette::Dark).rgb();
    QImage picture = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (line[x] == kSortArrowTransparent)
                line[x] = qRgba(0, 0, 0, 0);
            else if (line[x] == kSortArrowShadowGrey)
                line[x] = shadow;
        }
    }
    return QPixmap::fromImage(picture);
}
