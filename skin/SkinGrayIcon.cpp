#include "skin/SkinGrayIcon.h"

namespace skin {

QImage grayscaleIcon(const QImage& icon) {
    if (icon.isNull())
        return QImage();
    QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int mean = (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
            if (qAlpha(pixel) == 0 && mean == 0)
                continue;
            // The grey palette runs from white down; its first entry is
            // never used, so white turns into 254.
            const int index = qMax(1, 255 - mean);
            const int grey = 255 - index;
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel));
        }
    }
    return image;
}

QPixmap grayscaleIcon(const QPixmap& icon) {
    if (icon.isNull())
        return QPixmap();
    return QPixmap::fromImage(grayscaleIcon(icon.toImage()));
}

}  // namespace skin
