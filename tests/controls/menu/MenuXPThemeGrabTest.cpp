// The gradient, XP and XP tinted themes on a real popup: a menu from a
// table of items is opened under the offscreen platform with the theme
// current, grabbed, and its pixels read where the theme puts its colours.

#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/menu/CMenuTheme.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuGradientDraw.h"
#include "controls/menu/MenuSystemValues.h"
#include "controls/menu/MenuThemeStartup.h"
#include "controls/menu/MenuXPColors.h"
#include "tests/controls/menu/MenuThemeTestSupport.h"
#include "tests/platform/TestThreads.h"

namespace {

using menu_theme_test::pixelAt;
using menu_theme_test::rgbOf;

constexpr QRgb kPictureRgb = 0xFFC82828u;  // red 200, green 40, blue 40

struct GrabItem {
    QString text;
    std::uintptr_t command;
    std::uint32_t flags;
    bool image;
};

// Positions in the table below.
enum Row { kOpen, kSave, kSeparator, kPrint, kClose, kQuit };

const std::vector<GrabItem>& grabItems() {
    static const std::vector<GrabItem> items = {
        {QStringLiteral("열기\tCtrl+O"), 201, MF_STRING, true},
        {QStringLiteral("저장"), 202, MF_STRING | MF_CHECKED, false},
        {QString(), 0, MF_SEPARATOR, false},
        {QStringLiteral("인쇄"), 203, MF_STRING | MF_GRAYED, true},
        {QStringLiteral("닫기"), 204, MF_STRING, false},
        {QStringLiteral("끝내기"), 205, MF_STRING, false},
    };
    return items;
}

// A column of an item that its label and accelerator leave free, well
// inside the popup whichever border the theme gives it.
int freeColumn(const QRect& item) {
    return item.left() + 100;
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class ThemeGrabFixture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        QImage picture(16, 15, QImage::Format_ARGB32);
        picture.fill(kPictureRgb);
        ASSERT_EQ(menu.CreatePopupMenu(), 1);
        menu.SetBitmapBackground(kMenuNoMask);
        for (const GrabItem& item : grabItems()) {
            const int added = item.image
                                  ? menu.AppendMenu(item.flags, item.command, item.text, picture)
                                  : menu.AppendMenu(item.flags, item.command, item.text);
            ASSERT_EQ(added, 1) << item.text.toStdString();
        }
        QMenu& popup = *menu.menu();
        popup.setDefaultAction(popup.actions().at(kClose));
        previousTheme = CNewMenu::SetMenuTheme(GetParam());
        ASSERT_NE(previousTheme, -1);
    }
    void TearDown() override {
        menu.menu()->close();
        CNewMenu::SetMenuTheme(previousTheme);
        menu.DestroyMenuData();
    }

    // Opens the popup with the item at the row selected and grabs it.
    QImage grabWithSelected(int row) {
        QMenu& popup = *menu.menu();
        popup.popup(QPoint(40, 40));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&popup, platform::test::kBoundMs));
        popup.setActiveAction(popup.actions().at(row));
        return popup.grab().toImage();
    }
    QRect rowRect(int row) const {
        QMenu& popup = *menu.menu();
        return popup.actionGeometry(popup.actions().at(row));
    }
    // The top-left of an image in an item as the XP and gradient looks place it.
    QPoint imageOrigin(int row) const {
        const QRect item = rowRect(row);
        return {item.left() + 3, item.top() + (item.height() - 15) / 2};
    }

    MenuSystemValuesScope values{menu_theme_test::themeTestValues()};
    MenuThemeStartup startup;
    CNewMenu menu;
    int previousTheme = -1;
};

class MenuThemeGrabXPTest : public ThemeGrabFixture {};
class MenuThemeGrabGradientTest : public ThemeGrabFixture {};

bool isTinted(int theme) {
    return theme == 8 || theme == 9;
}

TEST_P(MenuThemeGrabXPTest, PopupShowsIconColumnItemBackgroundAndOutlinedSelection) {
    const QImage image = grabWithSelected(kClose);
    ASSERT_FALSE(image.isNull());
    const MenuXPColors colors =
        isTinted(GetParam()) ? ChooseXPTintedColors(false) : ChooseXPColors(&menu);
    const int columnRight = rowRect(kPrint).left() + 16 + 8 - 1;

    const QRect printRow = rowRect(kPrint);
    if (isTinted(GetParam())) {
        EXPECT_TRUE(near(pixelAt(image, printRow.left(), printRow.top() + 2),
                         rgbOf(colors.itemBackground), 8));
        EXPECT_TRUE(
            near(pixelAt(image, columnRight, printRow.top() + 2), rgbOf(colors.iconColumn), 8));
    } else {
        EXPECT_EQ(pixelAt(image, printRow.left() + 1, printRow.top() + 2),
                  rgbOf(colors.iconColumn));
    }
    EXPECT_EQ(pixelAt(image, freeColumn(printRow), printRow.top() + 1),
              rgbOf(colors.itemBackground));

    const QRect close = rowRect(kClose);
    EXPECT_EQ(pixelAt(image, close.left(), close.top()), rgbOf(colors.border));
    EXPECT_EQ(pixelAt(image, close.left(), close.bottom()), rgbOf(colors.border));
    EXPECT_EQ(pixelAt(image, freeColumn(close), close.top() + 2), rgbOf(colors.selection));
    EXPECT_EQ(pixelAt(image, close.left() + 2, close.top() + 2), rgbOf(colors.selection));
}

