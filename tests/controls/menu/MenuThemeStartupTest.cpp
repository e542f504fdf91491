// The start-up of the menu family: the ten themes in their order with their
// records, flags and operations, theme 2 current, the high-contrast state,
// the application's style, and the end that takes it all down.

#include <QApplication>

#include <gtest/gtest.h>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenuHook.h"
#include "controls/menu/CNewMenuStyle.h"
#include "controls/menu/MenuClassicDraw.h"
#include "controls/menu/MenuMeasure.h"
#include "controls/menu/MenuThemeStartup.h"
#include "tests/controls/menu/MenuThemeTestSupport.h"

namespace {

using menu_theme_test::drawItem;
using menu_theme_test::ThemeMenu;
using menu_theme_test::themeTestValues;

using MeasureFn = void (*)(CNewMenu&, MenuMeasureItemRecord&, bool);
using DrawFn = void (*)(CNewMenu&, MenuDrawItemRecord&, bool);

class MenuThemeStartupTest : public ::testing::Test {
protected:
    MenuThemeStartupTest() : values_(themeTestValues()) {}
    ~MenuThemeStartupTest() override { MenuThemeStartup::End(); }

    std::vector<int> ids() const {
        std::vector<int> result;
        for (const CMenuTheme* theme : CMenuTheme::Themes())
            result.push_back(theme->id);
        return result;
    }

    MenuSystemValuesScope values_;
};

TEST_F(MenuThemeStartupTest, RegistersTheTenThemesInOrderWithThemeTwoCurrent) {
    MenuThemeStartup::Start();
    EXPECT_TRUE(MenuThemeStartup::IsStarted());
    EXPECT_EQ(ids(), (std::vector<int>{6, 7, 0, 1, 2, 3, 8, 9, 4, 5}));
    ASSERT_NE(CMenuTheme::CurrentTheme(), nullptr);
    EXPECT_EQ(CMenuTheme::CurrentTheme()->id, 2);
    for (const CMenuTheme* theme : CMenuTheme::Themes()) {
        SCOPED_TRACE(theme->id);
        EXPECT_EQ(theme->HasOwnBorder(), theme->id % 2 == 0);
        const bool xp = theme->id == 2 || theme->id == 3 || theme->id == 8 || theme->id == 9;
        EXPECT_EQ(dynamic_cast<const CMenuThemeXP*>(theme) != nullptr, xp);
        EXPECT_TRUE(theme->measureItem);
        EXPECT_TRUE(theme->drawTitle);
        EXPECT_EQ(theme->leftBorder, 2);
        EXPECT_EQ(theme->topBorder, 2);
    }
}

TEST_F(MenuThemeStartupTest, EachThemeMeasuresWithItsLook) {
    MenuThemeStartup::Start();
    ThemeMenu menu;
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("Open\tCtrl+O"));
    const auto size = [&](auto&& operation) {
        MenuMeasureItemRecord record;
        record.itemData = data;
        record.menu = &menu.menu();
        operation(menu.object, record, false);
        return QSize(record.itemWidth, record.itemHeight);
    };
    const QSize classic = size(MeasureItemClassic);
    const QSize gradient = size(MeasureItemGradient);
    const QSize xp = size(MeasureItemXP);
    // The three looks measure the item differently, so each theme shows its own.
    ASSERT_NE(classic, gradient);
    ASSERT_NE(classic, xp);
    ASSERT_NE(gradient, xp);
    const std::map<int, QSize> expected = {{0, classic},  {1, classic},  {4, classic}, {5, classic},
                                           {6, gradient}, {7, gradient}, {2, xp},      {3, xp},
                                           {8, xp},       {9, xp}};
    for (const auto& [id, wanted] : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(size(CMenuTheme::FindTheme(id)->measureItem), wanted);
    }
}

TEST_F(MenuThemeStartupTest, TheClassicThemesDrawClassicAndTheFlatOnesAFlatBar) {
    MenuThemeStartup::Start();
    ThemeMenu menu;
    menu.object.SetItemOption(0);
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("&File"));
    const QRect item(0, 0, 60, 20);
    const QImage classic = drawItem(DrawItemClassic, menu.object, data, ODS_SELECTED, item, true);
    const QImage flat = drawItem(DrawItemFlatBar, menu.object, data, ODS_SELECTED, item, true);
    ASSERT_NE(classic, flat);
    for (int id : {0, 1}) {
        const auto& draw = CMenuTheme::FindTheme(id)->drawItem;
        EXPECT_EQ(drawItem(draw, menu.object, data, ODS_SELECTED, item, true), classic) << id;
    }
    for (int id : {4, 5}) {
        const auto& draw = CMenuTheme::FindTheme(id)->drawItem;
        EXPECT_EQ(drawItem(draw, menu.object, data, ODS_SELECTED, item, true), flat) << id;
    }
}

