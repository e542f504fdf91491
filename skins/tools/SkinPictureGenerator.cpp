// Draws every picture of the default skin "01" into one folder, the
// pictures the programs keep in their own "Display" folder, or a program's
// icons in the desktop's icon theme (the skin's mark, in each size, as
// "<size>x<size>/apps/<name>.png"):
//   skin_picture_generator <output folder>
//   skin_picture_generator --display <output folder>
//   skin_picture_generator --icons <name> <theme folder> <size>...
// Only shapes and fills, never text, so the result depends on no installed
// font and every run writes the same bytes.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QStringList>

namespace {

// Pictures carry the screen's usual 96 pixels per inch, so a reader that
// measures them by their extent gets their pixel size back.
constexpr int kDotsPerMeterAt96Dpi = 3780;

const QColor kCaptionTop(0x3a, 0x6e, 0xb4);
const QColor kCaptionBottom(0x1f, 0x45, 0x7a);
const QColor kBorder(0x2a, 0x56, 0x92);
const QColor kBorderLine(0x15, 0x30, 0x58);
const QColor kGlyph(0xff, 0xff, 0xff);

using Drawing = std::function<void(QPainter&, const QRect&)>;

struct Picture {
    QString fileName;
    int width;
    int height;
    Drawing draw;
};

// Which outer edges of a frame piece carry the dark outline.
enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

void drawOutline(QPainter& painter, const QRect& area, int edges,
                 const QColor& colour = kBorderLine) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (edges & kLeft)
        painter.drawRect(area.left(), area.top(), 1, area.height());
    if (edges & kTop)
        painter.drawRect(area.left(), area.top(), area.width(), 1);
    if (edges & kRight)
        painter.drawRect(area.right(), area.top(), 1, area.height());
    if (edges & kBottom)
        painter.drawRect(area.left(), area.bottom(), area.width(), 1);
}

Drawing captionPiece(int edges) {
    return [edges](QPainter& painter, const QRect& area) {
        QLinearGradient gradient(0, area.top(), 0, area.bottom());
        gradient.setColorAt(0, kCaptionTop);
        gradient.setColorAt(1, kCaptionBottom);
        painter.fillRect(area, gradient);
        drawOutline(painter, area, edges);
    };
}

Drawing borderPiece(int edges) {
    return [edges](QPainter& painter, const QRect& area) {
        painter.fillRect(area, kBorder);
        drawOutline(painter, area, edges);
    };
}

// The look of one face of a button: its fill, how far the glyph sinks, and
// whether a focus mark is drawn.
struct FaceStyle {
    QColor top;
    QColor bottom;
    QColor glyph;
    int sink = 0;
    bool focusMark = false;
};

enum class Face { kNormal, kOver, kDown, kFocus, kDisabled };

FaceStyle faceStyle(Face face, const QColor& base) {
    switch (face) {
        case Face::kNormal:
            return {base.lighter(115), base, kGlyph};
        case Face::kOver:
            return {base.lighter(150), base.lighter(120), kGlyph};
        case Face::kDown:
            return {base.darker(130), base.darker(110), kGlyph, 1};
        case Face::kFocus:
            return {base.lighter(115), base, kGlyph, 0, true};
        case Face::kDisabled:
            return {QColor(0xc8, 0xc8, 0xc8), QColor(0xb4, 0xb4, 0xb4), QColor(0xe6, 0xe6, 0xe6)};
    }
    return {};
}

using Glyph = std::function<void(QPainter&, const QRectF&)>;

Drawing buttonFace(Face face, const QColor& base, Glyph glyph) {
    return [face, base, glyph](QPainter& painter, const QRect& area) {
        const FaceStyle style = faceStyle(face, base);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, area.top(), 0, area.bottom());
        gradient.setColorAt(0, style.top);
        gradient.setColorAt(1, style.bottom);
        painter.setPen(QPen(style.bottom.darker(140), 1));
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        if (style.focusMark) {
            painter.setPen(QPen(QColor(0xff, 0xe0, 0x80), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(area).adjusted(2.5, 2.5, -2.5, -2.5));
        }
        if (glyph) {
            painter.setPen(QPen(style.glyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            glyph(painter, QRectF(area).translated(style.sink, style.sink));
        }
    };
}

QRectF glyphBox(const QRectF& area, qreal size) {
    return QRectF(area.center().x() - size / 2, area.center().y() - size / 2, size, size);
}

void minimiseGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 8);
    painter.drawLine(QPointF(box.left(), box.bottom()), QPointF(box.right(), box.bottom()));
}

void maximiseGlyph(QPainter& painter, const QRectF& area) {
    painter.drawRect(glyphBox(area, 8));
}

void restoreGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 8);
    painter.drawRect(box.adjusted(0, 2, -2, 0));
    painter.drawPolyline(QPolygonF(
        {box.topLeft() + QPointF(2, 0), box.topRight(), box.bottomRight() - QPointF(0, 2)}));
}

void closeGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 8);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}

void refreshGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawArc(box, 60 * 16, 280 * 16);
    const QPointF tip(box.center().x() + 3, box.top());
    painter.drawPolyline(QPolygonF({tip + QPointF(-3, -2), tip, tip + QPointF(-2, 3)}));
}

void helpGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box(area.left() + 6, area.center().y() - 6, 12, 12);
    painter.drawEllipse(box);
    painter.drawPoint(QPointF(box.center().x(), box.bottom() - 3));
    painter.drawLine(QPointF(box.center().x(), box.center().y()),
                     QPointF(box.center().x(), box.center().y() + 1));
}

void onlineGlyph(QPainter& painter, const QRectF& area) {
    const QRectF dot(area.left() + 7, area.center().y() - 4, 8, 8);
    painter.setBrush(painter.pen().color());
    painter.drawEllipse(dot);
}

void menuGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 10);
    for (int row = 0; row < 3; ++row) {
        const qreal y = box.top() + 1 + row * 4;
        painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
}

void paletteGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 10);
    painter.drawEllipse(box);
    painter.drawPoint(box.center() + QPointF(-2, -2));
    painter.drawPoint(box.center() + QPointF(2, -1));
}

void starGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 10);
    const QPointF c = box.center();
    painter.drawPolygon(
        QPolygonF({c + QPointF(0, -5), c + QPointF(1.5, -1.5), c + QPointF(5, -1.5),
                   c + QPointF(2, 1), c + QPointF(3, 5), c + QPointF(0, 2.5), c + QPointF(-3, 5),
                   c + QPointF(-2, 1), c + QPointF(-5, -1.5), c + QPointF(-1.5, -1.5)}));
}

void arrowDownGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 6);
    painter.drawPolyline(
        QPolygonF({box.topLeft(), QPointF(box.center().x(), box.bottom()), box.topRight()}));
}

void searchGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawEllipse(QRectF(box.left(), box.top(), 8, 8));
    painter.drawLine(QPointF(box.left() + 7, box.top() + 7), box.bottomRight());
}

void homeGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawPolyline(
        QPolygonF({QPointF(box.left(), box.top() + 6), QPointF(box.center().x(), box.top()),
                   QPointF(box.right(), box.top() + 6)}));
    painter.drawRect(QRectF(box.left() + 2, box.top() + 5, 8, 7));
}

void bubbleGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawRoundedRect(QRectF(box.left(), box.top(), 12, 8), 2, 2);
    painter.drawLine(QPointF(box.left() + 3, box.top() + 8), QPointF(box.left() + 2, box.bottom()));
}

void envelopeGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12).adjusted(0, 2, 0, -2);
    painter.drawRect(box);
    painter.drawPolyline(
        QPolygonF({box.topLeft(), QPointF(box.center().x(), box.center().y()), box.topRight()}));
}

void pageGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12).adjusted(2, 0, -2, 0);
    painter.drawRect(box);
    painter.drawLine(QPointF(box.left() + 2, box.top() + 4),
                     QPointF(box.right() - 2, box.top() + 4));
    painter.drawLine(QPointF(box.left() + 2, box.top() + 7),
                     QPointF(box.right() - 2, box.top() + 7));
}

void peopleGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawEllipse(QRectF(box.left() + 1, box.top(), 4, 4));
    painter.drawEllipse(QRectF(box.left() + 7, box.top(), 4, 4));
    painter.drawArc(QRectF(box.left(), box.top() + 6, 6, 8), 0, 180 * 16);
    painter.drawArc(QRectF(box.left() + 6, box.top() + 6, 6, 8), 0, 180 * 16);
}

void phoneGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawArc(box, 200 * 16, 140 * 16);
    painter.drawLine(QPointF(box.left() + 1, box.top() + 3),
                     QPointF(box.left() + 4, box.top() + 4));
    painter.drawLine(QPointF(box.right() - 1, box.top() + 3),
                     QPointF(box.right() - 4, box.top() + 4));
}

// The chat window's tool glyphs.
void fontGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawPolyline(
        QPolygonF({box.bottomLeft(), QPointF(box.center().x(), box.top()), box.bottomRight()}));
    painter.drawLine(QPointF(box.left() + 3, box.top() + 8),
                     QPointF(box.right() - 3, box.top() + 8));
}

void smileGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawEllipse(box);
    painter.drawPoint(box.center() + QPointF(-2, -2));
    painter.drawPoint(box.center() + QPointF(2, -2));
    painter.drawArc(box.adjusted(3, 3, -3, -3), 200 * 16, 140 * 16);
}

void printerGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawRect(QRectF(box.left() + 3, box.top(), 6, 4));
    painter.drawRect(QRectF(box.left(), box.top() + 4, 12, 5));
    painter.drawRect(QRectF(box.left() + 3, box.top() + 8, 6, 4));
}

void diskGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawRect(box);
    painter.drawRect(QRectF(box.left() + 3, box.top(), 6, 4));
    painter.drawRect(QRectF(box.left() + 2, box.top() + 7, 8, 5));
}

void cameraGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawRect(QRectF(box.left(), box.top() + 3, 8, 6));
    painter.drawPolygon(
        QPolygonF({QPointF(box.left() + 8, box.top() + 6), QPointF(box.right(), box.top() + 3),
                   QPointF(box.right(), box.top() + 9)}));
}

void screenGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 12);
    painter.drawRect(QRectF(box.left(), box.top(), 12, 8));
    painter.drawLine(QPointF(box.center().x(), box.top() + 8),
                     QPointF(box.center().x(), box.bottom()));
    painter.drawLine(QPointF(box.left() + 3, box.bottom()), QPointF(box.right() - 3, box.bottom()));
}

void arrowSideGlyph(QPainter& painter, const QRectF& area, bool right) {
    const QRectF box = glyphBox(area, 6);
    const qreal tipX = right ? box.right() : box.left();
    const qreal backX = right ? box.left() : box.right();
    painter.drawPolyline(QPolygonF({QPointF(backX, box.top()), QPointF(tipX, box.center().y()),
                                    QPointF(backX, box.bottom())}));
}

void pinGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 8);
    painter.drawEllipse(QRectF(box.left() + 2, box.top(), 4, 4));
    painter.drawLine(QPointF(box.center().x(), box.top() + 4),
                     QPointF(box.center().x(), box.bottom()));
}

// The emoticon picker's add button.
void plusGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 8);
    painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
    painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
}

// The chat view's panels: the frame pieces of its output, participant and
// input areas, its toolbar band, and the white ground under the input.
void whiteGround(QPainter& painter, const QRect& area) {
    painter.fillRect(area, QColor(0xff, 0xff, 0xff));
}

void toolbarBand(QPainter& painter, const QRect& area, int edges) {
    QLinearGradient gradient(0, area.top(), 0, area.bottom());
    gradient.setColorAt(0, QColor(0xf6, 0xf9, 0xfd));
    gradient.setColorAt(1, QColor(0xd6, 0xe2, 0xf2));
    painter.fillRect(area, gradient);
    drawOutline(painter, area, edges, QColor(0xa0, 0xb0, 0xc8));
}

Drawing toolbarPiece(int edges) {
    return [edges](QPainter& painter, const QRect& area) { toolbarBand(painter, area, edges); };
}

Drawing titleIcon(Glyph glyph) {
    return [glyph](QPainter& painter, const QRect& area) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kBorder, 1.4));
        painter.setBrush(Qt::NoBrush);
        glyph(painter, QRectF(area));
    };
}

// The participant drawing: the picture frames and the pictures shown for a
// user without a camera or without a picture.
Drawing pictureFrame(const QColor& colour) {
    return [colour](QPainter& painter, const QRect& area) {
        painter.fillRect(area, QColor(0xff, 0xff, 0xff));
        drawOutline(painter, area, kLeft | kTop | kRight | kBottom, colour);
    };
}

