#pragma once
// The one place where font sizes change units: points, twips (1/20 point),
// half points (RTF's \fs), tenths of a point (the settings file) and a
// logical font's pixels at 96 dpi.

namespace platform {

constexpr int kTwipsPerPoint = 20;

constexpr int twipsFromTenthPoints(int tenthPoints) {
    return tenthPoints * 2;
}
// A logical font's height in pixels of a 96 dpi screen, truncated.
constexpr int pixelsAt96DpiFromTenthPoints(int tenthPoints) {
    return tenthPoints * 10 / 75;
}
constexpr int tenthPointsFromTwips(int twips) {
    return twips / 2;
}
constexpr double pointsFromTwips(int twips) {
    return double(twips) / kTwipsPerPoint;
}
constexpr int twipsFromPoints(double points) {
    return int(points * kTwipsPerPoint + 0.5);
}
constexpr int halfPointsFromPoints(double points) {
    return int(points * 2 + 0.5);
}
constexpr double pointsFromHalfPoints(int halfPoints) {
    return halfPoints / 2.0;
}
// Indents and margins: twips as pixels of a 96 dpi screen (15 twips each).
constexpr double pixelsAt96DpiFromTwips(int twips) {
    return twips / 15.0;
}

}  // namespace platform
