#include "controls/menu/MenuXPDraw.h"

#include <optional>

#include <QMenu>
#include <QPainter>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuGlyphs.h"
#include "controls/menu/MenuItemOutline.h"
#include "controls/menu/MenuRectEdges.h"
#include "controls/menu/MenuSystemValues.h"
#include "controls/menu/MenuXPColors.h"

namespace {

bool fewColors() {
    return GetDeviceColorCount() <= 256;
}

QColor qColor(SkinColorRef color) {
    return SkinColorToQColor(color);
}

using menu_rect::bottomEdge;
using menu_rect::edges;
using menu_rect::rightEdge;

// A one-pixel outline on the rectangle's own edge pixels.
void outline(QPainter& painter, const QRect& rect, SkinColorRef color) {
    Draw3dRect(painter, rect, color, color);
}

void fillWithOwnBrushOrColor(QPainter& painter, const QRect& rect, const CNewMenu& menu,
                             SkinColorRef color) {
    const std::optional<SkinColorRef> own = menu.ownBackgroundColor();
    painter.fillRect(rect, qColor(own ? *own : color));
}

// Which look is drawn and the colours it chose for this item.
struct XPLook {
    bool tinted = false;
    MenuXPColors colors;
    SkinColorRef selection = 0;
    SkinColorRef background = 0;
    SkinColorRef border = 0;
};

XPLook chooseLook(const CNewMenu& menu, bool tinted, bool bar, std::uint32_t state) {
    XPLook look;
    look.tinted = tinted;
    look.colors = tinted ? ChooseXPTintedColors(bar) : ChooseXPColors(&menu);
    look.selection = look.colors.selection;
    look.background = look.colors.itemBackground;
    look.border = look.colors.border;
    if (bar) {
        const bool hot = (state & ODS_HOTLIGHT) != 0;
        if (!hot)
            look.selection = look.colors.iconColumn;
        if (tinted && !hot)
            look.background = look.colors.iconColumn;
        if (!tinted)
            look.background = look.colors.menuBar;
    }
    return look;
}

void fillBarBackground(QPainter& painter, const CNewMenu& menu, const QRect& rect,
                       const XPLook& look, std::uint32_t state) {
    if (!look.tinted) {
        painter.fillRect(rect, qColor(look.background));
        return;
    }
    if (state & ODS_SELECTED) {
        const QRect inner = rect.adjusted(0, 0, -4, 0);
        if (fewColors())
            painter.fillRect(inner, qColor(look.background));
        else
            GradientFillRect(painter, inner, look.background, look.colors.iconColumn, false, true);
        return;
    }
    fillWithOwnBrushOrColor(painter, rect, menu, look.background);
}

void fillIconColumn(QPainter& painter, const QRect& column, const XPLook& look) {
    if (look.tinted)
        GradientFillRect(painter, column, look.background, look.colors.iconColumn, true, false);
    else
        painter.fillRect(column, qColor(look.colors.iconColumn));
}

void fillSelection(QPainter& painter, const QRect& selection, const XPLook& look, bool bar) {
    if (look.tinted && bar) {
        if (fewColors())
            painter.fillRect(selection, qColor(look.colors.base));
        else
            GradientFillRect(painter, selection, look.colors.base, look.selection, false, true);
    } else {
        painter.fillRect(selection, qColor(look.selection));
    }
    outline(painter, selection, look.border);
}

SkinColorRef textColor(const XPLook& look, std::uint32_t state, bool bar) {
    const bool inactiveBar = bar && (state & ODS_INACTIVE);
    if ((state & ODS_GRAYED) || inactiveBar) {
        if (look.tinted && bar && fewColors())
            return look.colors.base;
        return menuSysColor(MenuSysColor::GrayText);
    }
    if (menuSystemValues().highContrast && !bar && !(state & ODS_SELECTED))
        return menuSysColor(MenuSysColor::WindowText);
    return menuSysColor(MenuSysColor::MenuText);
}

void drawText(QPainter& painter, const QString& text, const QRect& textArea, const QRect& selection,
              std::uint32_t state, bool bar, SkinColorRef color) {
    const MenuItemText parts = SplitMenuItemText(text);
    painter.save();
    painter.setFont(MenuItemFont((state & ODS_DEFAULT) != 0));
    painter.setPen(qColor(color));
    if (bar) {
        painter.drawText(selection, MenuItemTextFlags(state, Qt::AlignHCenter), parts.label);
    } else {
        painter.drawText(textArea, MenuItemTextFlags(state, Qt::AlignLeft), parts.label);
        if (!parts.accelerator.isEmpty())
            painter.drawText(textArea, MenuItemTextFlags(state, Qt::AlignRight), parts.accelerator);
    }
    painter.restore();
}

// The box behind a checked image or check mark, inside the icon column.
void drawCheckBox(QPainter& painter, const QRect& column, const XPLook& look, bool selected) {
    const QRect box =
        edges(column.left() + 1, column.top() + 1, rightEdge(column) - 2, bottomEdge(column) - 1);
    painter.fillRect(
        box, qColor(selected ? look.colors.checkBoxSelected : look.colors.checkBoxUnselected));
    outline(painter, box, look.border);
}

void drawItemImage(QPainter& painter, const CNewMenu& menu, const CNewMenuItemData& data,
                   const QRect& column, const XPLook& look, std::uint32_t state) {
    const bool checked = (state & ODS_CHECKED) != 0;
    const bool selected = (state & ODS_SELECTED) != 0;
    const bool preparedImages = CNewMenu::GetGlobalOption() != 0;
    if (checked)
        drawCheckBox(painter, column, look, selected);
    const QImage normal = MenuItemImage(data, 0);
    const int iconWidth = menu.iconSize().width();
    int x = column.left() + 3;
    if (normal.width() < iconWidth)
        x += (iconWidth - normal.width()) / 2;
    const int y = column.top() + (column.height() - normal.height()) / 2;
    if (state & ODS_DISABLED) {
        if (preparedImages)
            painter.drawImage(QPoint(x, y), MenuItemImage(data, 2));
        else
            DrawImageShape(painter, QPoint(x, y), normal, look.colors.disabledImage);
    } else if (selected) {
        if (checked) {
            painter.drawImage(QPoint(x, y), normal);
        } else {
            DrawImageShape(painter, QPoint(x + 1, y + 1), normal, look.colors.selectedShadow);
            painter.drawImage(QPoint(x - 1, y - 1), normal);
        }
    } else {
        painter.drawImage(QPoint(x, y), preparedImages ? MenuItemImage(data, 1) : normal);
    }
}

void drawCheckOrGlyph(QPainter& painter, const CNewMenu& menu, const CNewMenuItemData& data,
                      const MenuDrawItemRecord& record, const QRect& column, const XPLook& look,
                      std::uint32_t state) {
    const bool checked = (state & ODS_CHECKED) != 0;
    const bool hasChecked = !record.checkedBitmap.isNull();
    const bool hasUnchecked = !record.uncheckedBitmap.isNull();
    const int iconHeight = menu.iconSize().height();
    if (!checked && !hasUnchecked) {
        if (IsWindowCommandItem(data.command))
            DrawSystemGlyphXP(painter, column, data.command, state, iconHeight);
        return;
    }
    drawCheckBox(painter, column, look, (state & ODS_SELECTED) != 0);
    painter.save();
    painter.setPen(qColor(menuSysColor(MenuSysColor::MenuText)));
    if (!checked) {
        DrawMonochromeBitmap(painter, column, record.uncheckedBitmap, (state & ODS_DISABLED) != 0);
    } else if (hasChecked && hasUnchecked) {
        DrawMonochromeBitmap(painter, column, record.checkedBitmap, false);
    } else {
        const int middle = column.top() + column.height() / 2;
        const int height = iconHeight + 4;
        const QRect glyphRect(column.left() - 2, middle - height / 2, column.width() + 4, height);
        DrawGlyph(painter, glyphRect, hasChecked ? kGlyphBullet : kGlyphCheck, state);
    }
    painter.restore();
}

void drawIconColumn(QPainter& painter, const CNewMenu& menu, const MenuDrawItemRecord& record,
                    const QRect& column, const XPLook& look, std::uint32_t state) {
    const CNewMenuItemData& data = *record.itemData;
    if (UsesCheckMarkImage(menu, data, state)) {
        const QList<QImage> images = menu.checkMarkImages();
        const int index = (state & ODS_SELECTED) ? 1 : 0;
        if (index < images.size())
            painter.drawImage(QPoint(column.left() + 3, column.top() + 4), images[index]);
        return;
    }
    if (HasMenuItemImage(data)) {
        drawItemImage(painter, menu, data, column, look, state);
        return;
    }
    drawCheckOrGlyph(painter, menu, data, record, column, look, state);
}

void drawXPItem(CNewMenu& menu, MenuDrawItemRecord& record, bool bar, bool tinted) {
    if (DrawnAsTitleOrNothing(menu, record, bar))
        return;
    const CNewMenuItemData& data = *record.itemData;
    MenuItemSurface surface(record, bar);
    QPainter& painter = surface.painter();
    const QRect item = record.itemRect;
    const int iconWidth = menu.iconSize().width();

    std::uint32_t state = ApplyBarState(menu, record.itemState, bar);
    XPLook look = chooseLook(menu, tinted, bar, state);

    QRect column;
    QRect textArea;
    if (bar) {
        textArea = item;
        fillBarBackground(painter, menu, item, look, state);
    } else {
        column = QRect(item.left(), item.top(), iconWidth + 8, item.height());
        textArea = edges(rightEdge(column), item.top(), rightEdge(item), bottomEdge(item));
        fillIconColumn(painter, column, look);
        painter.fillRect(textArea, qColor(look.background));
        textArea = textArea.adjusted(4, 0, -15, 0);
    }
    const QRect selection = bar ? item.adjusted(0, 0, -4, 0) : item;

    if (state & (ODS_HOTLIGHT | ODS_INACTIVE))
        state |= ODS_SELECTED;
    if (bar && (state & ODS_SELECTED) && !(state & ODS_INACTIVE)) {
        RecordBarItemRect(menu, record, selection);
        if (!(state & ODS_HOTLIGHT)) {
            look.border = OpenBarBorderColor();
            PaintOpenBarShadow(painter, item,
                               tinted ? std::nullopt : std::optional(look.colors.menuBar));
        }
    }
    const bool focusDue = ApplyDisabledSelection(state, MenuMessagePosition());

    if (data.isSeparator()) {
        const int middle = textArea.top() + textArea.height() / 2;
        painter.fillRect(edges(textArea.left(), middle, rightEdge(item), middle + 1),
                         qColor(menuSysColor(MenuSysColor::GrayText)));
        return;
    }
    if ((state & ODS_SELECTED) && !(state & ODS_INACTIVE)) {
        fillSelection(painter, selection, look, bar);
    } else if (focusDue) {
        painter.fillRect(selection, qColor(look.background));
        outline(painter, selection, look.border);
    }
    if (!data.text.isEmpty())
        drawText(painter, data.text, textArea, selection, state, bar, textColor(look, state, bar));
    if (!bar)
        drawIconColumn(painter, menu, record, column, look, state);
}

}  // namespace