void noCameraPicture(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, QColor(0xf4, 0xf4, 0xf4));
    painter.setPen(QPen(QColor(0xb4, 0xb4, 0xb4), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.translate(QRectF(area).center());
    painter.scale(3, 3);
    cameraGlyph(painter, QRectF(-6, -6, 12, 12));
}

// A tab's faces: the plain ones, the selected one, and the ones beside the
// selected tab that shade the edge touching it.
enum class TabSide { kNone, kSelectedBefore, kSelectedAfter };

Drawing tabFace(Face face, bool selected, TabSide side) {
    return [=](QPainter& painter, const QRect& area) {
        const QColor base = selected ? QColor(0xff, 0xff, 0xff) : QColor(0xd6, 0xe2, 0xf2);
        const FaceStyle style = faceStyle(face, base);
        QLinearGradient gradient(0, area.top(), 0, area.bottom());
        gradient.setColorAt(0, selected ? base : style.top);
        gradient.setColorAt(1, selected ? base : style.bottom);
        painter.fillRect(area, gradient);
        painter.fillRect(area.left(), area.top(), area.width(), selected ? 3 : 1, kBorder);
        painter.fillRect(area.left(), area.top(), 1, area.height(), kBorder);
        painter.fillRect(area.right(), area.top(), 1, area.height(), kBorder);
        const QColor shade(0, 0, 0, 48);
        if (side == TabSide::kSelectedBefore)
            painter.fillRect(area.left() + 1, area.top(), 3, area.height(), shade);
        if (side == TabSide::kSelectedAfter)
            painter.fillRect(area.right() - 3, area.top(), 3, area.height(), shade);
        if (!selected)
            painter.fillRect(area.left(), area.bottom(), area.width(), 1, kBorder);
    };
}

// A piece of the light panel edge of the main view: the panel's colour with
// a border line along its outer edges.
Drawing viewEdge(int edges) {
    return [edges](QPainter& painter, const QRect& area) {
        painter.fillRect(area, QColor(0xf6, 0xf9, 0xfd));
        drawOutline(painter, area, edges, kBorder);
    };
}

// A piece of the band behind the search tab's key and word: a light fill
// growing paler downward, with the border along its outer edges.
Drawing searchTitlePiece(int edges) {
    return [edges](QPainter& painter, const QRect& area) {
        QLinearGradient gradient(0, area.top(), 0, area.bottom());
        gradient.setColorAt(0, QColor(0xdc, 0xe6, 0xf4));
        gradient.setColorAt(1, QColor(0xee, 0xf3, 0xfa));
        painter.fillRect(area, gradient);
        drawOutline(painter, area, edges, kBorder);
    };
}

// The end of the tab strip: a line under the strip, or, beside a selected
// last tab, the tab's edge coming down.
Drawing tabStripEnd(bool besideSelectedLast) {
    return [besideSelectedLast](QPainter& painter, const QRect& area) {
        painter.fillRect(area.left(), area.bottom(), area.width(), 1, kBorder);
        if (besideSelectedLast)
            painter.fillRect(area.left(), area.top(), 1, area.height(), kBorder);
    };
}

// The product's name as a drawn word mark: a rounded band with a speech dot,
// so that it looks the same wherever the skin is built.
void titleMark(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(box.left(), 0, box.right(), 0);
    gradient.setColorAt(0, kCaptionTop);
    gradient.setColorAt(1, kCaptionBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setBrush(QColor(0xff, 0xd8, 0x60));
    painter.drawEllipse(QRectF(box.left() + 2, box.top() + 2, box.height() - 4, box.height() - 4));
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    const qreal left = box.left() + box.height() + 2;
    painter.drawRect(QRectF(left, box.center().y() - 1, box.right() - left - 6, 2));
}

void logo(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(0, box.top(), 0, box.bottom());
    gradient.setColorAt(0, kCaptionTop);
    gradient.setColorAt(1, kCaptionBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, box.width() / 5, box.height() / 5);
    // Two speech bubbles, the messenger's mark.
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    const qreal unit = box.width() / 16;
    painter.drawEllipse(QRectF(box.left() + 2 * unit, box.top() + 3 * unit, 8 * unit, 6 * unit));
    painter.setBrush(QColor(0xff, 0xd8, 0x60));
    painter.drawEllipse(QRectF(box.left() + 6 * unit, box.top() + 7 * unit, 8 * unit, 6 * unit));
}

void checkMark(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2e, 0x8b, 0x3e), area.width() / 6.0, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    const qreal w = area.width();
    const qreal h = area.height();
    painter.drawPolyline(QPolygonF(
        {QPointF(w * 0.2, h * 0.55), QPointF(w * 0.42, h * 0.78), QPointF(w * 0.82, h * 0.25)}));
}

// The login page: a light sky-blue wash with a pale band where the inputs
// sit, and the product mark in the upper part.
void loginBackground(QPainter& painter, const QRect& area) {
    QLinearGradient gradient(0, area.top(), 0, area.bottom());
    gradient.setColorAt(0, QColor(0xd6, 0xe6, 0xf8));
    gradient.setColorAt(1, QColor(0xf4, 0xf8, 0xfd));
    painter.fillRect(area, gradient);
    painter.fillRect(QRect(area.left() + 20, 200, area.width() - 40, 150),
                     QColor(0xff, 0xff, 0xff));
    painter.setPen(QPen(QColor(0xa8, 0xc0, 0xe0), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(area.left() + 20, 200, area.width() - 41, 149));
    logo(painter, QRect(area.center().x() - 32, 70, 64, 64));
}

void loginTitle(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCaptionBottom);
    painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setBrush(QColor(0xff, 0xd8, 0x60));
    painter.drawRect(QRectF(area.left() + 8, area.center().y() - 1, area.width() - 16, 3));
}

void submitGlyph(QPainter& painter, const QRectF& area) {
    const QRectF box = glyphBox(area, 10);
    painter.drawPolyline(
        QPolygonF({QPointF(box.left() + 2, box.top()), QPointF(box.right() - 2, box.center().y()),
                   QPointF(box.left() + 2, box.bottom())}));
}

void cornerGrip(QPainter& painter, const QRect& area) {
    painter.fillRect(area, QColor(0xff, 0xff, 0xff));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xa0, 0xb0, 0xc8));
    for (int row = 0; row < 4; ++row) {
        for (int column = 3 - row; column < 4; ++column)
            painter.drawRect(area.left() + 4 + column * 6, area.top() + 4 + row * 6, 4, 4);
    }
}

