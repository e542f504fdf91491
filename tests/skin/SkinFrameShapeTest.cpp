#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRegion>
#include <QSize>

#include <gtest/gtest.h>

#include "skin/CSkinFrameEllipticRegion.h"
#include "skin/CSkinFrameRectRegion.h"
#include "skin/CSkinFrameRoundRectRegion.h"
#include "skin/SkinFrameShape.h"

using namespace skin;

namespace {

std::unique_ptr<CSkinFrameRegionBase> rectPiece(int x, int y, int x2, int y2, int width,
                                                int height) {
    auto piece = std::make_unique<CSkinFrameRectRegion>();
    piece->offsetX = x;
    piece->offsetY = y;
    piece->offsetX2 = x2;
    piece->offsetY2 = y2;
    piece->width = width;
    piece->height = height;
    return piece;
}

struct AreaCase {
    const char* what;
    int x, y, x2, y2, width, height;
    SkinRect expected;
};

TEST(SkinFrameShapeTest, PieceAreasFollowTheWindowEdges) {
    const QSize window(300, 200);
    const std::vector<AreaCase> cases = {
        {"no size, no offsets: the whole window", 0, 0, 0, 0, 0, 0, {0, 0, 300, 200}},
        {"margins on all sides", 3, 4, 5, 6, 0, 0, {3, 4, 295, 194}},
        {"fixed size from the left-top", 10, 20, 99, 99, 50, 40, {10, 20, 60, 60}},
        {"negative offsets count from the right and bottom",
         -10,
         -5,
         0,
         0,
         50,
         40,
         {240, 155, 290, 195}},
        {"negative offset without size", -10, -5, 7, 8, 0, 0, {290, 195, 293, 192}},
        {"negative size stretches", 0, 0, 2, 2, -4, -4, {0, 0, 298, 198}},
    };
    for (const AreaCase& c : cases) {
        const auto piece = rectPiece(c.x, c.y, c.x2, c.y2, c.width, c.height);
        EXPECT_EQ(regionPieceArea(*piece, window), c.expected) << c.what;
    }
}

TEST(SkinFrameShapeTest, NoPiecesGiveNoRegion) {
    EXPECT_FALSE(frameRegion({}, QSize(100, 100)).has_value());
}

TEST(SkinFrameShapeTest, OneEmptyRectangleCoversTheWholeWindow) {
    RegionPieces pieces;
    pieces.push_back(rectPiece(0, 0, 0, 0, 0, 0));
    const auto region = frameRegion(pieces, QSize(120, 80));
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(*region, QRegion(0, 0, 120, 80));
}

TEST(SkinFrameShapeTest, TheRegionIsTheUnionOfRectanglesRoundedRectanglesAndEllipses) {
    RegionPieces pieces;
    // A band along the top, rounded; a body below it; an ellipse over the
    // bottom-right corner that sticks out of the body.
    auto round = std::make_unique<CSkinFrameRoundRectRegion>();
    round->width = 100;
    round->height = 20;
    round->widthEllipse = 20;
    round->heightEllipse = 20;
    pieces.push_back(std::move(round));
    pieces.push_back(rectPiece(10, 20, 10, 10, 0, 0));
    auto ellipse = std::make_unique<CSkinFrameEllipticRegion>();
    ellipse->offsetX = -1;
    ellipse->offsetY = -1;
    ellipse->width = 20;
    ellipse->height = 20;
    pieces.push_back(std::move(ellipse));

    const auto region = frameRegion(pieces, QSize(100, 100));
    ASSERT_TRUE(region.has_value());
    const std::vector<std::pair<QPoint, bool>> points = {
        {{0, 0}, false},    // cut off by the rounded corner
        {{50, 0}, true},    // top band
        {{99, 10}, true},   // right end of the band, below the corner
        {{5, 50}, false},   // left margin of the body
        {{50, 50}, true},   // body
        {{89, 89}, true},   // body's last pixel
        {{95, 89}, true},   // the ellipse's middle, outside the body
        {{80, 80}, true},   // body under the ellipse's box
        {{98, 98}, false},  // outside the ellipse, in its bounding box
    };
    for (const auto& [point, inside] : points)
        EXPECT_EQ(region->contains(point), inside) << point.x() << "," << point.y();
}

struct HitCase {
    QPoint point;
    bool maximised;
    FrameHit expected;
};

TEST(SkinFrameShapeTest, HitTestFindsTheSizingBandsWithTheLimitIncluded) {
    const QSize client(200, 100);
    const int limit = 5;
    const std::vector<HitCase> cases = {
        {{0, 0}, false, kHitTopLeft},     {{5, 5}, false, kHitTopLeft},
        {{5, 50}, false, kHitLeft},       {{6, 50}, false, kHitNowhere},
        {{0, 95}, false, kHitBottomLeft}, {{3, 100}, false, kHitBottomLeft},
        {{195, 0}, false, kHitTopRight},  {{200, 50}, false, kHitRight},
        {{194, 50}, false, kHitNowhere},  {{199, 99}, false, kHitBottomRight},
        {{100, 5}, false, kHitTop},       {{100, 6}, false, kHitNowhere},
        {{100, 95}, false, kHitBottom},   {{100, 94}, false, kHitNowhere},
        {{100, 50}, false, kHitNowhere},  {{0, 0}, true, kHitNowhere},
        {{5, 50}, true, kHitNowhere},     {{100, 100}, true, kHitNowhere},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(frameHitTest(c.point, client, limit, c.maximised), c.expected)
            << c.point.x() << "," << c.point.y() << (c.maximised ? " maximised" : "");
}

TEST(SkinFrameShapeTest, CaptionBarIncludesItsEdges) {
    const CaptionBar bar{QPoint(10, 4), 30, 20};
    const std::vector<std::pair<QPoint, bool>> cases = {
        {{10, 4}, true},    {{9, 4}, false},    {{10, 3}, false},  {{170, 24}, true},
        {{171, 10}, false}, {{100, 25}, false}, {{100, 14}, true},
    };
    for (const auto& [point, inside] : cases)
        EXPECT_EQ(isInCaptionBar(point, 200, bar), inside) << point.x() << "," << point.y();
}

struct CursorCase {
    FrameHit hit;
    bool maximised;
    bool inCaptionBar;
    std::optional<Qt::CursorShape> expected;
};

TEST(SkinFrameShapeTest, CursorsOfTheBandsAndTheCaptionBar) {
    const std::vector<CursorCase> cases = {
        {kHitLeft, false, false, Qt::SizeHorCursor},
        {kHitRight, false, true, Qt::SizeHorCursor},
        {kHitTop, false, true, Qt::SizeVerCursor},
        {kHitBottom, false, false, Qt::SizeVerCursor},
        {kHitTopLeft, false, false, Qt::SizeFDiagCursor},
        {kHitBottomRight, false, false, Qt::SizeFDiagCursor},
        {kHitTopRight, false, false, Qt::SizeBDiagCursor},
        {kHitBottomLeft, false, false, Qt::SizeBDiagCursor},
        {kHitNowhere, false, true, Qt::SizeAllCursor},
        {kHitNowhere, true, true, std::nullopt},
        {kHitNowhere, false, false, std::nullopt},
    };
    for (const CursorCase& c : cases) {
        EXPECT_EQ(frameCursor(c.hit, c.maximised, c.inCaptionBar), c.expected)
            << c.hit << " " << c.maximised << " " << c.inCaptionBar;
        EXPECT_EQ(showsMoveCursor(c.hit, c.maximised, c.inCaptionBar),
                  c.expected == Qt::SizeAllCursor);
    }
}

struct ResizeCase {
    const char* what;
    FrameHit hit;
    QPoint cursor;
    std::optional<SkinRect> expected;
};

TEST(SkinFrameShapeTest, DraggingAnEdgeMovesItWithinTheMinimumSize) {
    // The window 100..400 x 50..250, minimum 120 x 80, grabbed at (103, 53):
    // 3 pixels inside the left-top corner.
    const SkinRect grab{100, 50, 400, 250};
    const QPoint grabbed(103, 53);
    const QSize minimum(120, 80);
    const std::vector<ResizeCase> cases = {
        {"left follows the cursor, width by the travel",
         kHitLeft,
         {83, 99},
         SkinRect{83, 50, 403, 250}},
        {"left stops at the minimum", kHitLeft, {300, 99}, SkinRect{280, 50, 400, 250}},
        {"left exactly at the minimum", kHitLeft, {283, 99}, SkinRect{283, 50, 403, 250}},
        {"right grows", kHitRight, {133, 99}, SkinRect{100, 50, 430, 250}},
        {"right shrinks below the minimum", kHitRight, {-300, 99}, SkinRect{100, 50, -3, 250}},
        {"top follows", kHitTop, {0, 40}, SkinRect{100, 40, 400, 253}},
        {"top stops at the minimum", kHitTop, {0, 240}, SkinRect{100, 170, 400, 250}},
        {"bottom shrinks below the minimum", kHitBottom, {0, -200}, SkinRect{100, 50, 400, -3}},
        {"top-left follows", kHitTopLeft, {90, 45}, SkinRect{90, 45, 400, 250}},
        {"top-left stops at both minimums", kHitTopLeft, {390, 240}, SkinRect{280, 170, 400, 250}},
        {"top-right", kHitTopRight, {113, 60}, SkinRect{100, 60, 410, 250}},
        {"top-right stops at the minimum width",
         kHitTopRight,
         {-200, 60},
         SkinRect{100, 60, 220, 250}},
        {"bottom-left", kHitBottomLeft, {95, 63}, SkinRect{95, 50, 400, 260}},
        {"bottom-left stops at the minimum height",
         kHitBottomLeft,
         {95, -500},
         SkinRect{95, 50, 400, 130}},
        {"bottom-right has no minimum",
         kHitBottomRight,
         {-1000, -1000},
         SkinRect{100, 50, -703, -803}},
        {"no edge", kHitNowhere, {0, 0}, std::nullopt},
    };
    for (const ResizeCase& c : cases)
        EXPECT_EQ(resizedWindowRect(c.hit, grab, grabbed, c.cursor, minimum), c.expected) << c.what;
}

}  // namespace
