#include <QImage>

#include <gtest/gtest.h>

#include "MenuTestValues.h"
#include "controls/menu/CNewBrushList.h"
#include "controls/menu/MenuColors.h"

namespace {

TEST(CNewBrushListTest, ThemesWithoutABarBrushAnswerNone) {
    MenuSystemValuesScope scope(knownMenuValues());
    for (int theme : {0, 1, 4, 5, 6, 7, 10, -1})
        EXPECT_EQ(GetMenuBarBrush(theme), nullptr) << theme;
}

TEST(CNewBrushListTest, XpThemesShareOneSolidButtonFaceBrush) {
    const MenuSystemValues values = knownMenuValues();
    MenuSystemValuesScope scope(values);
    CNewBrush* brush = GetMenuBarBrush(2);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->kind(), CNewBrush::Solid);
    EXPECT_EQ(brush->color(), values.color(MenuSysColor::ButtonFace));
    EXPECT_EQ(brush->brush().style(), Qt::SolidPattern);
    EXPECT_EQ(brush->brush().color(), SkinColorToQColor(values.color(MenuSysColor::ButtonFace)));
    const int count = CNewBrushList::Instance().Count();
    EXPECT_EQ(GetMenuBarBrush(3), brush);
    EXPECT_EQ(CNewBrushList::Instance().Count(), count);
}

TEST(CNewBrushListTest, TintedThemeOnTrueColorMakesOnePatternAndReusesIt) {
    const MenuSystemValues values = knownMenuValues();
    MenuSystemValuesScope scope(values);
    const int before = CNewBrushList::Instance().Count();
    CNewBrush* brush = GetMenuBarBrush(8);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(CNewBrushList::Instance().Count(), before + 1);
    EXPECT_EQ(brush->kind(), CNewBrush::GradientPattern);
    EXPECT_EQ(brush->color(), GetTintedBarColor());
    EXPECT_EQ(CNewBrushList::Instance().Last(), brush);

    const QImage pattern = brush->brush().textureImage();
    // (1020 + 16) rounded down to a multiple of 8.
    EXPECT_EQ(pattern.size(), QSize(1032, 20));
    const QColor start = SkinColorToQColor(brush->color());
    const QColor end = SkinColorToQColor(LightenColor(110, brush->color()));
    EXPECT_NEAR(pattern.pixelColor(0, 10).red(), start.red(), 2);
    EXPECT_NEAR(pattern.pixelColor(0, 10).blue(), start.blue(), 2);
    EXPECT_NEAR(pattern.pixelColor(1031, 10).red(), end.red(), 2);
    EXPECT_NEAR(pattern.pixelColor(1031, 10).blue(), end.blue(), 2);
    EXPECT_EQ(pattern.pixel(500, 0), pattern.pixel(500, 19)) << "a horizontal gradient";

    EXPECT_EQ(GetMenuBarBrush(9), brush);
    EXPECT_EQ(GetMenuBarBrush(8), brush);
    EXPECT_EQ(CNewBrushList::Instance().Count(), before + 1);
}

TEST(CNewBrushListTest, TintedThemeIsSolidOnFewColorsOrHighContrast) {
    MenuSystemValues few = knownMenuValues();
    few.deviceColors = 16;
    MenuSystemValues contrast = knownMenuValues();
    contrast.highContrast = true;
    for (const MenuSystemValues& values : {few, contrast}) {
        MenuSystemValuesScope scope(values);
        CNewBrush* brush = GetMenuBarBrush(8);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->kind(), CNewBrush::Solid);
        EXPECT_EQ(brush->color(), GetTintedBarColor());
    }
}

TEST(CNewBrushListTest, TheCacheFindsEveryBrushAndRemembersTheLast) {
    CNewBrushList& list = CNewBrushList::Instance();
    const int before = list.Count();
    CNewBrush* first = list.Get(CNewBrush::Solid, SkinRgb(1, 2, 3));
    CNewBrush* second = list.Get(CNewBrush::Solid, SkinRgb(3, 2, 1));
    CNewBrush* pattern = list.Get(CNewBrush::GradientPattern, SkinRgb(1, 2, 3));
    EXPECT_NE(first, second);
    EXPECT_NE(first, pattern);
    EXPECT_EQ(list.Count(), before + 3);
    EXPECT_EQ(list.Last(), pattern);
    // The newest is at the head: walking to the oldest passes the others.
    EXPECT_EQ(list.Get(CNewBrush::Solid, SkinRgb(1, 2, 3)), first);
    EXPECT_EQ(list.Last(), first);
    EXPECT_EQ(list.Get(CNewBrush::Solid, SkinRgb(3, 2, 1)), second);
    EXPECT_EQ(list.Last(), second);
    EXPECT_EQ(list.Count(), before + 3);
}

class RecordingMenu : public MenuBackgroundHolder {
public:
    std::optional<SkinColorRef> ownBackgroundColor() const override {
        return brush ? std::optional<SkinColorRef>(brush->color()) : std::nullopt;
    }
    void setBackgroundBrush(const CNewBrush* given) override {
        brush = given;
        ++calls;
    }
    const CNewBrush* brush = nullptr;
    int calls = 0;
};

TEST(CNewBrushListTest, ApplyGivesTheMenuTheThemesBrush) {
    MenuSystemValuesScope scope(knownMenuValues());
    RecordingMenu menu;
    ApplyMenuBarBrush(&menu, 0);
    EXPECT_EQ(menu.calls, 0);
    ApplyMenuBarBrush(&menu, 2);
    EXPECT_EQ(menu.calls, 1);
    EXPECT_EQ(menu.brush, GetMenuBarBrush(2));
    EXPECT_EQ(GetMenuBackColor(&menu), menuSysColor(MenuSysColor::ButtonFace));
    ApplyMenuBarBrush(nullptr, 2);
}

}  // namespace
