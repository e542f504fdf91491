#include <array>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "MenuImageFixtures.h"
#include "MenuTestValues.h"
#include "controls/menu/CNewMenuIcons.h"
#include "controls/menu/MenuColors.h"

namespace {

constexpr QRgb kFirst = 0xFF0A6496u;   // (10, 100, 150)
constexpr QRgb kSecond = 0xFFC8320Au;  // (200, 50, 10)
constexpr QRgb kThird = 0xFFFFFFFFu;
constexpr int kToolbar = 9301;

SkinColorRef darker(QRgb pixel) {
    return DarkenColor(50, refOf(pixel));
}

SkinColorRef disabled(QRgb pixel) {
    return MixColor86(LightenColor(100, GrayColor(refOf(pixel))), GetMenuBarColor());
}

class CNewMenuIconsTest : public ::testing::Test {
protected:
    CNewMenuIconsTest() : values_(knownMenuValues()) {
        resources_.bitmap(kToolbar, stripPicture(QSize(4, 3), {kFirst, kSecond, kThird}), 16);
        // The first command twice: its items show the last entry's image.
        resources_.toolbar(kToolbar, 4, 3, {100, 0, 200, 0, 100});
    }

    MenuSystemValuesScope values_;
    MenuResourceScope resources_;
};

TEST_F(CNewMenuIconsTest, ToolbarGivesThreeImagesPerEntry) {
    CNewMenuIcons source;
    source.SetMaskColor(kMaskColor);
    ASSERT_TRUE(source.LoadToolbar(kToolbar));
    EXPECT_EQ(source.Resource(), kToolbar);
    EXPECT_EQ(source.ColorCount(), 16);
    EXPECT_EQ(source.ImageSize(), QSize(4, 3));
    EXPECT_EQ(source.Keys(), (QList<quint32>{100, 200, 100}));
    ASSERT_EQ(source.ImageCount(), 9);

    const std::array<QRgb, 3> fills = {kFirst, kSecond, kThird};
    for (int entry = 0; entry < 3; ++entry) {
        const QImage normal = source.Image(3 * entry);
        const QImage dark = source.Image(3 * entry + 1);
        const QImage grey = source.Image(3 * entry + 2);
        ASSERT_EQ(normal.size(), QSize(4, 3));
        EXPECT_EQ(normal.pixel(2, 1), fills[entry]) << entry;
        EXPECT_EQ(refOf(dark.pixel(2, 1)), darker(fills[entry])) << entry;
        EXPECT_EQ(refOf(grey.pixel(2, 1)), disabled(fills[entry])) << entry;
        for (const QImage& image : {normal, dark, grey}) {
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "masked corner " << entry;
            EXPECT_EQ(qAlpha(image.pixel(3, 2)), 255) << entry;
        }
    }
    // Darker of white is (205, 205, 205).
    EXPECT_EQ(refOf(source.Image(7).pixel(1, 1)), SkinRgb(205, 205, 205));
    EXPECT_TRUE(source.Image(9).isNull());
    EXPECT_TRUE(source.Image(-1).isNull());
}

TEST_F(CNewMenuIconsTest, FindCommandAnswersTheLastEntry) {
    CNewMenuIcons source;
    ASSERT_TRUE(source.LoadToolbar(kToolbar));
    EXPECT_EQ(source.FindCommand(100), 6);
    EXPECT_EQ(source.FindCommand(200), 3);
    EXPECT_EQ(source.FindCommand(0), -1) << "separators are no entries";
    EXPECT_EQ(source.FindCommand(300), -1);
}

TEST_F(CNewMenuIconsTest, MaskColorsOfTheSource) {
    struct Case {
        const char* what;
        SkinColorRef mask;
        int cornerAlpha;
        int fillAlpha;
    };
    const Case cases[] = {
        {"no mask", kMenuNoMask, 255, 255},
        {"magenta", kMaskColor, 0, 255},
        {"the top-left pixel's colour", kMenuDefaultMask, 0, 255},
        {"the fill colour", refOf(kFirst), 255, 0},
    };
    for (const Case& c : cases) {
        CNewMenuIcons source;
        source.SetMaskColor(c.mask);
        ASSERT_TRUE(source.LoadToolbar(kToolbar)) << c.what;
        EXPECT_EQ(qAlpha(source.Image(0).pixel(0, 0)), c.cornerAlpha) << c.what;
        EXPECT_EQ(qAlpha(source.Image(0).pixel(1, 1)), c.fillAlpha) << c.what;
        EXPECT_EQ(qAlpha(source.Image(2).pixel(1, 1)), c.fillAlpha) << c.what;
        EXPECT_EQ(qAlpha(source.Image(3).pixel(1, 1)), 255) << c.what;
    }
}

TEST_F(CNewMenuIconsTest, ToolbarsThatCannotLoad) {
    resources_.toolbar(9302, 4, 3, {100});   // no bitmap 9302
    resources_.toolbar(9303, 4, 3, {0, 0});  // separators only
    resources_.bitmap(9303, singlePicture(QSize(4, 3), kFirst));
    resources_.toolbar(9304, 8, 3, {100});  // bitmap narrower than an image
    resources_.bitmap(9304, singlePicture(QSize(4, 3), kFirst));
    for (int resource : {9302, 9303, 9304, 9399}) {
        CNewMenuIcons source;
        EXPECT_FALSE(source.LoadToolbar(resource)) << resource;
    }
}

TEST_F(CNewMenuIconsTest, MatchResourceWantsTheSameNumber) {
    CNewMenuIcons source;
    EXPECT_FALSE(source.MatchResource(0)) << "a source without resource";
    ASSERT_TRUE(source.LoadToolbar(kToolbar));
    EXPECT_TRUE(source.MatchResource(kToolbar));
    EXPECT_FALSE(source.MatchResource(kToolbar + 1));
}

TEST_F(CNewMenuIconsTest, TablesLoadAndMatch) {
    const quint16 table[] = {kToolbar, 4, 3, 100, 200, 100, 0, 999};
    CNewMenuIcons source;
    ASSERT_TRUE(source.LoadFromTable(table, kMaskColor));
    EXPECT_EQ(source.Keys(), (QList<quint32>{100, 200, 100}));
    EXPECT_EQ(source.MaskColor(), kMaskColor);
    EXPECT_EQ(source.Resource(), kToolbar);
    EXPECT_EQ(source.ImageCount(), 9);

    struct Case {
        const char* what;
        std::vector<quint16> table;
        SkinColorRef mask;
        bool matches;
    };
    const Case cases[] = {
        {"the same", {kToolbar, 4, 3, 100, 200, 100, 0}, kMaskColor, true},
        {"longer", {kToolbar, 4, 3, 100, 200, 100, 300, 0}, kMaskColor, true},
        {"another mask", {kToolbar, 4, 3, 100, 200, 100, 0}, kMenuNoMask, false},
        {"another bitmap", {kToolbar + 1, 4, 3, 100, 200, 100, 0}, kMaskColor, false},
        {"another command", {kToolbar, 4, 3, 100, 201, 100, 0}, kMaskColor, false},
        {"shorter", {kToolbar, 4, 3, 100, 200, 0}, kMaskColor, false},
        {"cut off", {kToolbar, 4, 3, 100}, kMaskColor, false},
        {"too short for a header", {kToolbar, 4}, kMaskColor, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source.MatchTable(c.table, c.mask), c.matches) << c.what;

    CNewMenuIcons zero;
    const quint16 noBitmap[] = {0, 4, 3, 100, 0};
    EXPECT_FALSE(zero.LoadFromTable(noBitmap, kMaskColor));
    EXPECT_FALSE(zero.MatchTable(noBitmap, kMaskColor)) << "bitmap 0 never matches";
    const quint16 noCommands[] = {kToolbar, 4, 3, 0};
    CNewMenuIcons empty;
    EXPECT_FALSE(empty.LoadFromTable(noCommands, kMaskColor));
}

TEST_F(CNewMenuIconsTest, RebuildImagesIgnoresAnEmptySource) {
    CNewMenuIcons source;
    EXPECT_FALSE(source.RebuildImages());
    EXPECT_EQ(source.ImageCount(), 0);
}

TEST_F(CNewMenuIconsTest, RebuildImagesTurnsEveryImageIntoThree) {
    CNewMenuIcons source;
    ASSERT_TRUE(source.LoadBitmapImages(4, 3, kToolbar));
    ASSERT_EQ(source.ImageCount(), 3) << "normal images only";
    EXPECT_TRUE(source.RebuildImages());
    ASSERT_EQ(source.ImageCount(), 9);
    EXPECT_EQ(source.Image(3).pixel(1, 1), kSecond);
    EXPECT_EQ(refOf(source.Image(4).pixel(1, 1)), darker(kSecond));
}

TEST_F(CNewMenuIconsTest, AddedImagesAppendOrReplace) {
    CNewMenuIcons source;
    ASSERT_TRUE(source.LoadToolbar(kToolbar));
    const QImage icon = singlePicture(QSize(4, 3), kSecond);
    EXPECT_EQ(source.AddDarkerImage(icon), 9);
    EXPECT_EQ(source.AddDisabledImage(icon), 10);
    EXPECT_EQ(source.AddDarkerImage(icon, 1), 1);
    EXPECT_EQ(refOf(source.Image(1).pixel(1, 1)), darker(kSecond));
    EXPECT_EQ(source.AddDisabledImage(icon, 11), -1) << "past the end";
    EXPECT_EQ(source.AddDarkerImage(QImage(), -1), -1);
    // A larger icon is cut to the image size.
    EXPECT_EQ(source.AddDarkerImage(singlePicture(QSize(8, 8), kFirst)), 11);
    EXPECT_EQ(source.Image(11).size(), QSize(4, 3));
}

TEST_F(CNewMenuIconsTest, ReloadRenewsTheImagesForTheMenuColors) {
    CNewMenuIcons source;
    ASSERT_TRUE(source.LoadToolbar(kToolbar));
    const SkinColorRef before = refOf(source.Image(2).pixel(1, 1));
    MenuSystemValues changed = knownMenuValues();
    changed.setColor(MenuSysColor::Menu, SkinRgb(0, 0, 0));
    MenuSystemValuesScope scope(changed);
    EXPECT_EQ(refOf(source.Image(2).pixel(1, 1)), before) << "kept until reloaded";
    source.Reload();
    EXPECT_EQ(source.ImageCount(), 9);
    EXPECT_EQ(refOf(source.Image(2).pixel(1, 1)), disabled(kFirst));
    EXPECT_NE(disabled(kFirst), before);
}

}  // namespace