TEST_P(MenuThemeGrabXPTest, PopupShowsDarkerImagesCheckBoxAndGraySeparator) {
    const QImage image = grabWithSelected(kQuit);
    const MenuXPColors colors =
        isTinted(GetParam()) ? ChooseXPTintedColors(false) : ChooseXPColors(&menu);
    const QPoint open = imageOrigin(kOpen);
    EXPECT_EQ(pixelAt(image, open.x() + 4, open.y() + 4),
              rgbOf(DarkenColor(50, SkinRgb(200, 40, 40))));
    // A grayed item is not drawn selected and shows its darker image too.
    const QPoint print = imageOrigin(kPrint);
    EXPECT_EQ(pixelAt(image, print.x() + 4, print.y() + 4),
              rgbOf(DarkenColor(50, SkinRgb(200, 40, 40))));
    // The checked item without image: its box fill just inside the outline.
    const QRect save = rowRect(kSave);
    EXPECT_EQ(pixelAt(image, save.left() + 1, save.top() + 1), rgbOf(colors.border));
    EXPECT_EQ(pixelAt(image, save.left() + 2, save.top() + 2), rgbOf(colors.checkBoxUnselected));

    const QRect separator = rowRect(kSeparator);
    const int middle = separator.top() + separator.height() / 2;
    const int lineStart = separator.left() + 16 + 8 + 4;
    EXPECT_EQ(pixelAt(image, lineStart, middle), menu_theme_test::sysRgb(MenuSysColor::GrayText));
    EXPECT_EQ(pixelAt(image, freeColumn(separator), middle),
              menu_theme_test::sysRgb(MenuSysColor::GrayText));
    EXPECT_EQ(pixelAt(image, lineStart - 1, middle), rgbOf(colors.itemBackground));
}

TEST_P(MenuThemeGrabXPTest, SelectedImageIsRaisedInThePopup) {
    const QImage image = grabWithSelected(kOpen);
    const MenuXPColors colors =
        isTinted(GetParam()) ? ChooseXPTintedColors(false) : ChooseXPColors(&menu);
    const QPoint origin = imageOrigin(kOpen);
    EXPECT_EQ(pixelAt(image, origin.x() - 1, origin.y() - 1), kPictureRgb);
    EXPECT_EQ(pixelAt(image, origin.x() + 16, origin.y() + 15), rgbOf(colors.selectedShadow));
}

TEST_P(MenuThemeGrabGradientTest, PopupShowsGradientItemsAndOutlinedSelection) {
    const QImage image = grabWithSelected(kClose);
    ASSERT_FALSE(image.isNull());
    const MenuGradientColors colors = ChooseGradientColors(false);
    const QRect printRow = rowRect(kPrint);
    EXPECT_TRUE(
        near(pixelAt(image, freeColumn(printRow), printRow.top()), rgbOf(colors.itemFrom), 6));
    EXPECT_TRUE(
        near(pixelAt(image, freeColumn(printRow), printRow.bottom()), rgbOf(colors.itemTo), 6));

    const QRect close = rowRect(kClose);
    EXPECT_EQ(pixelAt(image, close.left(), close.top()), rgbOf(colors.dark));
    EXPECT_EQ(pixelAt(image, close.left(), close.bottom()), rgbOf(colors.light));
    EXPECT_TRUE(
        near(pixelAt(image, freeColumn(close), close.top() + 1), rgbOf(colors.selectionFrom), 12));

    const QPoint open = imageOrigin(kOpen);
    EXPECT_EQ(pixelAt(image, open.x() + 4, open.y() + 4), kPictureRgb);
    // Grayed without the disabled state: the image as it is.
    const QPoint print = imageOrigin(kPrint);
    EXPECT_EQ(pixelAt(image, print.x() + 4, print.y() + 4), kPictureRgb);

    const QRect separator = rowRect(kSeparator);
    EXPECT_EQ(pixelAt(image, separator.left() + 5, separator.top()),
              menu_theme_test::sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, separator.left() + 5, separator.bottom()), rgbOf(colors.light));
}

INSTANTIATE_TEST_SUITE_P(Themes, MenuThemeGrabXPTest, ::testing::Values(2, 3, 8, 9));
INSTANTIATE_TEST_SUITE_P(Themes, MenuThemeGrabGradientTest, ::testing::Values(6, 7));

}  // namespace
