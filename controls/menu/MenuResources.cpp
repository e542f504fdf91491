#include "controls/menu/MenuResources.h"

#include <QHash>

#include "controls/menu/MenuSystemValues.h"

namespace {

struct Tables {
    QHash<int, MenuBitmapResource> bitmaps;
    QHash<int, MenuToolbarResource> toolbars;
    QHash<int, QImage> icons;
    int nextIconHandle = 1;
};

Tables& tables() {
    static Tables instance;
    return instance;
}

int colorCountOf(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_Indexed8:
            return image.colorCount() > 0 ? image.colorCount() : 256;
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
            return image.colorCount() > 0 ? image.colorCount() : 2;
        default:
            return 0;
    }
}

QRgb toRgb(SkinColorRef color) {
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The system colour that stands in for a standard colour of a 16-colour
// picture, or the colour itself.
QRgb systemColorFor(QRgb color) {
    const QRgb opaque = color | 0xFF000000u;
    MenuSysColor replacement;
    if (opaque == qRgb(0, 0, 0))
        replacement = MenuSysColor::ButtonText;
    else if (opaque == qRgb(128, 128, 128))
        replacement = MenuSysColor::ButtonShadow;
    else if (opaque == qRgb(192, 192, 192))
        replacement = MenuSysColor::ButtonFace;
    else if (opaque == qRgb(255, 255, 255))
        replacement = MenuSysColor::ButtonHighlight;
    else
        return color;
    return (toRgb(menuSysColor(replacement)) & 0x00FFFFFFu) | (color & 0xFF000000u);
}

}  // namespace

void MenuResources::AddBitmap(int number, const QImage& image, int colorCount) {
    tables().bitmaps.insert(number, {image, colorCount < 0 ? colorCountOf(image) : colorCount});
}

void MenuResources::RemoveBitmap(int number) {
    tables().bitmaps.remove(number);
}

std::optional<MenuBitmapResource> MenuResources::Bitmap(int number) {
    const auto found = tables().bitmaps.constFind(number);
    if (found == tables().bitmaps.constEnd())
        return std::nullopt;
    return *found;
}

void MenuResources::AddToolbar(int number, const MenuToolbarResource& toolbar) {
    tables().toolbars.insert(number, toolbar);
}

void MenuResources::RemoveToolbar(int number) {
    tables().toolbars.remove(number);
}

std::optional<MenuToolbarResource> MenuResources::Toolbar(int number) {
    const auto found = tables().toolbars.constFind(number);
    if (found == tables().toolbars.constEnd())
        return std::nullopt;
    return *found;
}

int MenuResources::AddIconHandle(const QImage& icon) {
    const int handle = tables().nextIconHandle++;
    tables().icons.insert(handle, icon);
    return handle;
}

void MenuResources::RemoveIconHandle(int handle) {
    tables().icons.remove(handle);
}

QImage MenuResources::IconFromHandle(int handle) {
    return tables().icons.value(handle);
}

QImage LoadBitmapResource(int resource, int* colorCount) {
    const std::optional<MenuBitmapResource> bitmap = MenuResources::Bitmap(resource);
    if (!bitmap || bitmap->image.isNull())
        return {};
    if (colorCount)
        *colorCount = bitmap->colorCount;
    return bitmap->image;
}

QImage LoadSysColorBitmap(int resource) {
    int colorCount = 0;
    QImage image = LoadBitmapResource(resource, &colorCount);
    if (image.isNull() || colorCount != 16)
        return {};
    if (image.colorCount() > 0) {
        QList<QRgb> table = image.colorTable();
        for (QRgb& color : table)
            color = systemColorFor(color);
        image.setColorTable(table);
        return image;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = systemColorFor(line[x]);
    }
    return image;
}
