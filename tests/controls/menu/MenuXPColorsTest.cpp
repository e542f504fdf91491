#include <optional>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "MenuImageFixtures.h"
#include "MenuTestValues.h"
#include "controls/menu/CNewBrush.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuGradientDraw.h"
#include "controls/menu/MenuSystemValues.h"
#include "controls/menu/MenuXPColors.h"

namespace {

constexpr SkinColorRef grey(int level) {
    return SkinRgb(quint8(level), quint8(level), quint8(level));
}

// A menu that has its own background brush of one colour.
class OwnBackground : public MenuBackgroundHolder {
public:
    explicit OwnBackground(SkinColorRef color) : color_(color) {}
    std::optional<SkinColorRef> ownBackgroundColor() const override { return color_; }
    void setBackgroundBrush(const CNewBrush*) override {}

private:
    SkinColorRef color_;
};

struct XPCase {
    const char* what;
    MenuSystemValues values;
    std::optional<SkinColorRef> ownBackground;
    SkinColorRef itemBackground;
    SkinColorRef iconColumn;
    SkinColorRef selection;
    SkinColorRef border;
    SkinColorRef checkBoxSelected;
    SkinColorRef checkBoxUnselected;
};

MenuSystemValues withColors(int deviceColors) {
    MenuSystemValues values = knownMenuValues();
    values.deviceColors = deviceColors;
    return values;
}

MenuSystemValues highContrast() {
    MenuSystemValues values = knownMenuValues();
    values.highContrast = true;
    return values;
}

MenuSystemValues fewColorsButtonFaceNearWhite() {
    MenuSystemValues values = withColors(256);
    values.setColor(MenuSysColor::ButtonFace, grey(254));
    return values;
}

TEST(MenuXPColorsTest, XPColoursFollowTheWindowBarAndDevice) {
    const XPCase cases[] = {
        {"true colour", knownMenuValues(), std::nullopt, grey(253), grey(242),
         SkinRgb(194, 211, 238), SkinRgb(49, 106, 197), SkinRgb(174, 196, 233),
         SkinRgb(215, 223, 236)},
        // MixColor86 both ways lands on 254: the window and the bar colour are used.
        {"same colour both ways", knownMenuValues(), grey(253), grey(255), grey(253),
         SkinRgb(194, 211, 238), SkinRgb(49, 106, 197), SkinRgb(174, 196, 233),
         MixColor86(grey(253), SkinRgb(49, 106, 197))},
        // The selection is the window colour on few colours and fills the box itself.
        {"256 colours", withColors(256), std::nullopt, grey(253), SkinRgb(212, 208, 200), grey(255),
         SkinRgb(49, 106, 197), grey(255),
         MixColor86(SkinRgb(212, 208, 200), SkinRgb(49, 106, 197))},
        {"256 colours, face and background both show white", fewColorsButtonFaceNearWhite(),
         std::nullopt, grey(255), grey(240), grey(255), SkinRgb(49, 106, 197), grey(255),
         MixColor86(grey(240), SkinRgb(49, 106, 197))},
        {"high contrast", highContrast(), std::nullopt, grey(253), grey(242), SkinRgb(49, 106, 197),
         SkinRgb(7, 8, 9), MixColor86(SkinRgb(49, 106, 197), SkinRgb(49, 106, 197)),
         SkinRgb(215, 223, 236)},
    };
    for (const XPCase& c : cases) {
        MenuSystemValuesScope scope(c.values);
        std::optional<OwnBackground> own;
        if (c.ownBackground)
            own.emplace(*c.ownBackground);
        const MenuXPColors colors = ChooseXPColors(own ? &*own : nullptr);
        EXPECT_EQ(colors.itemBackground, c.itemBackground) << c.what;
        EXPECT_EQ(colors.iconColumn, c.iconColumn) << c.what;
        EXPECT_EQ(colors.selection, c.selection) << c.what;
        EXPECT_EQ(colors.border, c.border) << c.what;
        EXPECT_EQ(colors.checkBoxSelected, c.checkBoxSelected) << c.what;
        EXPECT_EQ(colors.checkBoxUnselected, c.checkBoxUnselected) << c.what;
        EXPECT_EQ(colors.window, grey(255)) << c.what;
        EXPECT_EQ(colors.base, grey(255)) << c.what;
    }
}

TEST(MenuXPColorsTest, XPBarColourIsTheMenusOwnBackgroundWhenItHasOne) {
    MenuSystemValuesScope scope(knownMenuValues());
    const OwnBackground own(SkinRgb(10, 20, 30));
    EXPECT_EQ(ChooseXPColors(&own).menuBar, SkinRgb(10, 20, 30));
    EXPECT_EQ(ChooseXPColors(nullptr).menuBar, grey(240));
}

TEST(MenuXPColorsTest, XPImageAndShadowColours) {
    MenuSystemValuesScope scope(knownMenuValues());
    const MenuXPColors colors = ChooseXPColors(nullptr);
    EXPECT_EQ(colors.disabledImage, grey(176));
    EXPECT_EQ(colors.selectedShadow, SkinRgb(136, 148, 205));
}

MenuSystemValues tintedOnOldSystem() {
    // Code 5: the tint is the menu colour.
    MenuSystemValues values = withColors(256);
    values.majorVersion = 4;
    values.minorVersion = 0;
    values.setColor(MenuSysColor::Menu, grey(255));
    return values;
}

struct TintedCase {
    const char* what;
    MenuSystemValues values;
    bool bar;
    SkinColorRef base;
    SkinColorRef itemBackground;
    SkinColorRef tint;
    SkinColorRef border;
};

TEST(MenuXPColorsTest, TintedColoursFollowTheWindowAndTheTintedBar) {
    MenuSystemValues barDiffers = knownMenuValues();
    barDiffers.flatMenus = true;  // the bar colour is then the menu-bar colour
    const TintedCase cases[] = {
        // The tinted bar of these colours is one of the hand-picked ones.
        {"popup", knownMenuValues(), false, grey(245), grey(245), SkinRgb(163, 194, 245),
         SkinRgb(49, 106, 197)},
        {"bar", barDiffers, true, grey(245), MixColor86(grey(245), SkinRgb(236, 233, 216)),
         SkinRgb(163, 194, 245), SkinRgb(49, 106, 197)},
        // 247 and the tint 255 both show as white: the item takes the base.
        {"same nearest colour", tintedOnOldSystem(), false, grey(245), grey(245), grey(255),
         SkinRgb(49, 106, 197)},
        {"high contrast", highContrast(), false, grey(245), grey(245), SkinRgb(163, 194, 245),
         SkinRgb(7, 8, 9)},
    };
    for (const TintedCase& c : cases) {
        MenuSystemValuesScope scope(c.values);
        const MenuXPColors colors = ChooseXPTintedColors(c.bar);
        EXPECT_EQ(colors.base, c.base) << c.what;
        EXPECT_EQ(colors.itemBackground, c.itemBackground) << c.what;
        EXPECT_EQ(colors.iconColumn, c.tint) << c.what;
        EXPECT_EQ(colors.border, c.border) << c.what;
        EXPECT_EQ(colors.selection, 0x00C2EEFFu) << c.what;
        EXPECT_EQ(colors.checkBoxSelected, 0x003E80FEu) << c.what;
        EXPECT_EQ(colors.checkBoxUnselected, 0x006FC0FFu) << c.what;
    }
}

TEST(MenuXPColorsTest, TintedDisabledImagesDarkenTheTint) {
    MenuSystemValuesScope scope(knownMenuValues());
    EXPECT_EQ(ChooseXPTintedColors(false).disabledImage, SkinRgb(118, 141, 178));
}

TEST(MenuXPColorsTest, OpenBarBorderDarkensTheBarOrIsButtonTextInHighContrast) {
    {
        MenuSystemValuesScope scope(knownMenuValues());
        EXPECT_EQ(OpenBarBorderColor(), grey(120));
    }
    MenuSystemValuesScope scope(highContrast());
    EXPECT_EQ(OpenBarBorderColor(), SkinRgb(7, 8, 9));
}

struct GradientCase {
    const char* what;
    MenuSystemValues values;
    bool bar;
    MenuGradientColors expected;
};

TEST(MenuXPColorsTest, GradientColoursDeriveFromTheMenuColour) {
    MenuSystemValues barDiffers = knownMenuValues();
    barDiffers.themeActive = true;  // the bar takes the menu-bar colour, the menu keeps its own
    MenuGradientColors plain;
    plain.menu = grey(240);
    plain.background = grey(240);
    plain.dark = grey(184);
    plain.light = grey(244);
    plain.inactiveBarText = grey(146);
    plain.disabled = grey(133);
    plain.itemFrom = grey(242);
    plain.itemTo = grey(212);
    plain.selectionFrom = SkinRgb(73, 124, 204);
    plain.selectionTo = SkinRgb(43, 94, 174);
    MenuGradientColors onBar = plain;
    onBar.background = SkinRgb(236, 233, 216);
    MenuGradientColors contrast = plain;
    contrast.dark = SkinRgb(7, 8, 9);
    contrast.light = SkinRgb(7, 8, 9);
    contrast.disabled = SkinRgb(110, 111, 112);
    MenuGradientColors fewColors = plain;
    fewColors.disabled = grey(128);  // 133 shows as the grey 128 of the screen palette

    const GradientCase cases[] = {
        {"popup", knownMenuValues(), false, plain},
        {"bar", barDiffers, true, onBar},
        {"high contrast", highContrast(), false, contrast},
        {"256 colours", withColors(256), false, fewColors},
    };
    for (const GradientCase& c : cases) {
        MenuSystemValuesScope scope(c.values);
        const MenuGradientColors colors = ChooseGradientColors(c.bar);
        EXPECT_EQ(colors.menu, c.expected.menu) << c.what;
        EXPECT_EQ(colors.background, c.expected.background) << c.what;
        EXPECT_EQ(colors.dark, c.expected.dark) << c.what;
        EXPECT_EQ(colors.light, c.expected.light) << c.what;
        EXPECT_EQ(colors.inactiveBarText, c.expected.inactiveBarText) << c.what;
        EXPECT_EQ(colors.disabled, c.expected.disabled) << c.what;
        EXPECT_EQ(colors.itemFrom, c.expected.itemFrom) << c.what;
        EXPECT_EQ(colors.itemTo, c.expected.itemTo) << c.what;
        EXPECT_EQ(colors.selectionFrom, c.expected.selectionFrom) << c.what;
        EXPECT_EQ(colors.selectionTo, c.expected.selectionTo) << c.what;
    }
}

QImage filledImage(QSize size, SkinColorRef color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(rgbOf(color));
    return image;
}

TEST(MenuXPColorsTest, BarShadowDarkensFourColumnsTowardsTheItem) {
    MenuSystemValuesScope scope(knownMenuValues());
    QImage image = filledImage({40, 20}, grey(7));
    {
        QPainter painter(&image);
        PaintOpenBarShadow(painter, QRect(5, 2, 30, 16), grey(200));
    }
    // Column c from the right: rows 4 to 7 DarkenColor 6c .. 24c, from row 8 30c.
    const int expected[4][5] = {
        {195, 191, 186, 181, 176},
        {191, 181, 172, 162, 153},
        {186, 172, 158, 144, 129},
        {181, 162, 144, 125, 106},
    };
    for (int c = 1; c <= 4; ++c) {
        const int x = 35 - c;
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(refOf(image.pixel(x, 2 + row)), grey(200)) << "c " << c << " row " << row;
        for (int step = 0; step < 4; ++step)
            EXPECT_EQ(refOf(image.pixel(x, 6 + step)), grey(expected[c - 1][step]))
                << "c " << c << " row " << 4 + step;
        for (int row = 8; row < 16; ++row)
            EXPECT_EQ(refOf(image.pixel(x, 2 + row)), grey(expected[c - 1][4]))
                << "c " << c << " row " << row;
    }
    // Nothing outside the four columns and the item's rows.
    EXPECT_EQ(refOf(image.pixel(30, 10)), grey(7));
    EXPECT_EQ(refOf(image.pixel(35, 10)), grey(7));
    EXPECT_EQ(refOf(image.pixel(33, 1)), grey(7));
    EXPECT_EQ(refOf(image.pixel(33, 18)), grey(7));
}

TEST(MenuXPColorsTest, BarShadowWithoutBaseDarkensWhatIsAtTheTopOfEachColumn) {
    MenuSystemValuesScope scope(knownMenuValues());
    QImage image = filledImage({40, 20}, grey(100));
    for (int y = 0; y < 20; ++y)
        image.setPixel(34, y, rgbOf(grey(200)));  // the outermost column differs
    {
        QPainter painter(&image);
        painter.translate(3, 0);  // the surface's own coordinates count, not the painter's
        PaintOpenBarShadow(painter, QRect(2, 0, 30, 12), std::nullopt);
    }
    EXPECT_EQ(refOf(image.pixel(34, 10)), DarkenColor(30, grey(200)));
    EXPECT_EQ(refOf(image.pixel(31, 10)), DarkenColor(120, grey(100)));
    EXPECT_EQ(refOf(image.pixel(31, 5)), DarkenColor(48, grey(100)));
}

TEST(MenuXPColorsTest, BarShadowOnFewColoursIsTwoColumnsOfButtonShadow) {
    MenuSystemValuesScope scope(withColors(256));
    QImage image = filledImage({40, 20}, grey(7));
    {
        QPainter painter(&image);
        PaintOpenBarShadow(painter, QRect(5, 2, 30, 16), grey(200));
    }
    const SkinColorRef shadow = SkinRgb(110, 111, 112);
    for (int row = 0; row < 16; ++row) {
        const SkinColorRef expected = row < 4 ? grey(7) : shadow;
        EXPECT_EQ(refOf(image.pixel(31, 2 + row)), expected) << row;
        EXPECT_EQ(refOf(image.pixel(32, 2 + row)), expected) << row;
        EXPECT_EQ(refOf(image.pixel(33, 2 + row)), grey(7)) << row;
        EXPECT_EQ(refOf(image.pixel(34, 2 + row)), grey(7)) << row;
    }
}

}  // namespace
