#include "client/popups/PopupSlotGrid.h"

namespace popups {

namespace {

EdgeRect edgesOf(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

bool isEmpty(const EdgeRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

EdgeRect SubtractRect(const EdgeRect& area, const EdgeRect& cut) {
    if (isEmpty(cut))
        return area;
    const bool coversWidth = cut.left <= area.left && cut.right >= area.right;
    const bool coversHeight = cut.top <= area.top && cut.bottom >= area.bottom;
    EdgeRect result = area;
    if (coversWidth && cut.top <= area.top && cut.bottom > area.top && cut.bottom < area.bottom)
        result.top = cut.bottom;
    else if (coversWidth && cut.bottom >= area.bottom && cut.top < area.bottom &&
             cut.top > area.top)
        result.bottom = cut.top;
    else if (coversHeight && cut.left <= area.left && cut.right > area.left &&
             cut.right < area.right)
        result.left = cut.right;
    else if (coversHeight && cut.right >= area.right && cut.left < area.right &&
             cut.left > area.left)
        result.right = cut.left;
    return result;
}

EdgeRect TaskbarOf(const QRect& screen, const QRect& available) {
    const EdgeRect s = edgesOf(screen);
    const EdgeRect a = edgesOf(available);
    const int sidesTaken =
        int(a.left != s.left) + int(a.top != s.top) + int(a.right != s.right) + int(a.bottom != s.bottom);
    if (sidesTaken != 1)
        return {};
    if (a.bottom != s.bottom)
        return {s.left, a.bottom, s.right, s.bottom};
    if (a.top != s.top)
        return {s.left, s.top, s.right, a.top};
    if (a.right != s.right)
        return {a.right, s.top, s.right, s.bottom};
    return {s.left, s.top, a.left, s.bottom};
}

EdgeRect PopupWorkArea(const QRect& screen, const QRect& available) {
    const EdgeRect whole{0, 0, screen.width() - 2, screen.height() - 2};
    EdgeRect taskbar = TaskbarOf(screen, available);
    // The grid counts from the screen's own corner.
    taskbar.left -= screen.left();
    taskbar.right -= screen.left();
    taskbar.top -= screen.top();
    taskbar.bottom -= screen.top();
    return SubtractRect(whole, taskbar);
}

std::vector<QPoint> PopupSlotPositions(const QRect& screen, const QRect& available,
                                       QSize popup) {
    std::vector<QPoint> positions;
    if (popup.width() <= 0 || popup.height() <= 0)
        return positions;
    const int maxX = screen.width() - 2;
    const int maxY = screen.height() - 2;
    const EdgeRect area = PopupWorkArea(screen, available);
    for (int x = area.right - popup.width(); x >= area.left; x -= popup.width()) {
        for (int y = area.bottom - popup.height(); y >= area.top; y -= popup.height()) {
            if (x >= 0 && x <= maxX && y >= 0 && y <= maxY)
                positions.emplace_back(screen.left() + x, screen.top() + y);
        }
    }
    return positions;
}

QPoint PopupFallbackCorner(const QRect& screen, QSize popup) {
    return {screen.left() + screen.width() - popup.width() - 2,
            screen.top() + screen.height() - popup.height() - 2};
}

}  // namespace popups
