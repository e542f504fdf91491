#pragma once
// The one place where font sizes change units: points, twips (1/20 point),
// half points (RTF's \fs) and tenths of a point (the settings file).

namespace platform {

constexpr int kTwipsPerPoint = 20;

constexpr int twipsFromTenthPoints(int tenthPoints) { return tenthPoints * 2; }
constexpr int tenthPointsFromTwips(int twips) { return twips / 2; }
constexpr double pointsFromTwips(int twips) { return double(twips) / kTwipsPerPoint; }
constexpr int twipsFromPoints(double points) { return int(points * kTwipsPerPoint + 0.5); }
constexpr int halfPointsFromPoints(double points) { return int(points * 2 + 0.5); }
constexpr double pointsFromHalfPoints(int halfPoints) { return halfPoints / 2.0; }

}  // namespace platform
