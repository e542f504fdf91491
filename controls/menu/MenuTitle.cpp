#include "controls/menu/MenuTitle.h"

#include <algorithm>

#include <QFontMetrics>
#include <QMenu>
#include <QPaintDevice>
#include <QPainter>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuItemOutline.h"
#include "controls/menu/MenuItemRecords.h"
#include "controls/menu/MenuRectEdges.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

constexpr int kRoundCorner = 10;
constexpr int kMaxRoundIndent = 10;

using menu_rect::bottomEdge;
using menu_rect::edges;
using menu_rect::rightEdge;

// The painter's clip box in its own coordinates: the clip when there is one,
// else the whole device.
QRect clipBox(const QPainter& painter) {
    if (painter.hasClipping())
        return painter.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = painter.device();
    const QRect whole = device ? QRect(0, 0, device->width(), device->height()) : QRect();
    return painter.transform().inverted().mapRect(whole);
}

void drawGroove(QPainter& painter, const QRect& rect, bool vertical) {
    const SkinColorRef shadow = menuSysColor(MenuSysColor::ButtonShadow);
    const SkinColorRef highlight = menuSysColor(MenuSysColor::ButtonHighlight);
    const int left = rect.left();
    const int top = rect.top();
    const int right = rightEdge(rect);
    const int bottom = bottomEdge(rect);
    if (vertical) {
        const QRect first = edges(left + 20, top + 5, left + 22, bottom - 5);
        Draw3dRect(painter, first, shadow, highlight);
        Draw3dRect(painter, first.translated(3, 0).adjusted(0, 10, 0, -10), shadow, highlight);
        return;
    }
    const QRect first = edges(left + 2, bottom - 7, right - 2, bottom - 5);
    Draw3dRect(painter, first, highlight, shadow);
    Draw3dRect(painter, first.translated(0, 3).adjusted(10, 0, -10, 0), shadow, highlight);
}

// Writes the text with its cell's top-left corner at `start`; a vertical
// title runs upwards from `start`, the tops of its letters to the left.
void writeText(QPainter& painter, const QString& text, QPoint start, bool vertical,
               const QFontMetrics& metrics) {
    painter.save();
    painter.translate(start);
    if (vertical)
        painter.rotate(-90);
    painter.drawText(QPoint(0, metrics.ascent()), text);
    painter.restore();
}

}  // namespace

void DrawItemTitle(CNewMenu&, MenuDrawItemRecord& record, bool) {
    if (!record.painter || !record.itemData)
        return;
    QPainter& painter = *record.painter;
    const CNewMenuItemData& data = *record.itemData;
    const std::uint32_t flags = data.titleFlags;
    const bool vertical = (flags & kMenuTitleVertical) != 0;

    const SkinColorRef caption = menuSysColor(MenuSysColor::ActiveCaption);
    const SkinColorRef pale = MixColor86(menuSysColor(MenuSysColor::Window), GetMenuBackColor());

    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(SkinColorToQColor(menuSysColor(MenuSysColor::CaptionText)));
    painter.setFont(CNewMenu::GetTitleFont().ToQFont());
    const QFontMetrics metrics(painter.font());
    const int textWidth = metrics.horizontalAdvance(data.text);
    const int textHeight = metrics.height();

    QRect rect = record.itemRect;
    QPoint start;
    if (vertical) {
        const QRect clip = clipBox(painter);
        rect = edges(rect.left(), clip.top(), rightEdge(rect) + menuSystemValues().menuCheckWidth,
                     bottomEdge(clip));
        start = QPoint(rect.left() + 2, bottomEdge(rect) - 4);
    } else {
        start = QPoint(rect.left() + 2, rect.top());
    }

    if (flags & kMenuTitleGradient) {
        if (vertical)
            GradientFillRect(painter, rect, pale, caption, false, false);
        else
            GradientFillRect(painter, rect, caption, pale, true, false);
    } else if (flags & kMenuTitleRound) {
        if (vertical) {
            start.ry() -= 2;
            rect.setWidth(textHeight + 4);
        } else {
            start.rx() += std::min((rect.width() - textWidth) / 2, kMaxRoundIndent);
        }
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(SkinColorToQColor(caption));
        painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), kRoundCorner / 2.0,
                                kRoundCorner / 2.0);
        painter.restore();
    } else {
        painter.fillRect(rect, SkinColorToQColor(caption));
    }

    if (flags & kMenuTitle3dFrame)
        Draw3dRect(painter, rect, menuSysColor(MenuSysColor::ButtonShadow),
                   menuSysColor(MenuSysColor::ButtonHighlight));

    if (flags & kMenuTitleCentred) {
        if (vertical)
            start.setY(bottomEdge(rect) - (rect.height() - textWidth) / 2);
        else
            start.setX(rect.left() + (rect.width() - textWidth) / 2);
    }

    writeText(painter, data.text, start, vertical, metrics);

    if (flags & kMenuTitleGroove)
        drawGroove(painter, rect, vertical);
    painter.restore();
}
