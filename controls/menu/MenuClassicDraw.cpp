#include "controls/menu/MenuClassicDraw.h"

#include <QMenu>
#include <QPainter>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuGlyphs.h"
#include "controls/menu/MenuItemOutline.h"
#include "controls/menu/MenuItemRecords.h"
#include "controls/menu/MenuRectEdges.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

using menu_rect::bottomEdge;
using menu_rect::edges;
using menu_rect::rightEdge;

QColor qColor(SkinColorRef color) {
    return SkinColorToQColor(color);
}
QColor sysColor(MenuSysColor which) {
    return qColor(menuSysColor(which));
}

// What the item shows in its icon column.
struct IconState {
    bool image = false;
    bool checkMarkImage = false;
    bool checked = false;
    bool raised = false;
};

void drawIconColumn(CNewMenu& menu, QPainter& painter, const CNewMenuItemData& data,
                    const IconState& icon, const MenuIconPlacement& place, std::uint32_t state) {
    if (icon.checkMarkImage) {
        const QList<QImage> marks = menu.checkMarkImages();
        const QImage& mark = marks.value((state & ODS_SELECTED) ? 1 : 0);
        painter.drawImage(place.imageOrigin, mark);
        return;
    }
    if (!icon.image && !icon.checked)
        return;
    const SkinColorRef shadow = menuSysColor(MenuSysColor::ButtonShadow);
    const SkinColorRef highlight = menuSysColor(MenuSysColor::ButtonHighlight);
    if (GetOsVersionCode() >= 2) {
        if (icon.checked)
            Draw3dRect(painter, place.frame, shadow, highlight);
        else if (icon.raised)
            Draw3dRect(painter, place.frame, highlight, shadow);
    }
    if (!icon.image)
        return;
    const QImage image = MenuItemImage(data);
    const QPoint origin = CenteredImageOrigin(place.imageOrigin, image.size(), menu.iconSize());
    if (state & ODS_DISABLED)
        DrawDisabledImage(painter, origin, image);
    else
        painter.drawImage(origin, image);
}

void drawText(QPainter& painter, const CNewMenuItemData& data, QRect textRect, bool bar,
              int iconWidth, std::uint32_t state, SkinColorRef background) {
    SkinColorRef color = menuSysColor(MenuSysColor::MenuText);
    if (bar && (state & ODS_INACTIVE))
        color = menuSysColor(MenuSysColor::GrayText);
    else if (!bar && (state & ODS_SELECTED))
        color = menuSysColor(MenuSysColor::HighlightText);

    const MenuItemText text = SplitMenuItemText(data.text);
    if (text.hasTab && !bar)
        textRect.setWidth(textRect.width() - iconWidth);
    const int labelFlags = MenuItemTextFlags(state, bar ? Qt::AlignHCenter : Qt::AlignLeft);
    const int acceleratorFlags = MenuItemTextFlags(state, Qt::AlignRight);
    const bool hasAccelerator = !text.accelerator.isEmpty();

    painter.setFont(MenuItemFont((state & ODS_DEFAULT) != 0));
    painter.setBackgroundMode(Qt::TransparentMode);
    if (!(state & ODS_GRAYED)) {
        painter.setPen(qColor(color));
    } else if (state & ODS_SELECTED) {
        painter.setPen(qColor(background));
    } else {
        // Embossed: the light copy one pixel down and right, the gray text
        // over it.
        const QRect shifted = textRect.translated(1, 1);
        painter.setPen(sysColor(MenuSysColor::ButtonHighlight));
        painter.drawText(shifted, labelFlags, text.label);
        if (hasAccelerator)
            painter.drawText(shifted, acceleratorFlags, text.accelerator);
        painter.setPen(sysColor(MenuSysColor::GrayText));
    }
    painter.drawText(textRect, labelFlags, text.label);
    if (hasAccelerator)
        painter.drawText(textRect, acceleratorFlags, text.accelerator);
}

void drawSeparator(CNewMenu& menu, MenuDrawItemRecord& record, bool bar, SkinColorRef background) {
    if (record.itemData->isTitle()) {
        menu.DrawTitleItem(record, bar);
        return;
    }
    QPainter& painter = *record.painter;
    painter.fillRect(record.itemRect, qColor(background));
    DrawEtchedTopLine(painter, record.itemRect.adjusted(1, 0, 0, 0));
}

}  // namespace

