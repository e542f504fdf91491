#pragma once
// An elliptic piece of a skinned frame's shape, filling its rectangle.

#include "skin/CSkinFrameRegionBase.h"

class CSkinFrameEllipticRegion : public CSkinFrameRegionBase {
public:
    CSkinFrameEllipticRegion() : CSkinFrameRegionBase(kElliptic) {}
};