TEST_F(MenuThemeStartupTest, ReadsHighContrastAtStartUp) {
    for (bool highContrast : {true, false}) {
        MenuSystemValues values = themeTestValues();
        values.highContrast = highContrast;
        MenuSystemValuesScope scope(values);
        MenuThemeStartup::Start();
        EXPECT_EQ(MenuThemeStartup::HighContrast(), highContrast);
        MenuThemeStartup::End();
    }
}

TEST_F(MenuThemeStartupTest, MakesTheProxyStyleTheApplicationsAndTheEndPutsItBack) {
    ASSERT_EQ(CNewMenu::GetThemeAllMenus(), 1);
    // Whatever ran before in this process, the application starts plain.
    CNewMenuStyle::applyToApplication(false);
    ASSERT_EQ(qobject_cast<CNewMenuStyle*>(QApplication::style()), nullptr);
    MenuThemeStartup::Start();
    EXPECT_NE(qobject_cast<CNewMenuStyle*>(QApplication::style()), nullptr);
    MenuThemeStartup::End();
    EXPECT_EQ(qobject_cast<CNewMenuStyle*>(QApplication::style()), nullptr);
}

TEST_F(MenuThemeStartupTest, PutsThePopupHookOnAndTheEndTakesItOff) {
    CNewMenuHook::Remove();
    ASSERT_FALSE(CNewMenuHook::IsInstalled());
    MenuThemeStartup::Start();
    EXPECT_TRUE(CNewMenuHook::IsInstalled());
    MenuThemeStartup::End();
    EXPECT_FALSE(CNewMenuHook::IsInstalled());
}

TEST_F(MenuThemeStartupTest, AHookPutOnEarlierStaysOn) {
    CNewMenuHook::Install();
    MenuThemeStartup::Start();
    MenuThemeStartup::End();
    EXPECT_TRUE(CNewMenuHook::IsInstalled());
    CNewMenuHook::Remove();
}

TEST_F(MenuThemeStartupTest, WithThemeAllMenusOffTheApplicationKeepsItsStyle) {
    const int previous = CNewMenu::SetThemeAllMenus(0);
    MenuThemeStartup::Start();
    EXPECT_EQ(qobject_cast<CNewMenuStyle*>(QApplication::style()), nullptr);
    MenuThemeStartup::End();
    CNewMenu::SetThemeAllMenus(previous);
}

TEST_F(MenuThemeStartupTest, TheEndRemovesTheThemesAndAStartAgainRestoresThem) {
    MenuThemeStartup::Start();
    MenuThemeStartup::Start();
    EXPECT_EQ(CMenuTheme::Themes().size(), 10u);
    MenuThemeStartup::End();
    EXPECT_FALSE(MenuThemeStartup::IsStarted());
    EXPECT_TRUE(CMenuTheme::Themes().empty());
    EXPECT_EQ(CMenuTheme::CurrentTheme(), nullptr);
    MenuThemeStartup::End();

    MenuThemeStartup::Start();
    EXPECT_EQ(ids(), (std::vector<int>{6, 7, 0, 1, 2, 3, 8, 9, 4, 5}));
    EXPECT_EQ(CMenuTheme::CurrentTheme()->id, 2);
}

TEST_F(MenuThemeStartupTest, ARecordTheCallerTookOutIsTheCallers) {
    MenuThemeStartup::Start();
    CMenuTheme* taken = CMenuTheme::RemoveTheme(5);
    ASSERT_NE(taken, nullptr);
    MenuThemeStartup::End();
    EXPECT_TRUE(CMenuTheme::Themes().empty());
    // Still alive and the caller's to delete (a record freed by the end
    // would be freed twice here).
    EXPECT_EQ(taken->id, 5);
    EXPECT_EQ(taken->HasOwnBorder(), false);
    delete taken;
}

TEST_F(MenuThemeStartupTest, TheHolderStartsAndEnds) {
    {
        MenuThemeStartup family;
        EXPECT_TRUE(MenuThemeStartup::IsStarted());
        EXPECT_EQ(CNewMenu::SetMenuTheme(0), 2);
    }
    EXPECT_FALSE(MenuThemeStartup::IsStarted());
    EXPECT_EQ(CNewMenu::SetMenuTheme(0), -1);
}

}  // namespace
