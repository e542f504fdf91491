#pragma once
// What the theme tests share: fixed system values with a fixed menu font, a
// menu object with a popup of its own, item images of one colour, and the
// pixel questions the tests ask of a painted image.

#include <functional>

#include <QAction>
#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuIcons.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuItemRecords.h"
#include "controls/menu/MenuSystemValues.h"
#include "tests/controls/menu/MenuTestValues.h"

namespace menu_theme_test {

inline QFont testMenuFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    // Whole pixels of one colour, so a test can ask which colour a text took.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// knownMenuValues with the fixed menu font, a menu check width whose half
// differs from the XP bar's 6 and a visual style on (so the bar colour is
// the menu-bar colour).
inline MenuSystemValues themeTestValues() {
    MenuSystemValues values = knownMenuValues();
    values.menuFont = testMenuFont();
    values.menuCheckWidth = 17;
    values.themeActive = true;
    return values;
}

inline QRgb rgbOf(SkinColorRef color) {
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
inline QRgb sysRgb(MenuSysColor which) {
    return rgbOf(menuSysColor(which));
}

// A picture of one colour that no system colour of the tests has.
inline QImage solidPicture(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

inline int countPixels(const QImage& image, const QRect& area,
                       const std::function<bool(QRgb)>& is) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (is(image.pixel(x, y)))
                ++count;
    return count;
}
inline int countColour(const QImage& image, const QRect& area, QRgb colour) {
    return countPixels(image, area, [colour](QRgb pixel) {
        return (pixel | 0xFF000000u) == (colour | 0xFF000000u);
    });
}
inline QRgb pixelAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

// An image to paint items into, filled with a colour no draw uses.
inline QImage canvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(1, 200, 1));
    return image;
}

// Paints one item with a draw operation into a fresh canvas.
template <typename Operation>
QImage drawItem(Operation operation, CNewMenu& menu, CNewMenuItemData* data, std::uint32_t state,
                QRect rect, bool bar, QSize size = {220, 30}, QPixmap checked = {},
                QPixmap unchecked = {}) {
    QImage image = canvas(size);
    QPainter painter(&image);
    MenuDrawItemRecord record;
    record.itemData = data;
    record.menu = menu.menu();
    record.painter = &painter;
    record.itemRect = rect;
    record.itemState = state;
    record.checkedBitmap = checked;
    record.uncheckedBitmap = unchecked;
    operation(menu, record, bar);
    painter.end();
    return image;
}

// A popup menu object whose items the tests add.
class ThemeMenu {
public:
    ThemeMenu() {
        object.CreatePopupMenu();
        object.SetBitmapBackground(kMenuNoMask);
    }
    ~ThemeMenu() { object.DestroyMenuData(); }

    CNewMenuItemData* add(std::uint32_t flags, std::uintptr_t command, const QString& text) {
        object.AppendMenu(flags, command, text);
        return last();
    }
    CNewMenuItemData* addWithImage(std::uint32_t flags, std::uintptr_t command, const QString& text,
                                   const QImage& picture) {
        object.AppendMenu(flags, command, text, picture);
        return last();
    }
    CNewMenuItemData* last() const {
        const auto entries = object.itemData();
        return entries.empty() ? nullptr : entries.back();
    }
    QMenu& menu() const { return *object.menu(); }

    CNewMenu object;
};

}  // namespace menu_theme_test
