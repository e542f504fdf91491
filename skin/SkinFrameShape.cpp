#include "skin/SkinFrameShape.h"

#include <QPainterPath>
#include <QPolygon>

#include "skin/CSkinFrameRoundRectRegion.h"

namespace skin {

namespace {

bool inBand(int value, int from, int to) {
    return from <= value && value <= to;
}

QRegion roundRectShape(const SkinRect& area, int ellipseWidth, int ellipseHeight) {
    QPainterPath path;
    path.addRoundedRect(QRectF(toQRect(area)), ellipseWidth / 2.0, ellipseHeight / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

// The left edge when dragging a left edge: the cursor, unless the window
// would get narrower than the minimum.
int leftEdgeFollowing(int cursorX, const SkinRect& grab, int minimumWidth) {
    return grab.right - cursorX < minimumWidth ? grab.right - minimumWidth : cursorX;
}

int topEdgeFollowing(int cursorY, const SkinRect& grab, int minimumHeight) {
    return grab.bottom - cursorY < minimumHeight ? grab.bottom - minimumHeight : cursorY;
}

}  // namespace

SkinRect regionPieceArea(const CSkinFrameRegionBase& piece, QSize window) {
    SkinRect area;
    area.left = piece.offsetX < 0 ? window.width() - piece.width + piece.offsetX : piece.offsetX;
    area.top = piece.offsetY < 0 ? window.height() - piece.height + piece.offsetY : piece.offsetY;
    area.right = piece.width > 0 ? area.left + piece.width : window.width() - piece.offsetX2;
    area.bottom = piece.height > 0 ? area.top + piece.height : window.height() - piece.offsetY2;
    return area;
}

QRegion regionPieceShape(const CSkinFrameRegionBase& piece, QSize window) {
    const SkinRect area = regionPieceArea(piece, window);
    switch (piece.kind()) {
        case CSkinFrameRegionBase::kRoundRect: {
            const auto& round = static_cast<const CSkinFrameRoundRectRegion&>(piece);
            return roundRectShape(area, round.widthEllipse, round.heightEllipse);
        }
        case CSkinFrameRegionBase::kElliptic:
            return QRegion(toQRect(area), QRegion::Ellipse);
        case CSkinFrameRegionBase::kRect:
            break;
    }
    return QRegion(toQRect(area));
}

std::optional<QRegion> frameRegion(const RegionPieces& pieces, QSize window) {
    if (pieces.empty())
        return std::nullopt;
    QRegion shape;
    for (const auto& piece : pieces)
        shape += regionPieceShape(*piece, window);
    return shape;
}

FrameHit frameHitTest(QPoint client, QSize clientSize, int hitLimit, bool maximised) {
    if (maximised)
        return kHitNowhere;
    const int x = client.x();
    const int y = client.y();
    const int w = clientSize.width();
    const int h = clientSize.height();
    const bool top = inBand(y, 0, hitLimit);
    const bool bottom = inBand(y, h - hitLimit, h);
    if (inBand(x, 0, hitLimit))
        return top ? kHitTopLeft : bottom ? kHitBottomLeft : kHitLeft;
    if (inBand(x, w - hitLimit, w))
        return top ? kHitTopRight : bottom ? kHitBottomRight : kHitRight;
    return top ? kHitTop : bottom ? kHitBottom : kHitNowhere;
}

bool isInCaptionBar(QPoint client, int clientWidth, const CaptionBar& bar) {
    return inBand(client.x(), bar.leftTop.x(), clientWidth - bar.rightOffset) &&
           inBand(client.y(), bar.leftTop.y(), bar.leftTop.y() + bar.height);
}

bool showsMoveCursor(FrameHit hit, bool maximised, bool inCaptionBar) {
    return hit == kHitNowhere && !maximised && inCaptionBar;
}

std::optional<Qt::CursorShape> frameCursor(FrameHit hit, bool maximised, bool inCaptionBar) {
    switch (hit) {
        case kHitLeft:
        case kHitRight:
            return Qt::SizeHorCursor;
        case kHitTop:
        case kHitBottom:
            return Qt::SizeVerCursor;
        case kHitTopLeft:
        case kHitBottomRight:
            return Qt::SizeFDiagCursor;
        case kHitTopRight:
        case kHitBottomLeft:
            return Qt::SizeBDiagCursor;
        case kHitNowhere:
            break;
    }
    if (showsMoveCursor(hit, maximised, inCaptionBar))
        return Qt::SizeAllCursor;
    return std::nullopt;
}

std::optional<SkinRect> resizedWindowRect(FrameHit hit, const SkinRect& grab, QPoint grabCursor,
                                          QPoint cursor, QSize minimum) {
    const int dx = cursor.x() - grabCursor.x();
    const int dy = cursor.y() - grabCursor.y();
    const int minW = minimum.width();
    const int minH = minimum.height();
    SkinRect next = grab;
    switch (hit) {
        case kHitLeft: {
            const int width = skinRectWidth(grab) - dx;
            next.left = width >= minW ? cursor.x() : grab.right - minW;
            next.right = next.left + (width >= minW ? width : minW);
            return next;
        }
        case kHitRight:
            next.right = grab.left + skinRectWidth(grab) + dx;
            return next;
        case kHitTop: {
            const int height = skinRectHeight(grab) - dy;
            next.top = height >= minH ? cursor.y() : grab.bottom - minH;
            next.bottom = next.top + (height >= minH ? height : minH);
            return next;
        }
        case kHitBottom:
            next.bottom = grab.top + skinRectHeight(grab) + dy;
            return next;
        case kHitTopLeft:
            next.left = leftEdgeFollowing(cursor.x(), grab, minW);
            next.top = topEdgeFollowing(cursor.y(), grab, minH);
            return next;
        case kHitTopRight:
            next.right = grab.right + dx - grab.left < minW ? grab.left + minW : grab.right + dx;
            next.top = topEdgeFollowing(cursor.y(), grab, minH);
            return next;
        case kHitBottomLeft:
            next.left = leftEdgeFollowing(cursor.x(), grab, minW);
            next.bottom = grab.bottom + dy - grab.top < minH ? grab.top + minH : grab.bottom + dy;
            return next;
        case kHitBottomRight:
            next.right = grab.left + skinRectWidth(grab) + dx;
            next.bottom = grab.top + skinRectHeight(grab) + dy;
            return next;
        case kHitNowhere:
            break;
    }
    return std::nullopt;
}

}  // namespace skin
