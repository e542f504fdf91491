#pragma once
// The shape of a skinned dialog without a caption, as its skin gives it:
// the rounded window region and the band near the top that drags it.
//
// Threads: any; these are pure functions.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <string_view>

namespace pugi {
class xml_node;
}

// Offsets of the left and top edges (negative: counted from the right and
// bottom edges), insets of the right and bottom edges, and the ellipse that
// rounds the corners.
struct SkinDialogRegion {
    int offsetX = 0;
    int offsetY = 0;
    int offsetX2 = 0;
    int offsetY2 = 0;
    int ellipseWidth = 0;
    int ellipseHeight = 0;
};

// The region's rectangle as edges (left, top, right, bottom) for a window
// of that size; right and bottom are exclusive edges.
QRect SkinDialogRegionRect(const SkinDialogRegion& region, QSize windowSize);
// The rounded rectangle between those edges, corners rounded by the ellipse.
QRegion SkinDialogRegionShape(const SkinDialogRegion& region, QSize windowSize);

// The band near the top that drags the window.
struct SkinDragBand {
    QPoint leftTop;       // left and top edges
    int height = 0;       // bottom edge
    int rightOffset = 0;  // ends this far before the right edge
};

// True when a click at the client point starts a drag: leftTop.y <= y <=
// height and leftTop.x <= x <= clientWidth - rightOffset.
bool IsInSkinDragBand(const SkinDragBand& band, QPoint clientPoint, int clientWidth);

// The size, band and region a dialog's skin view gives in its "property"
// elements: "<prefix>default_width", "<prefix>default_height",
// "<prefix>ct_r_offset", "<prefix>ct_height", "<prefix>ct_lt_offset" (its
// "x" and "y") and the six "region_*" names, decimal values in "value".
// False, with nothing changed, for any other name.
bool ReadSkinDialogShapeProperty(const pugi::xml_node& property, std::string_view prefix,
                                 QSize& size, SkinDragBand& band, SkinDialogRegion& region);
