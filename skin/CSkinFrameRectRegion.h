#pragma once
// A rectangular piece of a skinned frame's shape.

#include "skin/CSkinFrameRegionBase.h"

class CSkinFrameRectRegion : public CSkinFrameRegionBase {
public:
    CSkinFrameRectRegion() : CSkinFrameRegionBase(kRect) {}
};
