#include "controls/menu/MenuGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include "controls/menu/MenuDrawingSupport.h"
#include "controls/menu/MenuItemOutline.h"
#include "controls/menu/MenuItemRecords.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

constexpr std::uintptr_t kRestoreCommand = 0xF120;
constexpr std::uintptr_t kCloseCommand = 0xF060;
constexpr std::uintptr_t kMinimizeCommand = 0xF020;
constexpr std::uintptr_t kMaximizeCommand = 0xF030;

// The stroke of a glyph as high as `size`: about a tenth of it, twice that
// for a bold glyph.
int strokeWidth(int size, bool bold) {
    const int normal = qMax(1, size / 10);
    return bold ? normal * 2 : normal;
}

// A point of the glyph's square box, in fractions of its side.
QPointF at(const QRectF& box, qreal x, qreal y) {
    return {box.left() + box.width() * x, box.top() + box.height() * y};
}

void drawCheck(QPainter& painter, const QRectF& box) {
    QPainterPath path;
    path.moveTo(at(box, 0.20, 0.50));
    path.lineTo(at(box, 0.40, 0.72));
    path.lineTo(at(box, 0.80, 0.28));
    painter.drawPath(path);
}

void drawBullet(QPainter& painter, const QRectF& box, const QColor& color) {
    const qreal diameter = box.width() * 0.4;
    painter.setBrush(color);
    painter.drawEllipse(
        QRectF(box.center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter)));
}

void drawCross(QPainter& painter, const QRectF& box) {
    painter.drawLine(at(box, 0.22, 0.22), at(box, 0.78, 0.78));
    painter.drawLine(at(box, 0.78, 0.22), at(box, 0.22, 0.78));
}

void drawLowBar(QPainter& painter, const QRectF& box, const QColor& color, int stroke) {
    const QPointF from = at(box, 0.22, 0.72);
    painter.fillRect(QRectF(from, QSizeF(box.width() * 0.45, stroke * 2)), color);
}

// A window outline with a thicker title edge.
void drawWindowBox(QPainter& painter, const QRectF& rect, const QColor& color, int stroke) {
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.fillRect(QRectF(rect.topLeft(), QSizeF(rect.width(), stroke * 2)), color);
}

}  // namespace

void DrawMarlettGlyph(QPainter& painter, const QRect& rect, QChar character, bool bold) {
    const QRect shrunk = rect.adjusted(2, 2, -2, -2);
    const int size = shrunk.height();
    if (size <= 0 || shrunk.width() <= 0)
        return;
    const QRectF box(shrunk.left() + (shrunk.width() - size) / 2.0, shrunk.top(), size, size);
    const QColor color = painter.pen().color();
    const int stroke = strokeWidth(size, bold);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    if (character == kGlyphCheck) {
        drawCheck(painter, box);
    } else if (character == kGlyphBullet) {
        drawBullet(painter, box, color);
    } else if (character == kGlyphClose) {
        drawCross(painter, box);
    } else if (character == kGlyphMinimize) {
        drawLowBar(painter, box, color, stroke);
    } else if (character == kGlyphMaximize) {
        drawWindowBox(painter, QRectF(at(box, 0.2, 0.2), at(box, 0.8, 0.8)), color, stroke);
    } else if (character == kGlyphRestore) {
        drawWindowBox(painter, QRectF(at(box, 0.35, 0.15), at(box, 0.85, 0.6)), color, stroke);
        drawWindowBox(painter, QRectF(at(box, 0.15, 0.4), at(box, 0.65, 0.85)), color, stroke);
    }
    painter.restore();
}

void DrawGlyph(QPainter& painter, const QRect& rect, QChar character, std::uint32_t itemState) {
    const MenuSysColor color =
        (itemState & (ODS_GRAYED | ODS_INACTIVE)) ? MenuSysColor::GrayText : MenuSysColor::MenuText;
    painter.save();
    painter.setPen(SkinColorToQColor(menuSysColor(color)));
    DrawMarlettGlyph(painter, rect, character, (itemState & ODS_DEFAULT) != 0);
    painter.restore();
}

QChar SystemGlyphCharacter(std::uintptr_t command) {
    switch (command & ~std::uintptr_t(0xF)) {
        case kRestoreCommand:
            return kGlyphRestore;
        case kCloseCommand:
            return kGlyphClose;
        case kMinimizeCommand:
            return kGlyphMinimize;
        case kMaximizeCommand:
            return kGlyphMaximize;
        default:
            return QChar();
    }
}

void DrawSystemGlyph(QPainter& painter, const QRect& rect, std::uintptr_t command,
                     std::uint32_t itemState) {
    const QChar character = SystemGlyphCharacter(command);
    if (character.isNull())
        return;
    MenuSysColor color = MenuSysColor::MenuText;
    if (itemState & (ODS_GRAYED | ODS_INACTIVE))
        color = MenuSysColor::GrayText;
    else if (itemState & ODS_SELECTED)
        color = MenuSysColor::HighlightText;
    painter.save();
    painter.setPen(SkinColorToQColor(menuSysColor(color)));
    DrawMarlettGlyph(painter, rect, character, (itemState & ODS_DEFAULT) != 0);
    painter.restore();
}

int DrawCheckMark(QPainter& painter, const QRect& rect, const QPixmap& checkedBitmap,
                  const QPixmap& uncheckedBitmap, std::uint32_t itemState) {
    const bool checked = (itemState & ODS_CHECKED) != 0;
    if (!checked && uncheckedBitmap.isNull())
        return 0;
    QRect box = rect.adjusted(1, 1, -1, -1);
    if (GetOsVersionCode() >= 2)
        Draw3dRect(painter, box, menuSysColor(MenuSysColor::ButtonShadow),
                   menuSysColor(MenuSysColor::ButtonHighlight));
    box.adjust(-2, -2, 2, 2);
    if (!checked) {
        DrawMonochromeBitmap(painter, box, uncheckedBitmap, (itemState & ODS_DISABLED) != 0);
    } else if (checkedBitmap.isNull()) {
        DrawGlyph(painter, box.translated(1, 2), kGlyphCheck, itemState);
    } else if (!uncheckedBitmap.isNull()) {
        DrawMonochromeBitmap(painter, box, checkedBitmap, false);
    } else {
        DrawGlyph(painter, box, kGlyphBullet, itemState);
    }
    return 1;
}

void DrawMonochromeBitmap(QPainter& painter, const QRect& rect, const QPixmap& bitmap,
                          bool disabledLook) {
    if (bitmap.isNull())
        return;
    // A monochrome bitmap shows its dark pixels in the text colour and
    // leaves its light ones to the background.
    QImage shape = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shape.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shape.scanLine(y));
        for (int x = 0; x < shape.width(); ++x) {
            const bool dark = qAlpha(line[x]) >= 128 && qGray(line[x]) < 128;
            line[x] = dark ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0);
        }
    }
    const QPoint origin(rect.left() + (rect.width() - shape.width()) / 2,
                        rect.top() + (rect.height() - shape.height()) / 2);
    if (disabledLook) {
        DrawDisabledImage(painter, origin, shape);
        return;
    }
    const QColor pen = painter.pen().color();
    DrawImageShape(painter, origin, shape,
                   SkinRgb(quint8(pen.red()), quint8(pen.green()), quint8(pen.blue())));
}