Drawing splitterBar(Qt::Orientation orientation) {
    return [orientation](QPainter& painter, const QRect& area) {
        painter.fillRect(area, QColor(0xd6, 0xe2, 0xf2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBorder);
        const QPoint middle = area.center();
        for (int step = -1; step <= 1; ++step) {
            const QPoint dot = orientation == Qt::Horizontal ? middle + QPoint(step * 4, 0)
                                                             : middle + QPoint(0, step * 4);
            painter.drawRect(dot.x() - 1, dot.y() - 1, 2, 2);
        }
    };
}

// The colours of the presence states, shared by the tray icons and the
// state pictures of the user lists.
struct PresenceLook {
    const char* name;
    QColor colour;
};

const PresenceLook kPresenceLooks[] = {
    {"offline", QColor(0x9a, 0x9a, 0x9a)}, {"online", QColor(0x3a, 0xa8, 0x4a)},
    {"absent", QColor(0xf0, 0xa8, 0x20)},  {"meeting", QColor(0x8a, 0x4a, 0xc0)},
    {"phone", QColor(0x2a, 0x7a, 0xd8)},   {"other", QColor(0xd8, 0x3a, 0x3a)},
};

// A person: head and shoulders in the state's colour.
void drawPerson(QPainter& painter, const QRectF& box, const QColor& colour) {
    painter.setPen(QPen(colour.darker(150), box.width() / 16));
    painter.setBrush(colour);
    const qreal unit = box.width() / 16;
    painter.drawEllipse(QRectF(box.left() + 5 * unit, box.top() + 1 * unit, 6 * unit, 6 * unit));
    painter.drawRoundedRect(
        QRectF(box.left() + 2 * unit, box.top() + 8 * unit, 12 * unit, 7 * unit), 3 * unit,
        3 * unit);
}

// The tray icon of a state: the messenger's mark with a person of the
// state's colour in front.
Drawing trayIcon(QColor colour) {
    return [colour](QPainter& painter, const QRect& area) {
        logo(painter, area);
        const QRectF box = QRectF(area);
        drawPerson(painter,
                   QRectF(box.center().x(), box.center().y(), box.width() / 2, box.height() / 2),
                   colour);
    };
}

// A state picture of the user lists; the second picture of a state carries
// a white mark at its lower right corner.
Drawing statePicture(QColor colour, bool second) {
    return [colour, second](QPainter& painter, const QRect& area) {
        painter.fillRect(area, QColor(0xff, 0xff, 0xff));
        painter.setRenderHint(QPainter::Antialiasing);
        drawPerson(painter, QRectF(area), colour);
        if (second) {
            painter.setPen(QPen(colour.darker(150), 1));
            painter.setBrush(QColor(0xff, 0xff, 0xff));
            painter.drawEllipse(QRectF(area.right() - 5.5, area.bottom() - 5.5, 5, 5));
        }
    };
}

// A department: a folder, its lid raised when open.
Drawing departmentFolder(bool open) {
    return [open](QPainter& painter, const QRect& area) {
        painter.fillRect(area, QColor(0xff, 0xff, 0xff));
        const QColor folder(0xe8, 0xc0, 0x50);
        painter.setPen(QPen(folder.darker(160), 1));
        painter.setBrush(folder);
        painter.drawRect(QRectF(1.5, 3.5, 6, 2));
        painter.drawRect(QRectF(1.5, 5.5, 13, 8));
        if (open) {
            painter.setBrush(folder.lighter(120));
            painter.drawPolygon(QPolygonF(
                {QPointF(3.5, 8.5), QPointF(15.5, 8.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
        }
    };
}

// One frame of the loading animation of the organisation tree: a ring with
// a bright arc a fifteenth of a turn further on each frame. The tree draws
// the background colour RGB(24, 0, 0) as transparent.
Drawing loadingFrame(int frame) {
    return [frame](QPainter& painter, const QRect& area) {
        painter.fillRect(area, QColor(24, 0, 0));
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(area).adjusted(2.5, 2.5, -2.5, -2.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0xc8, 0xd2, 0xe0), 2));
        painter.drawEllipse(ring);
        constexpr int kSixteenthsPerDegree = 16;
        const int start = 90 - frame * 24;
        painter.setPen(QPen(QColor(0x2a, 0x56, 0x92), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, start * kSixteenthsPerDegree, -96 * kSixteenthsPerDegree);
    };
}

struct FaceName {
    Face face;
    const char* suffix;
};

const FaceName kButtonFaces[] = {{Face::kNormal, "nr"},
                                 {Face::kOver, "ov"},
                                 {Face::kDown, "dn"},
                                 {Face::kFocus, "sl"},
                                 {Face::kDisabled, "ds"}};

// The user information dialog: a light panel under a caption band, framed
// by the dark outline; the band at its foot; and the grey figure shown while
// a user has no picture.
void userInfoBackground(QPainter& painter, const QRect& area) {
    painter.fillRect(area, QColor(0xec, 0xf1, 0xf8));
    QLinearGradient gradient(0, area.top(), 0, area.top() + 28);
    gradient.setColorAt(0, kCaptionTop);
    gradient.setColorAt(1, kCaptionBottom);
    painter.fillRect(QRect(area.left(), area.top(), area.width(), 28), gradient);
    drawOutline(painter, area, kLeft | kTop | kRight | kBottom);
}

void userInfoBottom(QPainter& painter, const QRect& area) {
    painter.fillRect(area, QColor(0xd6, 0xe2, 0xf2));
    painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), QColor(0xa8, 0xc0, 0xe0));
    drawOutline(painter, area, kLeft | kRight | kBottom);
}

void noUserPicture(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, QColor(0xf4, 0xf4, 0xf4));
    drawPerson(painter, QRectF(area).adjusted(16, 12, -16, -4), QColor(0xb4, 0xb4, 0xb4));
}

// The skin chooser: a light panel, the ring that marks the skin in use
// around its colour button, and the bar that marks a skin of none of the
// nine colours.
void skinSelectionBackground(QPainter& painter, const QRect& area) {
    QLinearGradient gradient(0, area.top(), 0, area.bottom());
    gradient.setColorAt(0, QColor(0xf6, 0xf9, 0xfd));
    gradient.setColorAt(1, QColor(0xe2, 0xea, 0xf6));
    painter.fillRect(area, gradient);
}

const QColor kSkinMarker(0xff, 0xa8, 0x20);

void skinSelectionMarker(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kSkinMarker, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(area).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
}

void skinSelectionUnknown(QPainter& painter, const QRect& area) {
    painter.fillRect(area, kSkinMarker);
}

// The attached-file list's header: a mark standing for its caption, three
// short bars as a line of text.
void fileListHeaderText(QPainter& painter, const QRect& area) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBorder);
    const int bar = std::max(area.height() / 3, 2);
    const int top = area.top() + (area.height() - bar) / 2;
    int left = area.left();
    for (const int width : {area.width() / 3, area.width() / 4, area.width() / 3}) {
        painter.drawRect(left, top, width, bar);
        left += width + 4;
    }
}

// The toast popups: a light panel under a title band with a close mark at
// the top right (where "PopUpWnd.xml" puts the close area); the login
// popup's panel keeps a frame on the left for the user's picture.
void popupPanel(QPainter& painter, const QRect& area) {
    QLinearGradient gradient(0, area.top(), 0, area.bottom());
    gradient.setColorAt(0, QColor(0xf4, 0xf8, 0xfe));
    gradient.setColorAt(1, QColor(0xdc, 0xe6, 0xf4));
    painter.fillRect(area, gradient);
    painter.fillRect(QRect(area.left(), area.top(), area.width(), 24), QColor(0x3a, 0x6e, 0xb4));
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 2));
    const QRectF close(area.right() - 19, area.top() + 5, 14, 14);
    painter.drawLine(close.topLeft() + QPointF(3, 3), close.bottomRight() - QPointF(3, 3));
    painter.drawLine(close.topRight() + QPointF(-3, 3), close.bottomLeft() + QPointF(3, -3));
}

void popupBackground(QPainter& painter, const QRect& area) {
    popupPanel(painter, area);
}

void loginPopupBackground(QPainter& painter, const QRect& area) {
    popupPanel(painter, area);
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(area.left() + 11, area.top() + 29, 57, 57));
}

void frameLine(QPainter& painter, const QRect& area) {
    painter.fillRect(area, kBorder);
}

void addButtonFaces(std::vector<Picture>& pictures, const QString& prefix, QSize size,
                    const QColor& base, const Glyph& glyph) {
    for (const FaceName& face : kButtonFaces) {
        pictures.push_back({prefix + u'_' + QLatin1String(face.suffix) + QStringLiteral(".png"),
                            size.width(), size.height(), buttonFace(face.face, base, glyph)});
    }
}

