// The three measure operations on a fixed font and fixed metrics: the text
// each one measures (TAB or "nnn"), popup and bar widths, the heights,
// separators, titles and the window-command rule.

#include <QFontMetrics>

#include <gtest/gtest.h>

#include "controls/menu/MenuMeasure.h"
#include "tests/controls/menu/MenuThemeTestSupport.h"

namespace {

using menu_theme_test::testMenuFont;
using menu_theme_test::ThemeMenu;
using menu_theme_test::themeTestValues;

using MeasureFn = void (*)(CNewMenu&, MenuMeasureItemRecord&, bool);

int advance(const QString& text, bool bold = false) {
    QFont font = testMenuFont();
    if (bold)
        font.setWeight(QFont::Bold);
    return QFontMetrics(font).horizontalAdvance(text);
}
int textHeight() {
    return QFontMetrics(testMenuFont()).height();
}

class MenuMeasureTest : public ::testing::Test {
protected:
    MenuMeasureTest() : values_(themeTestValues()) {}

    QSize measure(MeasureFn operation, CNewMenuItemData* data, bool bar) {
        MenuMeasureItemRecord record;
        record.itemData = data;
        record.menu = &menu.menu();
        operation(menu.object, record, bar);
        return {record.itemWidth, record.itemHeight};
    }

    MenuSystemValuesScope values_;
    ThemeMenu menu;
};

struct TextCase {
    const char* name;
    MeasureFn operation;
    QString text;
    bool bar;
    // The width from the advance of the measured text, the icon width (16),
    // SM_CYMENU (19) and SM_CXMENUCHECK (17).
    std::function<int()> width;
    int height;
};

TEST_F(MenuMeasureTest, TextItemsFollowEachLooksFormula) {
    const QString tabbed = QStringLiteral("Open\tCtrl+O");
    const QString spaced = QStringLiteral("OpennnnCtrl+O");
    // Without this the TAB cases could not tell the two texts apart.
    ASSERT_NE(advance(tabbed), advance(spaced));
    const int th = textHeight();
    const TextCase cases[] = {
        {"classic popup keeps the TAB", MeasureItemClassic, tabbed, false,
         [&] { return advance(tabbed) + 2 * 16 + 2; }, std::max({15 + 4, 19, th})},
        {"gradient popup measures nnn", MeasureItemGradient, tabbed, false,
         [&] { return advance(spaced) + 2 * 16 + 2; }, std::max({15 + 6, 19, th})},
        {"XP popup measures nnn", MeasureItemXP, tabbed, false,
         [&] { return advance(spaced) + 16 + 19 / 2 + 6; }, std::max(15 + 7, th)},
        {"classic bar with & drops half the check width", MeasureItemClassic,
         QStringLiteral("&File"), true, [] { return advance(QStringLiteral("&File")) - 17 / 2; },
         std::max({19, 19, th})},
        {"gradient bar with & drops half the check width", MeasureItemGradient,
         QStringLiteral("&File"), true, [] { return advance(QStringLiteral("&File")) - 17 / 2; },
         std::max({21, 19, th})},
        {"XP bar with & drops 6", MeasureItemXP, QStringLiteral("&File"), true,
         [] { return advance(QStringLiteral("&File")) - 6; }, std::max(22, th)},
        {"classic bar without & is the text width", MeasureItemClassic, QStringLiteral("File"),
         true, [] { return advance(QStringLiteral("File")); }, std::max({19, 19, th})},
        {"XP bar without & is the text width", MeasureItemXP, QStringLiteral("File"), true,
         [] { return advance(QStringLiteral("File")); }, std::max(22, th)},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CNewMenuItemData* data = menu.add(MF_STRING, 100, c.text);
        EXPECT_EQ(measure(c.operation, data, c.bar), QSize(c.width(), c.height));
    }
}

TEST_F(MenuMeasureTest, HeightsFollowTheIconAndTheMenuRow) {
    struct Case {
        const char* name;
        MeasureFn operation;
        QSize icon;
        int menuHeight;
        int height;
    };
    const Case cases[] = {
        {"classic: icon height + 4", MeasureItemClassic, {16, 30}, 19, 34},
        {"gradient: icon height + 6", MeasureItemGradient, {16, 30}, 19, 36},
        {"XP: icon height + 7", MeasureItemXP, {16, 30}, 19, 37},
        {"classic: the menu row", MeasureItemClassic, {16, 15}, 40, 40},
        {"gradient: the menu row", MeasureItemGradient, {16, 15}, 40, 40},
        {"XP: the menu row when above icon height + 8", MeasureItemXP, {16, 15}, 24, 24},
        {"XP: icon height + 7 when the row is icon height + 8", MeasureItemXP, {16, 15}, 23, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuSystemValues values = themeTestValues();
        values.menuHeight = c.menuHeight;
        MenuSystemValuesScope scope(values);
        menu.object.SetIconSize(c.icon.width(), c.icon.height());
        CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("x"));
        EXPECT_EQ(measure(c.operation, data, false).height(), c.height);
    }
}

TEST_F(MenuMeasureTest, ATextTallerThanTheRowSetsTheHeight) {
    MenuSystemValues values = themeTestValues();
    values.menuFont.setPixelSize(40);
    MenuSystemValuesScope scope(values);
    const int tall = QFontMetrics(values.menuFont).height();
    ASSERT_GT(tall, 22);
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("x"));
    for (MeasureFn operation : {MeasureItemClassic, MeasureItemGradient, MeasureItemXP})
        EXPECT_EQ(measure(operation, data, false).height(), tall);
}

