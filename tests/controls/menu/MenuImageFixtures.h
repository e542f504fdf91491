#pragma once
// Small pictures and resource registrations for the image source tests.

#include <initializer_list>

#include <QImage>
#include <QList>

#include "controls/menu/MenuResources.h"
#include "skin/SkinColor.h"

// Pure magenta marks the pixels a test masks.
inline constexpr QRgb kMaskPixel = 0xFFFF00FFu;
inline constexpr SkinColorRef kMaskColor = SkinRgb(255, 0, 255);

inline SkinColorRef refOf(QRgb pixel) {
    return SkinRgb(quint8(qRed(pixel)), quint8(qGreen(pixel)), quint8(qBlue(pixel)));
}

inline QRgb rgbOf(SkinColorRef color) {
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Images of one size side by side, each filled with its colour and with the
// mask colour in its top-left pixel.
inline QImage stripPicture(QSize imageSize, std::initializer_list<QRgb> fills) {
    QImage strip(imageSize.width() * int(fills.size()), imageSize.height(), QImage::Format_RGB32);
    int left = 0;
    for (QRgb fill : fills) {
        for (int y = 0; y < imageSize.height(); ++y)
            for (int x = 0; x < imageSize.width(); ++x)
                strip.setPixel(left + x, y, fill);
        strip.setPixel(left, 0, kMaskPixel);
        left += imageSize.width();
    }
    return strip;
}

inline QImage singlePicture(QSize size, QRgb fill) {
    return stripPicture(size, {fill});
}

// Registers bitmaps and toolbars for one test and removes them at its end.
class MenuResourceScope {
public:
    ~MenuResourceScope() {
        for (int number : bitmaps_)
            MenuResources::RemoveBitmap(number);
        for (int number : toolbars_)
            MenuResources::RemoveToolbar(number);
    }
    void bitmap(int number, const QImage& image, int colorCount = -1) {
        MenuResources::AddBitmap(number, image, colorCount);
        bitmaps_.append(number);
    }
    void toolbar(int number, int width, int height, QList<quint16> commands) {
        MenuResources::AddToolbar(number, {width, height, commands});
        toolbars_.append(number);
    }

private:
    QList<int> bitmaps_;
    QList<int> toolbars_;
};
