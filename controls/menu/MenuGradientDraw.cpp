#include "controls/menu/MenuGradientDraw.h"

#include <QMenu>
#include <QPainter>

#include "controls/menu/CNewBrush.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuGlyphs.h"
#include "controls/menu/MenuItemOutline.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

QColor qColor(SkinColorRef color) {
    return SkinColorToQColor(color);
}

// The menu's own background brush, laid from the surface's origin so that
// neighbouring items continue one pattern; else the colour.
void fillOwnBackground(QPainter& painter, const QRect& rect, const CNewMenu& menu,
                       SkinColorRef color) {
    const CNewBrush* own = menu.backgroundBrush();
    if (!own || menuSystemValues().highContrast) {
        painter.fillRect(rect, qColor(color));
        return;
    }
    painter.save();
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect, own->brush());
    painter.restore();
}

void fillBackground(QPainter& painter, const CNewMenu& menu, const QRect& item, const QRect& bar,
                    const MenuGradientColors& colors, std::uint32_t state, bool onBar) {
    const bool highContrast = menuSystemValues().highContrast;
    if (onBar) {
        const QRect area(bar.left() - 1, bar.top(), bar.width() + 2, bar.height() + 1);
        if (highContrast || (state & ODS_INACTIVE) || !IsSelectedOrHot(state))
            fillOwnBackground(painter, area, menu, colors.background);
        else
            GradientFillRect(painter, area, colors.itemFrom, colors.itemTo, false, true);
        return;
    }
    if (highContrast)
        painter.fillRect(item, qColor(colors.menu));
    else
        GradientFillRect(painter, item, colors.itemFrom, colors.itemTo, false, true);
}

void drawSelection(QPainter& painter, const CNewMenu& menu, const CNewMenuItemData& data,
                   const QRect& item, const MenuGradientColors& colors, std::uint32_t state,
                   bool onBar, bool usesCheckMarkImage, bool focusDue) {
    if (state & ODS_SELECTED) {
        if (onBar) {
            Draw3dRect(painter, item, colors.dark, colors.light);
            return;
        }
        const bool besideColumn =
            HasMenuItemImage(data) || usesCheckMarkImage || (state & ODS_CHECKED);
        const QRect selection = PopupSelectionRect(item, menu.iconSize().width(), besideColumn);
        if (menuSystemValues().highContrast)
            painter.fillRect(selection, qColor(menuSysColor(MenuSysColor::Highlight)));
        else
            GradientFillRect(painter, selection, colors.selectionFrom, colors.selectionTo, false,
                             true);
        Draw3dRect(painter, selection, colors.dark, colors.light);
        return;
    }
    if (onBar && (state & ODS_HOTLIGHT) && !(state & ODS_INACTIVE)) {
        Draw3dRect(painter, item, colors.light, colors.dark);
        return;
    }
    if (focusDue)
        DrawMenuFocusRect(painter, item, menuSysColor(MenuSysColor::MenuText));
}

void drawIconColumn(QPainter& painter, const CNewMenu& menu, const MenuDrawItemRecord& record,
                    const QRect& item, const MenuGradientColors& colors, std::uint32_t state,
                    bool usesCheckMarkImage) {
    const CNewMenuItemData& data = *record.itemData;
    const MenuIconPlacement place = PlaceIconColumn(item, menu.iconSize());
    const bool hasImage = HasMenuItemImage(data);
    if (usesCheckMarkImage) {
        const QList<QImage> images = menu.checkMarkImages();
        const int index = (state & ODS_SELECTED) ? 1 : 0;
        if (index < images.size())
            painter.drawImage(place.imageOrigin, images[index]);
    } else if (hasImage || (state & ODS_CHECKED)) {
        if (GetOsVersionCode() >= 2) {
            const bool raised = hasImage && (state & ODS_SELECTED) && !(state & ODS_GRAYED);
            if (state & ODS_CHECKED)
                Draw3dRect(painter, place.frame, colors.dark, colors.light);
            else if (raised)
                Draw3dRect(painter, place.frame, colors.light, colors.dark);
        }
    }
    if (hasImage && !usesCheckMarkImage) {
        const QImage image = MenuItemImage(data, 0);
        const QPoint origin = CenteredImageOrigin(place.imageOrigin, image.size(), menu.iconSize());
        if (state & ODS_DISABLED)
            DrawImageShape(painter, origin, image, colors.disabled);
        else
            painter.drawImage(origin, image);
    }
    if (hasImage || usesCheckMarkImage) {
        if (IsWindowCommandItem(data.command))
            DrawSystemGlyph(painter, place.frame, data.command, state);
    } else {
        DrawCheckMark(painter, place.frame, record.checkedBitmap, record.uncheckedBitmap, state);
    }
}