std::vector<Picture> skinPictures() {
    std::vector<Picture> pictures = {
        {"frame_tl.png", 10, 30, captionPiece(kLeft | kTop)},
        {"frame_tb.png", 4, 30, captionPiece(kTop)},
        {"frame_tr.png", 10, 30, captionPiece(kRight | kTop)},
        {"frame_ml.png", 4, 4, borderPiece(kLeft)},
        {"frame_mr.png", 4, 4, borderPiece(kRight)},
        {"frame_bl.png", 10, 10, borderPiece(kLeft | kBottom)},
        {"frame_bb.png", 4, 10, borderPiece(kBottom)},
        {"frame_br.png", 10, 10, borderPiece(kRight | kBottom)},
        {"frame_icon.ico", 32, 32, logo},
        {"caption_icon.png", 16, 16, logo},
        {"view_logo.png", 48, 48, logo},
        {"view_corner.bmp", 30, 30, cornerGrip},
        {"button_icon.ico", 16, 16, checkMark},
        {"splitter_bar_h.png", 16, 5, splitterBar(Qt::Horizontal)},
        {"splitter_bar_v.png", 5, 16, splitterBar(Qt::Vertical)},
    };
    const QColor captionButton(0x2f, 0x5d, 0x9a);
    addButtonFaces(pictures, "sysbtn_min", {20, 18}, captionButton, minimiseGlyph);
    addButtonFaces(pictures, "sysbtn_max", {20, 18}, captionButton, maximiseGlyph);
    addButtonFaces(pictures, "sysbtn_restore", {20, 18}, captionButton, restoreGlyph);
    addButtonFaces(pictures, "sysbtn_close", {20, 18}, QColor(0xc0, 0x3c, 0x3c), closeGlyph);
    addButtonFaces(pictures, "mainwnd_system_menu", {20, 18}, captionButton, menuGlyph);
    pictures.push_back({"mainwnd_title_text.png", 64, 10, titleMark});
    addButtonFaces(pictures, "refresh_button", {24, 24}, captionButton, refreshGlyph);
    addButtonFaces(pictures, "link_button", {80, 24}, QColor(0x5a, 0x8a, 0xc8), helpGlyph);
    addButtonFaces(pictures, "select_off", {80, 24}, QColor(0x8c, 0x8c, 0x8c), onlineGlyph);
    addButtonFaces(pictures, "select_on", {80, 24}, QColor(0x3a, 0x9a, 0x4a), onlineGlyph);
    pictures.push_back({"login_background.png", 300, 530, loginBackground});
    pictures.push_back({"login_title.png", 160, 24, loginTitle});
    addButtonFaces(pictures, "mvlp_btn_min", {20, 18}, captionButton, minimiseGlyph);
    addButtonFaces(pictures, "mvlp_btn_close", {20, 18}, QColor(0xc0, 0x3c, 0x3c), closeGlyph);
    addButtonFaces(pictures, "mvlp_btn_menu", {20, 18}, captionButton, menuGlyph);
    addButtonFaces(pictures, "mvlp_btn_skin_change", {20, 18}, captionButton, paletteGlyph);
    addButtonFaces(pictures, "mvlp_btn_submit", {60, 48}, QColor(0x3a, 0x7a, 0xc8), submitGlyph);

    // The toast popups' backgrounds, at the size "PopUpWnd.xml" gives them.
    pictures.push_back({"MessageDialog.bmp", 200, 100, popupBackground});
    pictures.push_back({"MessageDialog2.bmp", 200, 100, loginPopupBackground});

    // The skin chooser: one colour button for each of the skins "01" to "09".
    pictures.push_back({"ss_frame_line.png", 1, 1, frameLine});
    pictures.push_back({"ss_background.png", 100, 110, skinSelectionBackground});
    pictures.push_back({"ss_select_marker.png", 30, 30, skinSelectionMarker});
    pictures.push_back({"ss_select_unknown.png", 82, 4, skinSelectionUnknown});
    const QColor skinColours[] = {
        QColor(0x3a, 0x6e, 0xb4), QColor(0x3a, 0x9a, 0x4a), QColor(0xc0, 0x3c, 0x3c),
        QColor(0xe0, 0x8a, 0x20), QColor(0x7a, 0x4a, 0xb0), QColor(0x2a, 0x9a, 0xa8),
        QColor(0xd8, 0x5a, 0x9a), QColor(0x4a, 0x4a, 0x4a), QColor(0x8a, 0x5a, 0x30),
    };
    for (int skin = 0; skin < 9; ++skin)
        addButtonFaces(pictures, QStringLiteral("ss_btn_color%1").arg(skin + 1), {22, 22},
                       skinColours[skin], Glyph());

    const struct {
        const char* fileName;
        Face face;
        bool selected;
        TabSide side;
    } tabs[] = {
        {"tab_nr.png", Face::kNormal, false, TabSide::kNone},
        {"tab_ov.png", Face::kOver, false, TabSide::kNone},
        {"tab_dn.png", Face::kDown, false, TabSide::kNone},
        {"tab_sl.png", Face::kNormal, true, TabSide::kNone},
        {"tab_ds.png", Face::kDisabled, false, TabSide::kNone},
        {"tab_prev_nr.png", Face::kNormal, false, TabSide::kSelectedBefore},
        {"tab_prev_ov.png", Face::kOver, false, TabSide::kSelectedBefore},
        {"tab_next_nr.png", Face::kNormal, false, TabSide::kSelectedAfter},
        {"tab_next_ov.png", Face::kOver, false, TabSide::kSelectedAfter},
    };
    for (const auto& tab : tabs)
        pictures.push_back({tab.fileName, 68, 24, tabFace(tab.face, tab.selected, tab.side)});

    // The main view: its buttons, the edges of its panel and the ends of its tab strip.
    const QColor viewButton(0x4a, 0x7c, 0xc0);
    addButtonFaces(pictures, "mvmp_system_menu", {22, 20}, viewButton, menuGlyph);
    addButtonFaces(pictures, "mvmp_skin_change", {22, 20}, viewButton, paletteGlyph);
    addButtonFaces(pictures, "mvmp_btn_favorite", {22, 20}, viewButton, starGlyph);
    addButtonFaces(pictures, "mvmp_btn_my_state_arrow", {16, 14}, viewButton, arrowDownGlyph);
    const struct {
        const char* name;
        QColor base;
        void (*glyph)(QPainter&, const QRectF&);
    } actions[] = {
        {"mvmp_btn_whisper", QColor(0x3a, 0x8a, 0xc8), bubbleGlyph},
        {"mvmp_btn_send_file", QColor(0x3a, 0x9a, 0x7a), pageGlyph},
        {"mvmp_btn_send_message", QColor(0x5a, 0x7a, 0xc8), envelopeGlyph},
        {"mvmp_btn_execute_message_box", QColor(0x7a, 0x6a, 0xb8), envelopeGlyph},
        {"mvmp_btn_conference_room", QColor(0x2a, 0x9a, 0xa8), peopleGlyph},
        {"mvmp_btn_video_conference_room", QColor(0x8a, 0x5a, 0xa8), peopleGlyph},
        {"mvmp_btn_new_stickle", QColor(0xc8, 0xa0, 0x30), pageGlyph},
        {"mvmp_btn_sms", QColor(0x4a, 0xa8, 0x5a), bubbleGlyph},
        {"mvmp_btn_ondrelagent", QColor(0xc8, 0x6a, 0x3a), phoneGlyph},
    };
    for (const auto& action : actions)
        addButtonFaces(pictures, action.name, {26, 24}, action.base, action.glyph);
    addButtonFaces(pictures, "mvmp_btn_home", {26, 24}, viewButton, homeGlyph);
    addButtonFaces(pictures, "mvmp_btn_visible_onoff_user_off", {26, 24}, QColor(0x8c, 0x8c, 0x8c),
                   peopleGlyph);
    addButtonFaces(pictures, "mvmp_btn_visible_onoff_user_on", {26, 24}, QColor(0x3a, 0x9a, 0x4a),
                   peopleGlyph);
    addButtonFaces(pictures, "mvmp_btn_search", {26, 24}, viewButton, searchGlyph);
    // The search tab: its search button and the band behind its key and word.
    addButtonFaces(pictures, "suvt_btn_search", {26, 24}, viewButton, searchGlyph);
    pictures.push_back(
        {"suvt_search_title_left.png", 6, 58, searchTitlePiece(kLeft | kTop | kBottom)});
    pictures.push_back({"suvt_search_title_middle.png", 4, 58, searchTitlePiece(kTop | kBottom)});
    pictures.push_back(
        {"suvt_search_title_right.png", 6, 58, searchTitlePiece(kRight | kTop | kBottom)});
    const struct {
        const char* name;
        int width;
        int height;
        int edges;
    } viewEdges[] = {
        {"mvmp_edge_tl.png", 8, 8, kLeft | kTop},  {"mvmp_edge_tm.png", 4, 8, kTop},
        {"mvmp_edge_tr.png", 8, 8, kRight | kTop}, {"mvmp_edge_ml.png", 8, 4, kLeft},
        {"mvmp_edge_mr.png", 8, 4, kRight},        {"mvmp_edge_bl.png", 8, 8, kLeft | kBottom},
        {"mvmp_edge_bm.png", 4, 8, kBottom},       {"mvmp_edge_br.png", 8, 8, kRight | kBottom},
    };
    for (const auto& edge : viewEdges)
        pictures.push_back({edge.name, edge.width, edge.height, viewEdge(edge.edges)});
    pictures.push_back({"mvmp_tab_finish1.png", 6, 24, tabStripEnd(false)});
    pictures.push_back({"mvmp_tab_finish2.png", 6, 24, tabStripEnd(true)});

    for (const PresenceLook& look : kPresenceLooks) {
        const QString name = QLatin1String(look.name);
        pictures.push_back({"tray_" + name + ".ico", 32, 32, trayIcon(look.colour)});
        pictures.push_back({"usi_" + name + ".bmp", 16, 16, statePicture(look.colour, false)});
        pictures.push_back({"usi_" + name + "2.bmp", 16, 16, statePicture(look.colour, true)});
    }
    pictures.push_back({"usi_group_open.bmp", 16, 16, departmentFolder(true)});
    pictures.push_back({"usi_group_close.bmp", 16, 16, departmentFolder(false)});
    for (int frame = 0; frame < 15; ++frame) {
        pictures.push_back({QStringLiteral("loading_%1.bmp").arg(frame + 1, 2, 10, QChar(u'0')), 16,
                            16, loadingFrame(frame)});
    }
    pictures.push_back({"uid_background.png", 300, 340, userInfoBackground});
    pictures.push_back({"uid_bottom.png", 300, 70, userInfoBottom});
    pictures.push_back({"uid_no_picture.png", 120, 120, noUserPicture});
    addButtonFaces(pictures, "uid_btn_app_close", {20, 18}, QColor(0xc0, 0x3c, 0x3c), closeGlyph);
    addButtonFaces(pictures, "uid_btn_ok", {72, 24}, QColor(0x3a, 0x7a, 0xc8), Glyph());
    // The About box: a caption row and a thin border around a light panel,
    // the messenger's mark beside the banner.
    const struct {
        const char* name;
        int width;
        int height;
        Drawing draw;
    } aboutFrame[] = {
        {"ad_top_left.png", 10, 28, captionPiece(kLeft | kTop)},
        {"ad_top_middle.png", 4, 28, captionPiece(kTop)},
        {"ad_top_right.png", 10, 28, captionPiece(kRight | kTop)},
        {"ad_middle_left.png", 10, 4, borderPiece(kLeft)},
        {"ad_middle_right.png", 10, 4, borderPiece(kRight)},
        {"ad_bottom_left.png", 10, 10, borderPiece(kLeft | kBottom)},
        {"ad_bottom_middle.png", 4, 10, borderPiece(kBottom)},
        {"ad_bottom_right.png", 10, 10, borderPiece(kRight | kBottom)},
        {"ad_background.png", 8, 8,
         [](QPainter& painter, const QRect& area) {
             painter.fillRect(area, QColor(0xf4, 0xf7, 0xfc));
         }},
        {"ad_top_logo.png", 48, 48, logo},
    };
    for (const auto& part : aboutFrame)
        pictures.push_back({part.name, part.width, part.height, part.draw});
    addButtonFaces(pictures, "ad_btn_app_close", {20, 18}, QColor(0xc0, 0x3c, 0x3c), closeGlyph);
    addButtonFaces(pictures, "ad_btn_ok", {72, 24}, QColor(0x3a, 0x7a, 0xc8), Glyph());
    // The chat window: the frame's stay-on-top button, the view's tool
    // buttons, the frames of its areas and the participant drawing.
    addButtonFaces(pictures, "mvmp_btn_top_most_off", {20, 18}, captionButton, pinGlyph);
    addButtonFaces(pictures, "mvmp_btn_top_most_on", {20, 18}, QColor(0xe0, 0x8a, 0x20), pinGlyph);
    const QColor chatButton(0x4a, 0x7c, 0xc0);
    addButtonFaces(pictures, "wv_btn_send", {64, 66}, QColor(0x3a, 0x7a, 0xc8), submitGlyph);
    const struct {
        const char* name;
        void (*glyph)(QPainter&, const QRectF&);
    } chatTools[] = {
        {"wv_btn_font", fontGlyph},
        {"wv_btn_file", pageGlyph},
        {"wv_btn_print", printerGlyph},
        {"wv_btn_chat_text_save", diskGlyph},
        {"wv_btn_invite", peopleGlyph},
        {"wv_btn_emoticon", smileGlyph},
        {"wv_btn_remote_control", screenGlyph},
    };
    for (const auto& tool : chatTools)
        addButtonFaces(pictures, tool.name, {24, 24}, chatButton, tool.glyph);
    const auto arrowRight = [](QPainter& painter, const QRectF& area) {
        arrowSideGlyph(painter, area, true);
    };
    const auto arrowLeft = [](QPainter& painter, const QRectF& area) {
        arrowSideGlyph(painter, area, false);
    };
    addButtonFaces(pictures, "wv_btn_visible_invite_list_arrow_off", {24, 24}, chatButton,
                   arrowRight);
    addButtonFaces(pictures, "wv_btn_visible_invite_list_arrow_on", {24, 24}, chatButton,
                   arrowLeft);
    addButtonFaces(pictures, "wv_btn_video_chat_off", {24, 24}, chatButton, cameraGlyph);
    addButtonFaces(pictures, "wv_btn_video_chat_on", {24, 24}, QColor(0x3a, 0x9a, 0x4a),
                   cameraGlyph);
    addButtonFaces(pictures, "wv_btn_voice_chat_off", {24, 24}, chatButton, phoneGlyph);
    addButtonFaces(pictures, "wv_btn_voice_chat_on", {24, 24}, QColor(0x3a, 0x9a, 0x4a),
                   phoneGlyph);
    // The emoticon picker: add, dock beside the chat, undock.
    addButtonFaces(pictures, "ew_btn_add", {20, 18}, chatButton, plusGlyph);
    addButtonFaces(pictures, "ew_btn_fixed", {20, 18}, chatButton, pinGlyph);
    addButtonFaces(pictures, "ew_btn_unfixed", {20, 18}, QColor(0xe0, 0x8a, 0x20), pinGlyph);
    const struct {
        const char* piece;
        int edges;
    } areaPieces[] = {
        {"top_left", kLeft | kTop},   {"top_middle", kTop},
        {"top_right", kRight | kTop}, {"middle_left", kLeft},
        {"middle_right", kRight},     {"bottom_left", kLeft | kBottom},
        {"bottom_middle", kBottom},   {"bottom_right", kRight | kBottom},
    };
    for (const char* areaName : {"output_chat_edit", "invite_list", "input_chat_edit"}) {
        for (const auto& piece : areaPieces) {
            pictures.push_back({QStringLiteral("wv_po_%1_%2.png")
                                    .arg(QLatin1String(areaName), QLatin1String(piece.piece)),
                                6, 6, viewEdge(piece.edges)});
        }
    }
    pictures.push_back({"wv_po_output_chat_edit_title_icon.png", 14, 14, titleIcon(bubbleGlyph)});
    pictures.push_back({"wv_po_invite_list_title_icon.png", 14, 14, titleIcon(peopleGlyph)});
    pictures.push_back({"wv_po_input_chat_edit_background.png", 8, 8, whiteGround});
    pictures.push_back({"wv_po_toolbar_left.png", 6, 28, toolbarPiece(kLeft | kTop | kBottom)});
    pictures.push_back({"wv_po_toolbar_middle.png", 6, 28, toolbarPiece(kTop | kBottom)});
    pictures.push_back({"wv_po_toolbar_right.png", 6, 28, toolbarPiece(kRight | kTop | kBottom)});
    // The note composition window: the recipient and file buttons, Send,
    // Cancel and Close, and the icons of the title and the hint.
    addButtonFaces(pictures, "smv_btn_add_receiver", {24, 24}, chatButton, peopleGlyph);
    addButtonFaces(pictures, "smv_btn_del_receiver", {24, 24}, QColor(0xc0, 0x3c, 0x3c),
                   closeGlyph);
    addButtonFaces(pictures, "smv_btn_add_file", {24, 24}, chatButton, pageGlyph);
    addButtonFaces(pictures, "smv_btn_remove_file", {24, 24}, QColor(0xc0, 0x3c, 0x3c), closeGlyph);
    addButtonFaces(pictures, "smv_btn_send", {72, 26}, QColor(0x3a, 0x7a, 0xc8), Glyph());
    addButtonFaces(pictures, "smv_btn_send_cancel", {72, 26}, QColor(0xc0, 0x3c, 0x3c), Glyph());
    addButtonFaces(pictures, "smv_btn_close", {72, 26}, chatButton, Glyph());
    pictures.push_back({"smv_po_title_icon.png", 14, 14, titleIcon(envelopeGlyph)});
    pictures.push_back({"smv_po_info_text_icon.png", 14, 14, titleIcon(helpGlyph)});
    // The received-note window: its tool buttons, the frame of its body, the
    // bar and header above its attachment list, and the bullets of its
    // sender lines.
    const struct {
        const char* name;
        QSize size;
        Glyph glyph;
    } noteTools[] = {
        {"rmv_btn_reply", {24, 24}, arrowLeft},
        {"rmv_btn_foward", {24, 24}, arrowRight},
        {"rmv_btn_chatting", {24, 24}, bubbleGlyph},
        {"rmv_btn_print", {24, 24}, printerGlyph},
        {"rmv_btn_delete", {24, 24}, closeGlyph},
        {"rmv_btn_save_as", {24, 20}, diskGlyph},
        {"rmv_btn_execute", {24, 20}, pageGlyph},
    };
    for (const auto& tool : noteTools)
        addButtonFaces(pictures, tool.name, tool.size, chatButton, tool.glyph);
    // The corners and edges above and below a framed area.
    const auto addTopAndBottomEdges = [&](const char* prefix) {
        for (const auto& piece : areaPieces) {
            const QString name = QLatin1String(piece.piece);
            if (name.startsWith(QStringLiteral("top")) || name.startsWith(QStringLiteral("bottom")))
                pictures.push_back({QStringLiteral("%1%2.png").arg(QLatin1String(prefix), name), 6,
                                    6, viewEdge(piece.edges)});
        }
    };
    addTopAndBottomEdges("rmv_po_");
    pictures.push_back({"rmv_po_splitter_bar.png", 6, 4, splitterBar(Qt::Horizontal)});
    const struct {
        const char* name;
        int edges;
    } headerPieces[] = {
        {"rmv_po_attached_file_header_left.png", kLeft | kTop | kBottom},
        {"rmv_po_attached_file_header_middle.png", kTop | kBottom},
        {"rmv_po_attached_file_header_right.png", kRight | kTop | kBottom},
    };
    for (const auto& piece : headerPieces) {
        pictures.push_back({piece.name, 6, 24, toolbarPiece(piece.edges)});
    }
    pictures.push_back({"rmv_po_attached_file_header_text.png", 64, 12, titleMark});
    pictures.push_back({"rmv_po_attached_file_header_text_icon.png", 16, 16, titleIcon(pageGlyph)});
    const Drawing bulletDot = [](QPainter& painter, const QRect& area) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3a, 0x6e, 0xb4));
        painter.drawEllipse(QRectF(area).adjusted(1.5, 1.5, -1.5, -1.5));
    };
    for (const char* bullet : {"rmv_po_bullet.png", "rmv_po_bullet2.png"})
        pictures.push_back({bullet, 8, 8, bulletDot});
    // The received group-message window: its tool buttons, the frame of its
    // body, the bars and the headers above the message and the attachment
    // list, and the bullets of its sender lines.
    const struct {
        const char* name;
        QSize size;
        Glyph glyph;
    } groupMessageTools[] = {
        {"rgv_btn_reply", {24, 24}, arrowLeft},
        {"rgv_btn_chatting", {24, 24}, bubbleGlyph},
        {"rgv_btn_delete", {24, 24}, closeGlyph},
        {"rgv_btn_save_as", {24, 20}, diskGlyph},
        {"rgv_btn_execute", {24, 20}, pageGlyph},
    };
    for (const auto& tool : groupMessageTools)
        addButtonFaces(pictures, tool.name, tool.size, chatButton, tool.glyph);
    addTopAndBottomEdges("rgv_po_");
    pictures.push_back({"rgv_po_splitter_bar.png", 6, 4, splitterBar(Qt::Horizontal)});
    pictures.push_back({"rgv_po_top_extension_bar.png", 6, 4, splitterBar(Qt::Horizontal)});
    for (const char* header : {"message", "file"}) {
        for (const auto& piece : headerPieces) {
            const QString name = QString::fromLatin1(piece.name)
                                     .replace(QStringLiteral("rmv_po_attached_file"),
                                              QStringLiteral("rgv_po_attaching_%1")
                                                  .arg(QLatin1String(header)));
            pictures.push_back({name, 6, 24, toolbarPiece(piece.edges)});
        }
        pictures.push_back({QStringLiteral("rgv_po_attaching_%1_header_text.png")
                                .arg(QLatin1String(header)),
                            64, 12, titleMark});
    }
    pictures.push_back({"rgv_po_attaching_message_header_text_icon.png", 16, 16,
                        titleIcon(envelopeGlyph)});
    pictures.push_back({"rgv_po_attaching_file_header_text_icon.png", 16, 16,
                        titleIcon(pageGlyph)});
    for (const char* bullet : {"rgv_po_bullet1.png", "rgv_po_bullet2.png"})
        pictures.push_back({bullet, 8, 8, bulletDot});
    // The alert window: the link, delete and close buttons, the bullets of
    // its three lines, the bar under them and the frame of the content; the
    // alert list window: its open and close buttons, the bullet of its info
    // line and the frame of its list.
    addButtonFaces(pictures, "edv_btn_page_move", {24, 24}, chatButton, arrowRight);
    addButtonFaces(pictures, "edv_btn_delete", {24, 24}, chatButton, closeGlyph);
    addButtonFaces(pictures, "edv_btn_close", {72, 26}, chatButton, Glyph());
    addButtonFaces(pictures, "edv_btn_open", {72, 26}, QColor(0x3a, 0x7a, 0xc8), Glyph());
    for (const char* bullet :
         {"edv_po_bullet.png", "edv_po_bullet1.png", "edv_po_bullet2.png", "edv_po_bullet3.png"})
        pictures.push_back({bullet, 8, 8, bulletDot});
    pictures.push_back({"edv_po_top_extension_bar.png", 6, 4, splitterBar(Qt::Horizontal)});
    addTopAndBottomEdges("edv_po_");
    pictures.push_back({"iul_no_camera.png", 120, 100, noCameraPicture});
    pictures.push_back({"iul_no_picture.png", 120, 100, noUserPicture});
    pictures.push_back({"iul_large_frame.png", 130, 110, pictureFrame(QColor(0xa0, 0xb0, 0xc8))});
    pictures.push_back({"iul_small_frame.png", 48, 48, pictureFrame(QColor(0xa0, 0xb0, 0xc8))});
    // The attached-file list of the note window: the ends and middle of its
    // header strip, its caption mark and icon.
    pictures.push_back({"flvw_header_left.png", 6, 24, toolbarPiece(kLeft | kTop | kBottom)});
    pictures.push_back({"flvw_header_middle.png", 4, 24, toolbarPiece(kTop | kBottom)});
    pictures.push_back({"flvw_header_right.png", 6, 24, toolbarPiece(kRight | kTop | kBottom)});
    pictures.push_back({"flvw_header_text.png", 72, 12, fileListHeaderText});
    pictures.push_back({"flvw_header_text_icon.png", 16, 16, titleIcon(pageGlyph)});
    return pictures;
}