void DrawItemXP(CNewMenu& menu, MenuDrawItemRecord& record, bool bar) {
    drawXPItem(menu, record, bar, false);
}

void DrawItemXPTinted(CNewMenu& menu, MenuDrawItemRecord& record, bool bar) {
    drawXPItem(menu, record, bar, true);
}

void DrawSystemGlyphXP(QPainter& painter, const QRect& rect, std::uintptr_t command,
                       std::uint32_t itemState, int iconHeight) {
    const QChar glyph = SystemGlyphCharacter(command);
    if (glyph.isNull())
        return;
    const int middle = rect.top() + rect.height() / 2;
    const QRect place(rect.left(), middle - iconHeight / 2, rect.width(), iconHeight);
    const bool bold = (itemState & ODS_DEFAULT) != 0;
    painter.save();
    if (itemState & (ODS_GRAYED | ODS_INACTIVE)) {
        painter.setPen(qColor(menuSysColor(MenuSysColor::GrayText)));
        DrawMarlettGlyph(painter, place, glyph, bold);
    } else if (itemState & ODS_SELECTED) {
        painter.setPen(qColor(NearestScreenColor(ShadowColor(GetSelectionColor()))));
        DrawMarlettGlyph(painter, place.translated(1, 1), glyph, bold);
        painter.setPen(qColor(menuSysColor(MenuSysColor::MenuText)));
        DrawMarlettGlyph(painter, place.translated(-1, -1), glyph, bold);
    } else {
        painter.setPen(qColor(menuSysColor(MenuSysColor::MenuText)));
        DrawMarlettGlyph(painter, place, glyph, bold);
    }
    painter.restore();
}
