#pragma once
// A brush the menu bar and its menus are painted with: a solid colour, or a
// pattern that holds a horizontal gradient from the colour to a lighter one,
// wide enough for a full-screen menu bar.
// User-interface thread only.

#include <QBrush>

#include "skin/SkinColor.h"

class CNewBrush {
public:
    enum Kind { Solid = 2, GradientPattern = 8 };

    // A GradientPattern brush paints its pattern of
    // ((SM_CXFULLSCREEN + 16) rounded down to a multiple of 8) x 20 pixels
    // at construction.
    CNewBrush(Kind kind, SkinColorRef color);

    Kind kind() const { return kind_; }
    SkinColorRef color() const { return color_; }
    const QBrush& brush() const { return brush_; }

    static int PatternWidth();
    static constexpr int kPatternHeight = 20;

private:
    Kind kind_;
    SkinColorRef color_;
    QBrush brush_;
};
