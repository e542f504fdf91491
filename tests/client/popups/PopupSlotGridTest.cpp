// The slot grid as a pure function of the screen, its panels and the popup
// size: a table of screens and taskbar sides, the rectangle difference that
// takes the taskbar away, and the fallback corner.

#include <gtest/gtest.h>

#include "client/popups/PopupSlotGrid.h"

using popups::EdgeRect;

namespace {

struct GridCase {
    const char* name;
    QRect screen;
    QRect available;
    QSize popup;
    std::size_t count;
    QPoint first;
    QPoint second;
    QPoint firstOfSecondColumn;  // the slot after the first column
    std::size_t columnLength;
    QPoint last;
};

class PopupSlotGrid : public testing::TestWithParam<GridCase> {};

TEST_P(PopupSlotGrid, FillsFromTheTaskbarCornerColumnByColumn) {
    const GridCase& c = GetParam();
    const std::vector<QPoint> positions = popups::PopupSlotPositions(c.screen, c.available, c.popup);
    ASSERT_EQ(positions.size(), c.count);
    EXPECT_EQ(positions.front(), c.first);
    EXPECT_EQ(positions[1], c.second);
    EXPECT_EQ(positions[c.columnLength], c.firstOfSecondColumn);
    EXPECT_EQ(positions.back(), c.last);
    for (const QPoint& slot : positions) {
        EXPECT_GE(slot.x() - c.screen.left(), 0);
        EXPECT_GE(slot.y() - c.screen.top(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PopupSlotGrid,
    testing::Values(
        // 1022 x 766 less a 30-pixel bottom taskbar: columns of 7 from
        // (822, 638) up to (822, 38), five columns.
        GridCase{"BottomTaskbar", {0, 0, 1024, 768}, {0, 0, 1024, 738}, {200, 100}, 35,
                 {822, 638}, {822, 538}, {622, 638}, 7, {22, 38}},
        GridCase{"RightTaskbar", {0, 0, 1024, 768}, {0, 0, 964, 768}, {200, 100}, 28,
                 {764, 666}, {764, 566}, {564, 666}, 7, {164, 66}},
        GridCase{"TopTaskbar", {0, 0, 1024, 768}, {0, 30, 1024, 738}, {200, 100}, 35,
                 {822, 666}, {822, 566}, {622, 666}, 7, {22, 66}},
        GridCase{"LeftTaskbar", {0, 0, 1024, 768}, {60, 0, 964, 768}, {200, 100}, 28,
                 {822, 666}, {822, 566}, {622, 666}, 7, {222, 66}},
        GridCase{"NoTaskbar", {0, 0, 1024, 768}, {0, 0, 1024, 768}, {200, 100}, 35,
                 {822, 666}, {822, 566}, {622, 666}, 7, {22, 66}},
        // Panels on two sides are no single taskbar: the whole area counts.
        GridCase{"TwoPanels", {0, 0, 1024, 768}, {0, 30, 1024, 708}, {200, 100}, 35,
                 {822, 666}, {822, 566}, {622, 666}, 7, {22, 66}},
        // The screen right of another one keeps its own corner.
        GridCase{"SecondScreen", {1920, 0, 1280, 1024}, {1920, 0, 1280, 984}, {250, 120}, 40,
                 {2948, 864}, {2948, 744}, {2698, 864}, 8, {1948, 24}}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(PopupSlotGridSize, APopupWithoutSizeGetsNoSlots) {
    const QRect screen(0, 0, 1024, 768);
    EXPECT_TRUE(popups::PopupSlotPositions(screen, screen, {0, 100}).empty());
    EXPECT_TRUE(popups::PopupSlotPositions(screen, screen, {200, 0}).empty());
    EXPECT_TRUE(popups::PopupSlotPositions(screen, screen, {2000, 100}).empty());
}

TEST(PopupSlotGridSize, TheFallbackCornerIsTwoPixelsInsideTheWholeScreen) {
    EXPECT_EQ(popups::PopupFallbackCorner({0, 0, 1024, 768}, {200, 100}), QPoint(822, 666));
    EXPECT_EQ(popups::PopupFallbackCorner({0, 0, 1024, 768}, {0, 0}), QPoint(1022, 766));
}

TEST(PopupSlotGridSubtract, ShrinksOnlyWhenTheCutCoversAWholeSide) {
    const EdgeRect area{0, 0, 1000, 700};
    const struct {
        EdgeRect cut;
        EdgeRect result;
    } cases[] = {
        {{0, 660, 1000, 700}, {0, 0, 1000, 660}},   // bottom
        {{-2, 650, 1010, 720}, {0, 0, 1000, 650}},  // bottom, wider than the area
        {{0, 0, 1000, 40}, {0, 40, 1000, 700}},     // top
        {{940, 0, 1000, 700}, {0, 0, 940, 700}},    // right
        {{0, 0, 60, 700}, {60, 0, 1000, 700}},      // left
        {{0, 660, 500, 700}, area},                 // half a side
        {{300, 300, 400, 400}, area},               // inside
        {{0, 0, 0, 0}, area},                       // none
        {{1100, 0, 1200, 700}, area},               // beside it
    };
    for (const auto& c : cases) {
        const EdgeRect result = popups::SubtractRect(area, c.cut);
        EXPECT_EQ(result, c.result) << c.cut.left << "," << c.cut.top << "," << c.cut.right << ","
                                    << c.cut.bottom;
    }
}

}  // namespace
