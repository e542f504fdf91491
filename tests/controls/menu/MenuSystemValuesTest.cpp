#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include "MenuTestValues.h"
#include "controls/menu/MenuSystemValues.h"

namespace {

SkinColorRef toColorRef(const QColor& color) {
    return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

TEST(MenuSystemValuesTest, ProgramValuesComeFromTheApplication) {
    const MenuSystemValues values = programMenuSystemValues();
    EXPECT_TRUE(values.ntBased);
    EXPECT_EQ(values.deviceColors, -1);
    EXPECT_TRUE(values.hasThemeQuery);
    EXPECT_TRUE(values.themeActive);
    EXPECT_TRUE(values.hasGradientFill);
    EXPECT_EQ(values.menuFont, QApplication::font("QMenu"));
    EXPECT_GT(values.menuHeight, 0);
    EXPECT_GT(values.menuCheckWidth, 0);
    EXPECT_GT(values.fullScreenWidth, 0);
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(values.color(MenuSysColor::Highlight),
              toColorRef(palette.color(QPalette::Active, QPalette::Highlight)));
    EXPECT_EQ(values.color(MenuSysColor::Window),
              toColorRef(palette.color(QPalette::Active, QPalette::Base)));
    EXPECT_EQ(values.color(MenuSysColor::ButtonFace),
              toColorRef(palette.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(values.color(MenuSysColor::GrayText),
              toColorRef(palette.color(QPalette::Disabled, QPalette::Text)));
    EXPECT_EQ(values.color(MenuSysColor::Menu),
              toColorRef(QApplication::palette("QMenu").color(QPalette::Active, QPalette::Window)));
}

TEST(MenuSystemValuesTest, ScopesNestAndRestore) {
    resetMenuSystemValues();
    const SkinColorRef programMenu = menuSysColor(MenuSysColor::Menu);
    MenuSystemValues outer = knownMenuValues();
    outer.setColor(MenuSysColor::Menu, SkinRgb(1, 1, 1));
    {
        MenuSystemValuesScope outerScope(outer);
        EXPECT_EQ(menuSysColor(MenuSysColor::Menu), SkinRgb(1, 1, 1));
        MenuSystemValues inner = outer;
        inner.setColor(MenuSysColor::Menu, SkinRgb(2, 2, 2));
        inner.highContrast = true;
        {
            MenuSystemValuesScope innerScope(inner);
            EXPECT_EQ(menuSysColor(MenuSysColor::Menu), SkinRgb(2, 2, 2));
            EXPECT_TRUE(menuSystemValues().highContrast);
        }
        EXPECT_EQ(menuSysColor(MenuSysColor::Menu), SkinRgb(1, 1, 1));
        EXPECT_FALSE(menuSystemValues().highContrast);
    }
    EXPECT_EQ(menuSysColor(MenuSysColor::Menu), programMenu);
}

TEST(MenuSystemValuesTest, SetValuesStayUntilReset) {
    MenuSystemValues values = knownMenuValues();
    values.menuHeight = 77;
    setMenuSystemValues(values);
    EXPECT_EQ(menuSystemValues().menuHeight, 77);
    resetMenuSystemValues();
    EXPECT_EQ(menuSystemValues().menuHeight, programMenuSystemValues().menuHeight);
}

}  // namespace
