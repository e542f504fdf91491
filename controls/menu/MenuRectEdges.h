#pragma once
// The menu drawings state their rectangles by edges, right and bottom one
// past the last pixel, where QRect's right() and bottom() are the last
// pixel itself.

#include <QRect>

namespace menu_rect {

inline QRect edges(int left, int top, int right, int bottom) {
    return {left, top, right - left, bottom - top};
}
inline int rightEdge(const QRect& rect) {
    return rect.left() + rect.width();
}
inline int bottomEdge(const QRect& rect) {
    return rect.top() + rect.height();
}

}  // namespace menu_rect