// The picture the user menus show for a user who has registered none: the
// grey figure on a light ground, already no larger than a menu picture.
void defaultUserPicture(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, QColor(0xf4, 0xf4, 0xf4));
    const qreal side = area.height() - 12;
    drawPerson(painter, QRectF(area.center().x() - side / 2 + 0.5, area.top() + 8, side, side),
               QColor(0xb4, 0xb4, 0xb4));
}

std::vector<Picture> displayPictures() {
    return {{"NoUserPicture.jpg", 140, 100, defaultUserPicture}};
}

std::vector<Picture> desktopIcons(const QString& name, const std::vector<int>& sizes) {
    std::vector<Picture> pictures;
    for (const int size : sizes) {
        pictures.push_back(
            {QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(name), size, size, logo});
    }
    return pictures;
}

QImage render(const Picture& picture) {
    const bool opaque = picture.fileName.endsWith(QStringLiteral(".bmp")) ||
                        picture.fileName.endsWith(QStringLiteral(".jpg"));
    QImage image(picture.width, picture.height,
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    // A new QImage holds whatever memory it got; clear it so that pixels a
    // drawing leaves alone are the same on every run.
    image.fill(opaque ? Qt::white : Qt::transparent);
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    QPainter painter(&image);
    picture.draw(painter, image.rect());
    painter.end();
    return image;
}

// Qt's own icon writer leaves the row padding of the mask uninitialised, so
// icons are written here: one 32-bit image with alpha, and the mask that
// readers without alpha use (a set bit for each fully transparent pixel).
QByteArray iconFile(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int maskRowBytes = ((width + 31) / 32) * 4;
    const quint32 pixelBytes = width * height * 4;
    const quint32 maskBytes = maskRowBytes * height;
    constexpr quint32 kDirectoryBytes = 6 + 16;
    constexpr quint32 kHeaderBytes = 40;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1);
    out << quint8(width) << quint8(height) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
        << quint32(kHeaderBytes + pixelBytes + maskBytes) << quint32(kDirectoryBytes);
    out << kHeaderBytes << qint32(width) << qint32(height * 2) << quint16(1) << quint16(32)
        << quint32(0) << quint32(pixelBytes + maskBytes) << qint32(0) << qint32(0) << quint32(0)
        << quint32(0);
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            out << quint32(row[x]);
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray mask(maskRowBytes, '\0');
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(mask.constData(), mask.size());
    }
    return bytes;
}

