#include <vector>

#include <gtest/gtest.h>

#include "skin/SkinPlacement.h"

namespace {

struct AnchorCase {
    const char* what;
    SkinRect reference;
    SkinPlacement placement;
    SkinRect expected;
};

TEST(SkinPlacementTest, ControlsAnchorToTheEdgesOrCentreBetweenTheMargins) {
    const std::vector<AnchorCase> cases = {
        {"centred between margins", {0, 0, 300, 300}, {10, 0, 10, 0, 100, 20}, {100, 0, 200, 20}},
        {"no second margin: from the left",
         {0, 0, 300, 300},
         {10, 0, 0, 0, 100, 20},
         {10, 0, 110, 20}},
        {"negative offset: right edge inside",
         {0, 0, 300, 300},
         {-20, 0, 0, 0, 50, 20},
         {230, 0, 280, 20}},
        {"negative offset without width",
         {0, 0, 300, 300},
         {-20, 0, 7, 0, 0, 20},
         {280, 0, 293, 20}},
        {"odd remainder truncates", {0, 0, 21, 21}, {1, 1, 1, 1, 10, 10}, {5, 5, 15, 15}},
        {"negative remainder truncates toward zero",
         {0, 0, 20, 20},
         {5, 5, 4, 4, 20, 20},
         {1, 1, 21, 21}},
        {"stretched to both margins", {0, 0, 400, 300}, {5, 30, 5, 5, 0, 0}, {5, 30, 395, 295}},
        {"all zero fills the reference", {0, 0, 400, 300}, {0, 0, 0, 0, 0, 0}, {0, 0, 400, 300}},
        {"reference not at the origin",
         {10, 20, 110, 220},
         {-5, 3, 0, 4, 30, 0},
         {75, 23, 105, 216}},
        {"vertical centring", {0, 0, 100, 100}, {0, 10, 0, 20, 0, 30}, {0, 30, 100, 60}},
    };
    for (const AnchorCase& c : cases)
        EXPECT_EQ(anchorSkinControl(c.reference, c.placement), c.expected) << c.what;
}

struct ObjectCase {
    const char* what;
    SkinPlacement placement;
    long mode;
    SkinRect expected;
};

TEST(SkinPlacementTest, DrawnObjectsAreNeverCentredAndModeOneAddsTheSecondOffsets) {
    const SkinRect area{0, 0, 200, 100};
    const std::vector<ObjectCase> cases = {
        {"margins are not centred", {10, 10, 10, 10, 50, 20}, 0, {10, 10, 60, 30}},
        {"negative offsets from the far edges", {-20, -10, 0, 0, 50, 20}, 0, {130, 70, 180, 90}},
        {"stretched", {10, 5, 10, 5, 0, 0}, 0, {10, 5, 190, 95}},
        {"any mode but 1 is the first rule", {10, 5, 10, 5, 0, 0}, 2, {10, 5, 190, 95}},
        {"mode 1: from the far edge by X2", {0, 0, -40, -40, 30, 20}, 1, {160, 60, 190, 80}},
        {"mode 1: near offset and stretch", {10, 5, -10, -5, 0, 0}, 1, {10, 5, 190, 95}},
        {"mode 1: negative size swaps the edges", {50, 50, 0, 0, -30, -20}, 1, {20, 30, 50, 50}},
        {"mode 1: negative offset counts from the near edge",
         {-10, -10, 0, 0, 5, 5},
         1,
         {-10, -10, -5, -5}},
    };
    for (const ObjectCase& c : cases)
        EXPECT_EQ(placeSkinObject(area, c.placement, c.mode), c.expected) << c.what;
}

}  // namespace
