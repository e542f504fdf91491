#pragma once
// A two-colour gradient drawn by hand as 255 solid bands, for when the
// system gradient is not used. Band i covers [begin, end) along the
// gradient's direction; narrow extents give bands of no width, and the last
// band always ends at the far side.

#include <array>

#include "skin/SkinColor.h"

struct GradientBand {
    int begin = 0;
    int end = 0;
    SkinColorRef color = 0;
};

inline constexpr int kGradientBandCount = 255;

std::array<GradientBand, kGradientBandCount> gradientBands(int start, int extent,
                                                           SkinColorRef startColor,
                                                           SkinColorRef endColor);
