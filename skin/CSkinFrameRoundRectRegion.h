#pragma once
// A rectangle with rounded corners as a piece of a skinned frame's shape.
// The corners are quarters of an ellipse of the given full width and height.

#include <cstdint>

#include "skin/CSkinFrameRegionBase.h"

class CSkinFrameRoundRectRegion : public CSkinFrameRegionBase {
public:
    CSkinFrameRoundRectRegion() : CSkinFrameRegionBase(kRoundRect) {}

    std::int32_t widthEllipse = 0;
    std::int32_t heightEllipse = 0;
};
