#pragma once
// SkinRect at the widget boundary: its extents, and the conversions to and
// from QRect, whose right() and bottom() are inclusive. Right and bottom of
// a SkinRect are exclusive, as the skin's arithmetic states its rules.

#include <ostream>

#include <QRect>

#include "skin/SkinRect.h"

inline int skinRectWidth(const SkinRect& rect) {
    return rect.right - rect.left;
}

inline int skinRectHeight(const SkinRect& rect) {
    return rect.bottom - rect.top;
}

inline QRect toQRect(const SkinRect& rect) {
    return QRect(rect.left, rect.top, skinRectWidth(rect), skinRectHeight(rect));
}

inline SkinRect skinRectFromQRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// For test failure messages.
inline std::ostream& operator<<(std::ostream& out, const SkinRect& rect) {
    return out << '(' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
               << ')';
}
