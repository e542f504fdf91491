#pragma once
// Where toast popups may stand: the free part of the primary screen divided
// into popup-sized slots that fill from the corner beside the taskbar,
// bottom-right first, the column upwards, then the next column to the left.
// Pure functions of the screen and the popup size, so the grid is the same
// for every caller and testable without a screen.

#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace popups {

// A rectangle by its edges; right and bottom lie just outside it.
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const EdgeRect&, const EdgeRect&) = default;
};

// `area` less `cut` when `cut` covers one whole side of it (the remainder is
// still a rectangle); otherwise `area` unchanged.
EdgeRect SubtractRect(const EdgeRect& area, const EdgeRect& cut);

// The taskbar of a screen: the strip between its geometry and its available
// geometry when they differ on exactly one side; an empty rectangle when
// there is none.
EdgeRect TaskbarOf(const QRect& screen, const QRect& available);

// The area popups fill: (0, 0, width − 2, height − 2) of the screen, less
// the taskbar.
EdgeRect PopupWorkArea(const QRect& screen, const QRect& available);

// The top-left corners of the slots, in slot order. Empty when the popup
// size is not positive. Every corner lies within (0, 0)..(screen width − 2,
// screen height − 2).
std::vector<QPoint> PopupSlotPositions(const QRect& screen, const QRect& available,
                                       QSize popup);

// Where a popup stands when there is no slot for it: the bottom-right corner
// of the whole screen, two pixels in.
QPoint PopupFallbackCorner(const QRect& screen, QSize popup);

}  // namespace popups
