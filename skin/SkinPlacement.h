#pragma once
// Where a skin control or a drawn object lies inside its parent, from the
// offsets and size its skin element gives. Pure functions; thread-safe.
//
// Along each axis, with the area's near and far edges: a non-negative offset
// is a margin from the near edge, a negative one puts the far side of a
// sized item |offset| inside the far edge, and a size of 0 or less stretches
// the item to the second offset from the far edge. Controls, but not drawn
// objects, are centred between the two margins when both and the size are
// positive.

#include "skin/SkinRectOps.h"

struct SkinPlacement {
    int offsetX = 0;
    int offsetY = 0;
    int offsetX2 = 0;
    int offsetY2 = 0;
    int width = 0;
    int height = 0;
};

// The rectangle of a skin control in the reference rectangle.
SkinRect anchorSkinControl(const SkinRect& reference, const SkinPlacement& placement);

// The rectangle of a drawn object in the area. Adjust mode 1 adds the second
// offsets (written negative to lie inside) and puts swapped edges in order.
SkinRect placeSkinObject(const SkinRect& area, const SkinPlacement& placement, long adjustMode);