bool writeIcon(const QString& path, const QImage& image) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(iconFile(image)) >= 0 && file.flush();
}

bool writePicture(const QDir& folder, const Picture& picture) {
    const QString path = folder.filePath(picture.fileName);
    if (picture.fileName.endsWith(QStringLiteral(".ico"))) {
        if (writeIcon(path, render(picture)))
            return true;
        std::fprintf(stderr, "skin_picture_generator: cannot write %s\n", qPrintable(path));
        return false;
    }
    QImageWriter writer(path);
    if (!writer.write(render(picture))) {
        std::fprintf(stderr, "skin_picture_generator: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: skin_picture_generator [--display] <output folder>\n"
                 "       skin_picture_generator --icons <name> <theme folder> <size>...\n");
    return 2;
}

// The pictures the command line asks for, and the folder they go to; false
// for a command line that is not one of the usages.
bool chosenPictures(const QStringList& arguments, std::vector<Picture>& pictures, QString& output) {
    if (arguments.size() == 1) {
        pictures = skinPictures();
        output = arguments[0];
        return true;
    }
    if (arguments.size() == 2 && arguments[0] == QStringLiteral("--display")) {
        pictures = displayPictures();
        output = arguments[1];
        return true;
    }
    if (arguments.size() < 4 || arguments[0] != QStringLiteral("--icons"))
        return false;
    std::vector<int> sizes;
    for (const QString& argument : arguments.mid(3)) {
        bool number = false;
        const int size = argument.toInt(&number);
        if (!number || size < 1 || size > 1024)
            return false;
        sizes.push_back(size);
    }
    pictures = desktopIcons(arguments[1], sizes);
    output = arguments[2];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    std::vector<Picture> pictures;
    QString output;
    if (!chosenPictures(arguments, pictures, output))
        return usage();
    const QDir folder(output);
    for (const Picture& picture : pictures) {
        const QString subfolder = QFileInfo(picture.fileName).path();
        if (!folder.mkpath(subfolder)) {
            std::fprintf(stderr, "skin_picture_generator: cannot make %s\n",
                         qPrintable(folder.filePath(subfolder)));
            return 1;
        }
        if (!writePicture(folder, picture))
            return 1;
    }
    return 0;
}