TEST_F(MenuMeasureTest, TheDefaultItemIsMeasuredBold) {
    const QString text = QStringLiteral("Properties of the whole thing");
    ASSERT_NE(advance(text), advance(text, true));
    CNewMenuItemData* plain = menu.add(MF_STRING, 100, text);
    CNewMenuItemData* defaultItem = menu.add(MF_STRING, 101, text);
    menu.menu().setDefaultAction(defaultItem->action());
    EXPECT_EQ(measure(MeasureItemClassic, plain, true).width(), advance(text));
    EXPECT_EQ(measure(MeasureItemClassic, defaultItem, true).width(), advance(text, true));
}

TEST_F(MenuMeasureTest, APlainSeparatorIsThreeByThreeInEveryLook) {
    CNewMenuItemData* separator = menu.add(MF_SEPARATOR, 0, QString());
    for (MeasureFn operation : {MeasureItemClassic, MeasureItemGradient, MeasureItemXP})
        for (bool bar : {false, true})
            EXPECT_EQ(measure(operation, separator, bar), QSize(3, 3));
}

TEST_F(MenuMeasureTest, TitlesAreMeasuredInTheTitleFont) {
    const QString text = QStringLiteral("Tessaly title");
    const QFontMetrics title(CNewMenu::GetTitleFont().ToQFont());
    const int width = title.horizontalAdvance(text);
    const int height = title.height();
    struct Case {
        const char* name;
        std::uint32_t flags;
        QSize size;
    };
    const Case cases[] = {
        {"vertical", kMenuTitleVertical, {height - 17, 0}},
        {"vertical with groove", kMenuTitleVertical | kMenuTitleGroove, {height - 17 + 8, 0}},
        {"vertical rounded", kMenuTitleVertical | kMenuTitleRound, {height - 17 + 4, 0}},
        {"vertical groove wins over rounded",
         kMenuTitleVertical | kMenuTitleGroove | kMenuTitleRound,
         {height - 17 + 8, 0}},
        {"horizontal", 0, {width, height}},
        {"horizontal with groove", kMenuTitleGroove, {width, height + 8}},
    };
    menu.add(MF_STRING, 100, QStringLiteral("item"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(menu.object.SetTitleItem(text, c.flags), 1);
        CNewMenuItemData* titleItem = menu.object.itemData().front();
        for (MeasureFn operation : {MeasureItemClassic, MeasureItemGradient, MeasureItemXP})
            EXPECT_EQ(measure(operation, titleItem, false), c.size);
    }
}

TEST_F(MenuMeasureTest, AWindowCommandTakesTheWidthOfTheNextCommandAndOneRow) {
    menu.object.SetIconSize(16, 30);
    CNewMenuItemData* restore = menu.add(MF_STRING, 0xF120, QStringLiteral("R"));
    menu.add(MF_SEPARATOR, 0, QString());
    CNewMenuItemData* close = menu.add(MF_STRING, 0xF061, QStringLiteral("Close this window"));
    CNewMenuItemData* plain = menu.add(MF_STRING, 0xF1A0, QStringLiteral("Not a window command"));

    const int closeWidth = advance(QStringLiteral("Close this window")) + 2 * 16 + 2;
    const int plainWidth = advance(QStringLiteral("Not a window command")) + 2 * 16 + 2;
    // The close item is wider than the restore item, and the next command
    // after it (0xF1A0, outside the window commands) is wider still.
    EXPECT_EQ(measure(MeasureItemClassic, restore, false),
              QSize(std::max(closeWidth, plainWidth), 19));
    EXPECT_EQ(measure(MeasureItemClassic, close, false), QSize(plainWidth, 19));
    // Outside the window commands the ordinary height stands.
    EXPECT_EQ(measure(MeasureItemClassic, plain, false), QSize(plainWidth, 34));
}

TEST_F(MenuMeasureTest, TheLastWindowCommandKeepsItsOwnWidth) {
    CNewMenuItemData* minimise = menu.add(MF_STRING, 0xF020, QStringLiteral("Minimise"));
    const int own = advance(QStringLiteral("Minimise")) + 16 + 19 / 2 + 6;
    EXPECT_EQ(measure(MeasureItemXP, minimise, false), QSize(own, 19));
}

}  // namespace
