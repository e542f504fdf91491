#pragma once
// A rectangle by its four edges, right and bottom exclusive, as the skin's
// placement and frame arithmetic states its rules. QRect's right() and
// bottom() are inclusive and it normalises nothing either, so the arithmetic
// keeps this form and converts at the widget boundary. A plain value.

#include <ostream>

#include <QRect>

struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRect toQRect() const { return QRect(left, top, width(), height()); }
    static SkinRect fromQRect(const QRect& rect) {
        return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    }

    friend bool operator==(const SkinRect&, const SkinRect&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SkinRect& rect) {
        return out << '(' << rect.left << ", " << rect.top << ", " << rect.right << ", "
                   << rect.bottom << ')';
    }
};
