#include <optional>

#include <gtest/gtest.h>

#include "MenuTestValues.h"
#include "controls/menu/MenuColors.h"

namespace {

struct MulDivCase {
    int number;
    int numerator;
    int denominator;
    int expected;
};

TEST(MenuColorsTest, MulDivRoundsHalfAwayFromZeroAndRefusesWhatItCannot) {
    const MulDivCase cases[] = {
        {255, 7, 10, 179},  // 178.5
        {254, 7, 10, 178},  // 177.8
        {253, 7, 10, 177},  // 177.1
        {5, 1, 2, 3},       // 2.5
        {-5, 1, 2, -3},     // -2.5
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {100, 255, 255, 100},
        {0x40000000, 4, 2, -1},  // does not fit an int
        {0x40000000, 4, 4, 0x40000000},
        {7, 3, 0, -1},
    };
    for (const MulDivCase& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
    }
}

struct ColorCase {
    const char* what;
    SkinColorRef actual;
    SkinColorRef expected;
};

TEST(MenuColorsTest, ChannelArithmetic) {
    const ColorCase cases[] = {
        {"darken 50 of white", DarkenColor(50, SkinRgb(255, 255, 255)), SkinRgb(205, 205, 205)},
        {"darken 0 keeps", DarkenColor(0, SkinRgb(12, 34, 56)), SkinRgb(12, 34, 56)},
        {"darken 255 is black", DarkenColor(255, SkinRgb(12, 34, 56)), SkinRgb(0, 0, 0)},
        // 1 * 205 / 255 = 0.80 rounds up; 3 * 205 / 255 = 2.41 rounds down.
        {"darken rounds per channel", DarkenColor(50, SkinRgb(1, 3, 128)), SkinRgb(1, 2, 103)},
        {"lighten 100 of black", LightenColor(100, SkinRgb(0, 0, 0)), SkinRgb(100, 100, 100)},
        {"lighten of white stays", LightenColor(100, SkinRgb(255, 255, 255)),
         SkinRgb(255, 255, 255)},
        // 200 + 55 * 110 / 255 = 200 + 23.7.
        {"lighten 110 rounds", LightenColor(110, SkinRgb(200, 0, 128)), SkinRgb(224, 110, 183)},
        {"mix 86", MixColor86(SkinRgb(100, 0, 255), SkinRgb(200, 255, 0)), SkinRgb(114, 36, 219)},
        {"mix 70", MixColor70(SkinRgb(100, 0, 255), SkinRgb(200, 255, 0)), SkinRgb(130, 77, 179)},
        // 0.7 * 255 = 178.5 and 0.3 * 255 = 76.5 both round up: of 256 only
        // the low eight bits stay.
        {"mix 70 of white and white wraps",
         MixColor70(SkinRgb(255, 255, 255), SkinRgb(255, 255, 255)), SkinRgb(0, 0, 0)},
        {"gray truncates the mean", GrayColor(SkinRgb(10, 20, 32)), SkinRgb(20, 20, 20)},
        {"gray of white", GrayColor(SkinRgb(255, 255, 255)), SkinRgb(255, 255, 255)},
        {"shadow of blue 200", ShadowColor(SkinRgb(0, 0, 200)), SkinRgb(0, 0, 179)},
        {"shadow of red and green", ShadowColor(SkinRgb(255, 15, 0)), SkinRgb(179, 11, 39)},
        // (255 + 55) * 7 / 10 = 217.
        {"shadow of full blue", ShadowColor(SkinRgb(0, 0, 255)), SkinRgb(0, 0, 217)},
    };
    for (const ColorCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what << std::hex << " got 0x" << c.actual;
}

class FakeBackground : public MenuBackgroundHolder {
public:
    explicit FakeBackground(std::optional<SkinColorRef> color) : color_(color) {}
    std::optional<SkinColorRef> ownBackgroundColor() const override { return color_; }
    void setBackgroundBrush(const CNewBrush*) override {}

private:
    std::optional<SkinColorRef> color_;
};

struct BackCase {
    const char* what;
    int majorVersion;
    int minorVersion;
    bool flatMenus;
    bool hasThemeQuery;
    bool themeActive;
    MenuSysColor back;
    MenuSysColor bar;
};

TEST(MenuColorsTest, MenuBackAndBarColorsFollowTheSystem) {
    const BackCase cases[] = {
        {"code 7 plain", 5, 1, false, true, false, MenuSysColor::Menu, MenuSysColor::Menu},
        {"code 7 flat", 5, 1, true, true, false, MenuSysColor::MenuBar, MenuSysColor::MenuBar},
        {"code 7 visual style", 5, 1, false, true, true, MenuSysColor::Menu, MenuSysColor::MenuBar},
        {"code 7 no style query", 5, 1, false, false, true, MenuSysColor::Menu, MenuSysColor::Menu},
        {"code 6 flat and styled", 5, 0, true, true, true, MenuSysColor::Menu, MenuSysColor::Menu},
    };
    for (const BackCase& c : cases) {
        MenuSystemValues values = knownMenuValues();
        values.majorVersion = c.majorVersion;
        values.minorVersion = c.minorVersion;
        values.flatMenus = c.flatMenus;
        values.hasThemeQuery = c.hasThemeQuery;
        values.themeActive = c.themeActive;
        MenuSystemValuesScope scope(values);
        const FakeBackground none(std::nullopt);
        EXPECT_EQ(GetMenuBackColor(), values.color(c.back)) << c.what;
        EXPECT_EQ(GetMenuBackColor(&none), values.color(c.back)) << c.what;
        EXPECT_EQ(GetMenuBarColor(), values.color(c.bar)) << c.what;
        const FakeBackground own(SkinRgb(9, 99, 199));
        EXPECT_EQ(GetMenuBackColor(&own), SkinRgb(9, 99, 199)) << c.what;
        EXPECT_EQ(GetMenuBarColor(&own), SkinRgb(9, 99, 199)) << c.what;
    }
}

TEST(MenuColorsTest, SelectionColorByContrastAndDepth) {
    MenuSystemValues values = knownMenuValues();
    {
        MenuSystemValuesScope scope(values);
        // 0.7 * 255 + 0.3 * (49, 106, 197).
        EXPECT_EQ(GetSelectionColor(), SkinRgb(194, 211, 238));
    }
    values.deviceColors = 256;
    {
        MenuSystemValuesScope scope(values);
        EXPECT_EQ(GetSelectionColor(), values.color(MenuSysColor::Window));
    }
    values.highContrast = true;
    {
        MenuSystemValuesScope scope(values);
        EXPECT_EQ(GetSelectionColor(), values.color(MenuSysColor::Highlight));
    }
}

struct TintCase {
    const char* what;
    bool ntBased;
    int majorVersion;
    int minorVersion;
    int deviceColors;
    SkinColorRef window;
    SkinColorRef caption;
    SkinColorRef expected;
};

TEST(MenuColorsTest, TintedBarColorAndItsReplacements) {
    const SkinColorRef menu = knownMenuValues().color(MenuSysColor::Menu);
    const TintCase cases[] = {
        // 0.7 * 245 + 0.3 * caption (DarkenColor 10 of 255 is 245).
        {"plain mix", true, 5, 1, -1, SkinRgb(255, 255, 255), SkinRgb(100, 100, 100),
         SkinRgb(202, 202, 202)},
        {"code 2 takes the menu colour", false, 4, 0, -1, SkinRgb(255, 255, 255),
         SkinRgb(0, 84, 227), menu},
        {"code 5 takes the menu colour", true, 4, 0, -1, SkinRgb(255, 255, 255),
         SkinRgb(0, 84, 227), menu},
        {"code 6 mixes", true, 5, 0, -1, SkinRgb(255, 255, 255), SkinRgb(100, 100, 100),
         SkinRgb(202, 202, 202)},
        // The caption (140,160,107) mixes to (214,220,204).
        {"olive replaced", true, 5, 1, -1, SkinRgb(255, 255, 255), SkinRgb(140, 160, 107),
         SkinRgb(218, 218, 170)},
        // A grey caption (193,193,193) mixes to (230,230,230).
        {"grey replaced", true, 5, 1, -1, SkinRgb(255, 255, 255), SkinRgb(193, 193, 193),
         SkinRgb(215, 215, 229)},
        // The caption (0,84,227) mixes to (172,197,240).
        {"blue replaced", true, 6, 0, -1, SkinRgb(255, 255, 255), SkinRgb(0, 84, 227),
         SkinRgb(163, 194, 245)},
        // On 256 colours the mix snaps to the palette before the replacements:
        // (172,197,240) is nearest to the cube's (153,204,255), not replaced.
        {"256 colours snap", true, 5, 1, 256, SkinRgb(255, 255, 255), SkinRgb(0, 84, 227),
         SkinRgb(153, 204, 255)},
    };
    for (const TintCase& c : cases) {
        MenuSystemValues values = knownMenuValues();
        values.ntBased = c.ntBased;
        values.majorVersion = c.majorVersion;
        values.minorVersion = c.minorVersion;
        values.deviceColors = c.deviceColors;
        values.setColor(MenuSysColor::Window, c.window);
        values.setColor(MenuSysColor::ActiveCaption, c.caption);
        MenuSystemValuesScope scope(values);
        EXPECT_EQ(GetTintedBarColor(), c.expected)
            << c.what << std::hex << " got 0x" << GetTintedBarColor();
    }
}

TEST(MenuColorsTest, NearestScreenColorKeepsTrueColorAndSnapsOnFewColors) {
    MenuSystemValues values = knownMenuValues();
    {
        MenuSystemValuesScope scope(values);
        EXPECT_EQ(NearestScreenColor(SkinRgb(1, 2, 3)), SkinRgb(1, 2, 3));
    }
    values.deviceColors = 16;
    MenuSystemValuesScope scope(values);
    const ColorCase cases[] = {
        {"black stays", NearestScreenColor(SkinRgb(0, 0, 0)), SkinRgb(0, 0, 0)},
        {"near black", NearestScreenColor(SkinRgb(1, 2, 3)), SkinRgb(0, 0, 0)},
        {"a standard colour", NearestScreenColor(SkinRgb(128, 0, 1)), SkinRgb(128, 0, 0)},
        {"a cube colour", NearestScreenColor(SkinRgb(100, 150, 210)), SkinRgb(102, 153, 204)},
        {"a grey", NearestScreenColor(SkinRgb(140, 139, 141)), SkinRgb(138, 138, 138)},
        {"a high byte is ignored", NearestScreenColor(0xFF000000u | SkinRgb(255, 255, 255)),
         SkinRgb(255, 255, 255)},
    };
    for (const ColorCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what << std::hex << " got 0x" << c.actual;
}

}  // namespace