void drawText(QPainter& painter, const CNewMenu& menu, const QString& text, const QRect& item,
              const QRect& bar, const MenuGradientColors& colors, std::uint32_t state, bool onBar) {
    SkinColorRef color = menuSysColor(MenuSysColor::MenuText);
    if (onBar && (state & ODS_INACTIVE))
        color = colors.inactiveBarText;
    else if (!onBar && (state & ODS_SELECTED))
        color = menuSysColor(MenuSysColor::HighlightText);
    const MenuItemText parts = SplitMenuItemText(text);
    const int iconWidth = menu.iconSize().width();
    QRect textRect;
    if (onBar) {
        textRect = bar.translated(-1, 0);
        if (state & ODS_SELECTED)
            textRect.translate(1, 1);
    } else {
        textRect = QRect(item.left() + iconWidth + 12, item.top() - 1,
                         item.width() - iconWidth - 12, item.height());
        if (parts.hasTab)
            textRect.setRight(textRect.right() - iconWidth);
    }
    if (state & ODS_GRAYED)
        color = (state & ODS_SELECTED) ? colors.background : colors.disabled;
    painter.save();
    painter.setFont(MenuItemFont((state & ODS_DEFAULT) != 0));
    painter.setPen(qColor(color));
    painter.drawText(textRect, MenuItemTextFlags(state, onBar ? Qt::AlignHCenter : Qt::AlignLeft),
                     parts.label);
    if (!parts.accelerator.isEmpty())
        painter.drawText(textRect, MenuItemTextFlags(state, Qt::AlignRight), parts.accelerator);
    painter.restore();
}

}  // namespace

MenuGradientColors ChooseGradientColors(bool bar) {
    const bool highContrast = menuSystemValues().highContrast;
    MenuGradientColors colors;
    colors.menu = GetMenuBackColor();
    colors.background = bar ? GetMenuBarColor() : colors.menu;
    colors.dark = DarkenColor(60, colors.menu);
    colors.light = LightenColor(60, colors.menu);
    colors.inactiveBarText = DarkenColor(100, colors.menu);
    colors.disabled = highContrast ? menuSysColor(MenuSysColor::ButtonShadow)
                                   : NearestScreenColor(DarkenColor(70, colors.dark));
    if (highContrast) {
        colors.dark = menuSysColor(MenuSysColor::ButtonText);
        colors.light = colors.dark;
    }
    colors.itemFrom = LightenColor(30, colors.menu);
    colors.itemTo = DarkenColor(30, colors.menu);
    const SkinColorRef highlight = menuSysColor(MenuSysColor::Highlight);
    colors.selectionFrom = LightenColor(30, highlight);
    colors.selectionTo = DarkenColor(30, highlight);
    return colors;
}

void DrawItemGradient(CNewMenu& menu, MenuDrawItemRecord& record, bool bar) {
    if (DrawnAsTitleOrNothing(menu, record, bar))
        return;
    const CNewMenuItemData& data = *record.itemData;
    MenuItemSurface surface(record, bar);
    QPainter& painter = surface.painter();
    const MenuGradientColors colors = ChooseGradientColors(bar);
    const QRect item = record.itemRect;

    std::uint32_t state = ApplyBarState(menu, record.itemState, bar);
    const QRect barRect = item.adjusted(0, 0, -1, -1);
    if (bar && IsSelectedOrHot(state))
        RecordBarItemRect(menu, record, barRect);
    const bool focusDue = ApplyDisabledSelection(state, MenuMessagePosition());

    if (data.isSeparator()) {
        painter.fillRect(item, qColor(colors.light));
        DrawEtchedTopLine(painter, item.adjusted(1, 0, -1, 0));
        return;
    }
    fillBackground(painter, menu, item, barRect, colors, state, bar);
    const QRect inner = bar ? barRect.translated(0, 1) : item;
    const bool usesCheckMarkImage = !bar && UsesCheckMarkImage(menu, data, state);
    drawSelection(painter, menu, data, inner, colors, state, bar, usesCheckMarkImage, focusDue);
    if (!bar)
        drawIconColumn(painter, menu, record, inner, colors, state, usesCheckMarkImage);
    if (!data.text.isEmpty())
        drawText(painter, menu, data.text, inner, barRect, colors, state, bar);
}
