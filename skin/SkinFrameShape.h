#pragma once
// The arithmetic of a skinned frame that draws its own border: the window
// shape from its pieces, the sizing band along the client edges, the caption
// bar, the cursors and the window rectangle while the user drags an edge.
// Pure functions of their arguments; thread-safe.

#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRegion>
#include <QSize>
#include <Qt>

#include "skin/CSkinFrameRegionBase.h"
#include "skin/SkinRectOps.h"
#include "skin/SkinWindowConstants.h"

namespace skin {

using RegionPieces = std::vector<std::unique_ptr<CSkinFrameRegionBase>>;

// The rectangle a piece covers in a window of the given size.
SkinRect regionPieceArea(const CSkinFrameRegionBase& piece, QSize window);

// The piece's own shape over regionPieceArea.
QRegion regionPieceShape(const CSkinFrameRegionBase& piece, QSize window);

// The union of all pieces; none when there are no pieces (the window keeps
// its whole rectangle).
std::optional<QRegion> frameRegion(const RegionPieces& pieces, QSize window);

// Which sizing band a client point lies in; `hitLimit` is the band's width.
// A maximised window has none.
FrameHit frameHitTest(QPoint client, QSize clientSize, int hitLimit, bool maximised);

// Where the caption bar lies: from the left-top offset to `rightOffset`
// before the right edge, `height` high; edges included.
struct CaptionBar {
    QPoint leftTop;
    int rightOffset = 0;
    int height = 0;
};
bool isInCaptionBar(QPoint client, int clientWidth, const CaptionBar& bar);

// The cursor over a point: a sizing cursor in the band, the move cursor in
// the caption bar of a window that is not maximised, else none (the
// default cursor).
std::optional<Qt::CursorShape> frameCursor(FrameHit hit, bool maximised, bool inCaptionBar);

// Whether the point shows the move cursor: the caption bar of a window that
// is not maximised, outside the sizing band.
bool showsMoveCursor(FrameHit hit, bool maximised, bool inCaptionBar);

// The window rectangle (screen) while an edge grabbed at `grabCursor` with
// the window at `grabWindow` is dragged to `cursor`. Edges that move left or
// up stop where the window would get smaller than `minimum`; the right and
// bottom edges have no minimum of their own. None for kHitNowhere.
std::optional<SkinRect> resizedWindowRect(FrameHit hit, const SkinRect& grabWindow,
                                          QPoint grabCursor, QPoint cursor, QSize minimum);

}  // namespace skin