void DrawItemClassic(CNewMenu& menu, MenuDrawItemRecord& record, bool bar) {
    if (!record.painter || !record.itemData)
        return;
    const CNewMenuItemData& data = *record.itemData;
    const QRect itemRect = record.itemRect;
    const SkinColorRef background = bar ? GetMenuBarColor() : menuSysColor(MenuSysColor::Menu);

    std::uint32_t state = ApplyBarState(menu, record.itemState, bar);
    const QRect barRect =
        edges(itemRect.left(), itemRect.top(), rightEdge(itemRect) - 2, bottomEdge(itemRect))
            .translated(1, -1);
    if (bar && IsSelectedOrHot(state))
        RecordBarItemRect(menu, record, barRect);
    const bool focusDue = ApplyDisabledSelection(state, MenuMessagePosition());

    if (data.isSeparator()) {
        record.painter->save();
        drawSeparator(menu, record, bar, background);
        record.painter->restore();
        return;
    }

    MenuItemSurface surface(record, bar);
    QPainter& painter = surface.painter();
    painter.save();
    const QSize iconSize = menu.iconSize();
    const QRect inner = bar ? itemRect.adjusted(0, 0, -2, 0) : itemRect;
    const bool selected = (state & ODS_SELECTED) != 0;
    IconState icon;
    icon.image = HasMenuItemImage(data);
    icon.checked = (state & ODS_CHECKED) != 0;
    icon.checkMarkImage = UsesCheckMarkImage(menu, data, state);
    icon.raised = icon.image && selected && !(state & ODS_GRAYED);

    painter.fillRect(bar ? itemRect : inner, qColor(background));

    const SkinColorRef shadow = menuSysColor(MenuSysColor::ButtonShadow);
    const SkinColorRef highlight = menuSysColor(MenuSysColor::ButtonHighlight);
    if (selected) {
        if (bar)
            Draw3dRect(painter, inner, shadow, highlight);
        else
            painter.fillRect(PopupSelectionRect(inner, iconSize.width(),
                                                icon.image || icon.checkMarkImage || icon.checked),
                             sysColor(MenuSysColor::Highlight));
    } else if (bar && (state & ODS_HOTLIGHT) && !(state & ODS_INACTIVE)) {
        Draw3dRect(painter, inner, highlight, shadow);
    } else if (focusDue) {
        DrawMenuFocusRect(painter, inner, menuSysColor(MenuSysColor::MenuText));
    }

    if (!bar) {
        const MenuIconPlacement place = PlaceIconColumn(inner, iconSize);
        drawIconColumn(menu, painter, data, icon, place, state);
        if (icon.image || icon.checkMarkImage) {
            if (IsWindowCommandItem(data.command))
                DrawSystemGlyph(painter, place.frame, data.command, state);
        } else {
            DrawCheckMark(painter, place.frame, record.checkedBitmap, record.uncheckedBitmap,
                          state);
        }
    }

    if (!data.text.isEmpty()) {
        QRect textRect;
        if (bar) {
            textRect = barRect.translated(-1, 0);
            if (selected)
                textRect.translate(1, 1);
        } else {
            textRect = edges(inner.left() + iconSize.width() + 12, inner.top() - 1,
                             rightEdge(inner), bottomEdge(inner) - 1);
        }
        drawText(painter, data, textRect, bar, iconSize.width(), state, background);
    }
    painter.restore();
}

void DrawItemFlatBar(CNewMenu& menu, MenuDrawItemRecord& record, bool bar) {
    if (!bar || !record.painter || !record.itemData || record.itemData->isSeparator()) {
        DrawItemClassic(menu, record, bar);
        return;
    }
    QPainter& painter = *record.painter;
    const std::uint32_t state = ApplyBarState(menu, record.itemState, bar);
    const bool lit = IsSelectedOrHot(state);
    painter.save();
    if (lit) {
        painter.fillRect(record.itemRect, sysColor(MenuSysColor::Highlight));
        RecordBarItemRect(menu, record, record.itemRect);
    } else {
        painter.fillRect(record.itemRect, qColor(GetMenuBarColor()));
    }
    MenuSysColor color = MenuSysColor::MenuText;
    if (state & ODS_GRAYED)
        color = MenuSysColor::GrayText;
    else if (lit)
        color = MenuSysColor::HighlightText;
    painter.setFont(MenuItemFont(false));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(sysColor(color));
    painter.drawText(record.itemRect, MenuItemTextFlags(state, Qt::AlignHCenter),
                     record.itemData->text);
    painter.restore();
}
