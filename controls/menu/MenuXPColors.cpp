#include "controls/menu/MenuXPColors.h"

#include <algorithm>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

bool fewColors() {
    return GetDeviceColorCount() <= 256;
}

SkinColorRef borderColor() {
    return menuSysColor(menuSystemValues().highContrast ? MenuSysColor::ButtonText
                                                        : MenuSysColor::Highlight);
}

SkinColorRef toSkinColor(QRgb pixel) {
    return SkinRgb(quint8(qRed(pixel)), quint8(qGreen(pixel)), quint8(qBlue(pixel)));
}

// The colour the painter's surface holds at the point (logical coordinates).
// Only an image surface can be read; elsewhere the bar shows its own colour.
SkinColorRef colorOnSurface(QPainter& painter, QPoint point) {
    const QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : painter.device();
    if (device && device == painter.device() && device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        const QPoint onDevice = painter.deviceTransform().map(point);
        if (image->rect().contains(onDevice))
            return toSkinColor(image->pixel(onDevice));
    }
    return GetMenuBarColor();
}

}  // namespace

MenuXPColors ChooseXPColors(const MenuBackgroundHolder* menu) {
    MenuXPColors colors;
    colors.window = menuSysColor(MenuSysColor::Window);
    colors.menuBar = GetMenuBarColor(menu);
    colors.base = colors.window;
    colors.itemBackground = MixColor86(colors.window, colors.menuBar);
    colors.iconColumn = fewColors() ? menuSysColor(MenuSysColor::ButtonFace)
                                    : MixColor86(colors.menuBar, colors.window);
    if (NearestScreenColor(colors.itemBackground) == NearestScreenColor(colors.iconColumn)) {
        colors.itemBackground = colors.window;
        colors.iconColumn = colors.menuBar;
    }
    colors.selection = GetSelectionColor();
    colors.border = borderColor();
    const SkinColorRef highlight = menuSysColor(MenuSysColor::Highlight);
    colors.checkBoxSelected =
        fewColors() ? colors.selection : MixColor86(colors.selection, highlight);
    colors.checkBoxUnselected = MixColor86(colors.iconColumn, highlight);
    colors.disabledImage = NearestScreenColor(DarkenColor(70, colors.iconColumn));
    colors.selectedShadow = NearestScreenColor(ShadowColor(colors.selection));
    return colors;
}

MenuXPColors ChooseXPTintedColors(bool bar) {
    MenuXPColors colors;
    colors.window = menuSysColor(MenuSysColor::Window);
    colors.menuBar = GetMenuBarColor();
    colors.base = DarkenColor(10, colors.window);
    colors.itemBackground = MixColor86(colors.base, bar ? GetMenuBarColor() : GetMenuBackColor());
    colors.iconColumn = GetTintedBarColor();
    if (NearestScreenColor(colors.itemBackground) == NearestScreenColor(colors.iconColumn))
        colors.itemBackground = colors.base;
    colors.selection = kTintedSelectionColor;
    colors.border = borderColor();
    colors.checkBoxSelected = kTintedCheckBoxSelected;
    colors.checkBoxUnselected = kTintedCheckBoxUnselected;
    colors.disabledImage = NearestScreenColor(DarkenColor(70, colors.iconColumn));
    colors.selectedShadow = NearestScreenColor(ShadowColor(colors.selection));
    return colors;
}

SkinColorRef OpenBarBorderColor() {
    if (menuSystemValues().highContrast)
        return menuSysColor(MenuSysColor::ButtonText);
    return DarkenColor(128, GetMenuBarColor());
}

void PaintOpenBarShadow(QPainter& painter, const QRect& itemRect,
                        std::optional<SkinColorRef> base) {
    const int rows = itemRect.height();
    if (rows <= 4 || itemRect.width() < 4)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    const int end = itemRect.left() + itemRect.width();
    if (fewColors()) {
        const QColor shadow = SkinColorToQColor(menuSysColor(MenuSysColor::ButtonShadow));
        for (int c = 3; c <= 4; ++c)
            painter.fillRect(QRect(end - c, itemRect.top() + 4, 1, rows - 4), shadow);
        painter.restore();
        return;
    }
    for (int c = 1; c <= 4; ++c) {
        const int x = end - c;
        const SkinColorRef columnBase =
            base ? *base : colorOnSurface(painter, QPoint(x, itemRect.top()));
        painter.fillRect(QRect(x, itemRect.top(), 1, std::min(rows, 4)),
                         SkinColorToQColor(columnBase));
        for (int step = 1; step <= 4 && 3 + step < rows; ++step)
            painter.fillRect(QRect(x, itemRect.top() + 3 + step, 1, 1),
                             SkinColorToQColor(DarkenColor(6 * step * c, columnBase)));
        if (rows > 8)
            painter.fillRect(QRect(x, itemRect.top() + 8, 1, rows - 8),
                             SkinColorToQColor(DarkenColor(30 * c, columnBase)));
    }
    painter.restore();
}
