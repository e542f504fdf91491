#include <optional>

#include <gtest/gtest.h>

#include "controls/ColorListColors.h"

namespace {

constexpr SkinColorRef kRed = 0x0000FF;
constexpr SkinColorRef kGreen = 0x00FF00;
constexpr SkinColorRef kBlue = 0xFF0000;
constexpr SkinColorRef kNoticeRed = 0xB7B7FF;
constexpr SkinColorRef kCheckerA = 0x111111;
constexpr SkinColorRef kCheckerB = 0x222222;
constexpr SkinColorRef kStripeOdd = 0x333333;
constexpr SkinColorRef kStripeEven = 0x444444;

struct Cell {
    int row;
    int column;
    std::optional<SkinColorRef> expected;
};

void expectBackgrounds(const ColorListColors& colors, std::initializer_list<Cell> cells,
                       const char* what) {
    for (const Cell& cell : cells) {
        EXPECT_EQ(colors.BackgroundAt(cell.row, cell.column), cell.expected)
            << what << " at " << cell.row << "," << cell.column;
    }
}

TEST(ColorListColorsTest, ACellBeatsItsRowAndARowBeatsItsColumn) {
    ColorListColors colors;
    colors.AddColumnColor(kBlue, 1);
    colors.AddRowColor(kGreen, 2);
    colors.AddCellColor(kRed, 2, 1);
    expectBackgrounds(colors,
                      {{2, 1, kRed},
                       {2, 0, kGreen},
                       {2, 2, kGreen},
                       {0, 1, kBlue},
                       {3, 1, kBlue},
                       {0, 0, std::nullopt},
                       {2, -1, kGreen}},
                      "all three");
    colors.RemoveCellColor(2, 1);
    expectBackgrounds(colors, {{2, 1, kGreen}}, "cell removed");
    colors.RemoveRowColor(2);
    expectBackgrounds(colors, {{2, 1, kBlue}, {2, 0, std::nullopt}}, "row removed");
    colors.RemoveColumnColor(1);
    expectBackgrounds(colors, {{2, 1, std::nullopt}}, "column removed");
}

TEST(ColorListColorsTest, TheFirstEntryWinsUntilItIsRemoved) {
    ColorListColors colors;
    colors.AddRowColor(kRed, 1);
    colors.AddRowColor(kGreen, 1);
    colors.AddCellColor(kBlue, 0, 0);
    colors.AddCellColor(kGreen, 0, 0);
    expectBackgrounds(colors, {{1, 0, kRed}, {0, 0, kBlue}}, "both added");
    colors.RemoveRowColor(1);
    colors.RemoveCellColor(0, 0);
    expectBackgrounds(colors, {{1, 0, kGreen}, {0, 0, kGreen}}, "first removed");
    colors.RemoveRowColor(1);
    colors.RemoveRowColor(1);  // nothing left to remove
    expectBackgrounds(colors, {{1, 0, std::nullopt}}, "both removed");
}

TEST(ColorListColorsTest, CheckerAndStripesFillWhatNoEntryColours) {
    ColorListColors colors;
    colors.SetCheckerColors(true, kCheckerA, kCheckerB);
    expectBackgrounds(colors,
                      {{0, 0, kCheckerA}, {1, 1, kCheckerA}, {0, 1, kCheckerB}, {3, 2, kCheckerB}},
                      "checker");
    colors.SetStripeColors(true, kStripeOdd, kStripeEven);
    expectBackgrounds(
        colors, {{0, 0, kStripeEven}, {0, 1, kStripeEven}, {1, 0, kStripeOdd}, {3, 2, kStripeOdd}},
        "stripes over checker");
    colors.AddRowColor(kRed, 1);
    colors.AddColumnColor(kBlue, 0);
    expectBackgrounds(colors, {{1, 1, kRed}, {0, 0, kBlue}, {2, 1, kStripeEven}},
                      "entries over pattern");
    colors.SetStripeColors(false, kStripeOdd, kStripeEven);
    expectBackgrounds(colors, {{2, 1, kCheckerB}}, "stripes off");
    colors.SetCheckerColors(false, kCheckerA, kCheckerB);
    expectBackgrounds(colors, {{2, 1, std::nullopt}}, "checker off");
}

TEST(ColorListColorsTest, ClearingDropsEntriesAndSwitchesEverythingOff) {
    ColorListColors colors;
    colors.AddRowColor(kRed, 0);
    colors.AddColumnColor(kRed, 0);
    colors.AddCellColor(kRed, 0, 0);
    colors.SetCheckerColors(true, kCheckerA, kCheckerB);
    colors.SetStripeColors(true, kStripeOdd, kStripeEven);
    colors.SetAutoTextColor(true);
    colors.ClearColors();
    EXPECT_FALSE(colors.IsAutoTextColor());
    expectBackgrounds(colors, {{0, 0, std::nullopt}, {1, 1, std::nullopt}}, "cleared");
}

TEST(ColorListColorsTest, EntriesFollowTheirRowsOnInsertion) {
    ColorListColors colors;
    colors.AddRowColor(kNoticeRed, 3);
    colors.AddRowColor(kGreen, 0);
    colors.AddCellColor(kRed, 2, 1);
    colors.AddColumnColor(kBlue, 2);
    colors.OnRowInserted(0);
    expectBackgrounds(colors, {{4, 0, kNoticeRed}, {1, 0, kGreen}, {3, 1, kRed}, {0, 2, kBlue}},
                      "inserted at 0");
    expectBackgrounds(colors, {{3, 0, std::nullopt}, {0, 0, std::nullopt}}, "old places");
    // A row inserted at an entry's own row pushes it down; one below leaves it.
    colors.OnRowInserted(4);
    colors.OnRowInserted(9);
    expectBackgrounds(colors, {{5, 0, kNoticeRed}, {1, 0, kGreen}, {3, 1, kRed}}, "inserted at 4");
}

// A list filled newest first: every row goes in on top, coloured; the
// entries added after some insertions, the removals, a row inserted
// further down and a deletion all meet the rows where they stand.
TEST(ColorListColorsTest, RowsInsertedOnTopKeepEveryEntryWithItsRow) {
    ColorListColors colors;
    for (int row = 0; row < 5; ++row) {
        colors.OnRowInserted(0);
        colors.AddRowColor(row % 2 == 0 ? kRed : kGreen, 0);
    }
    colors.AddCellColor(kBlue, 1, 3);
    // Newest on top: the last (red) at 0, the first (red) at 4.
    expectBackgrounds(colors,
                      {{0, 0, kRed}, {1, 0, kGreen}, {1, 3, kBlue}, {2, 0, kRed}, {4, 0, kRed},
                       {5, 0, std::nullopt}},
                      "five on top");
    std::vector<int> rows;
    for (const ColorListColors::Entry& entry : colors.RowColors())
        rows.push_back(entry.index);
    EXPECT_EQ(rows, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(colors.CellColors().front().index, 1);

    colors.RemoveRowColor(2);
    colors.RemoveCellColor(1, 3);
    colors.OnRowInserted(3);
    colors.OnRowDeleted(0);
    expectBackgrounds(colors,
                      {{0, 0, kGreen}, {1, 0, std::nullopt}, {2, 0, std::nullopt}, {3, 0, kGreen},
                       {4, 0, kRed}, {0, 3, kGreen}},
                      "after removals, an insertion at 3 and the top row deleted");
    colors.OnAllRowsDeleted();
    colors.AddRowColor(kRed, 0);
    EXPECT_EQ(colors.RowColors().front().index, 0);
    EXPECT_EQ(colors.BackgroundAt(0, 0), kRed);
}

TEST(ColorListColorsTest, EntriesOfADeletedRowGoAndThoseBelowMoveUp) {
    ColorListColors colors;
    colors.AddRowColor(kNoticeRed, 4);
    colors.AddRowColor(kGreen, 2);
    colors.AddRowColor(kRed, 1);
    colors.AddCellColor(kBlue, 2, 0);
    colors.AddCellColor(kRed, 4, 1);
    colors.AddColumnColor(kBlue, 2);
    colors.OnRowDeleted(2);
    expectBackgrounds(colors,
                      {{3, 0, kNoticeRed}, {3, 1, kRed}, {1, 0, kRed}, {2, 0, std::nullopt}},
                      "deleted 2");
    EXPECT_EQ(colors.RowColors().size(), 2u);
    EXPECT_EQ(colors.CellColors().size(), 1u);
    EXPECT_EQ(colors.ColumnColors().size(), 1u);
    colors.OnRowDeleted(3);
    EXPECT_EQ(colors.BackgroundAt(3, 0), std::nullopt);
    EXPECT_EQ(colors.CellColors().size(), 0u);
}

TEST(ColorListColorsTest, DeletingAllRowsDropsColumnEntriesTooButKeepsThePatterns) {
    ColorListColors colors;
    colors.AddRowColor(kRed, 0);
    colors.AddColumnColor(kBlue, 1);
    colors.AddCellColor(kGreen, 1, 1);
    colors.SetStripeColors(true, kStripeOdd, kStripeEven);
    colors.SetAutoTextColor(true);
    colors.OnAllRowsDeleted();
    EXPECT_TRUE(colors.RowColors().empty());
    EXPECT_TRUE(colors.ColumnColors().empty());
    EXPECT_TRUE(colors.CellColors().empty());
    EXPECT_TRUE(colors.IsAutoTextColor());
    expectBackgrounds(colors, {{0, 1, kStripeEven}, {1, 1, kStripeOdd}}, "patterns stay");
}

TEST(ColorListColorsTest, TheTextColourIsTheDistanceOfEachChannelFrom220) {
    struct Case {
        SkinColorRef background;
        SkinColorRef text;
    };
    const Case cases[] = {
        {0x0000FF, SkinRgb(35, 220, 220)},  // pure red
        {0xFFFFFF, SkinRgb(35, 35, 35)},
        {0x000000, SkinRgb(220, 220, 220)},
        {SkinRgb(220, 220, 220), SkinRgb(0, 0, 0)},
        {SkinRgb(10, 230, 100), SkinRgb(210, 10, 120)},
        {kNoticeRed, SkinRgb(35, 37, 37)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorListColors::ContrastingTextColor(c.background), c.text) << c.background;
}

}  // namespace
