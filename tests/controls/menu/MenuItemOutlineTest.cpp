// The outline every item draw shares: the bar-state rule, the
// disabled-selection rule, the TAB split, the menu font, the icon column's
// places, window commands, the surface items are painted on and the
// recorded bar rectangle.

#include <QCursor>
#include <QPainter>

#include <gtest/gtest.h>

#include "controls/menu/MenuItemOutline.h"
#include "tests/controls/menu/MenuThemeTestSupport.h"

namespace {

using menu_theme_test::canvas;
using menu_theme_test::pixelAt;
using menu_theme_test::testMenuFont;
using menu_theme_test::ThemeMenu;
using menu_theme_test::themeTestValues;

TEST(MenuItemOutline, TheBarStateRuleMakesASelectedBarItemHot) {
    ThemeMenu menu;
    struct Case {
        std::uint32_t state;
        bool bar;
        std::uint32_t result;
    };
    const Case cases[] = {
        {ODS_SELECTED, true, ODS_HOTLIGHT},
        {ODS_SELECTED | ODS_GRAYED, true, ODS_HOTLIGHT | ODS_GRAYED},
        {ODS_SELECTED, false, ODS_SELECTED},
        {ODS_GRAYED, true, ODS_GRAYED},
        {0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyBarState(menu.object, c.state, c.bar), c.result) << c.state << c.bar;
    EXPECT_TRUE(IsSelectedOrHot(ODS_HOTLIGHT));
    EXPECT_TRUE(IsSelectedOrHot(ODS_SELECTED));
    EXPECT_FALSE(IsSelectedOrHot(ODS_CHECKED | ODS_FOCUS));
}

class DisabledSelectionTest : public ::testing::Test {
protected:
    DisabledSelectionTest() : previous_(CNewMenu::SetHighlightDisabled(0)) {
        ResetRecordedMousePosition();
    }
    ~DisabledSelectionTest() override { CNewMenu::SetHighlightDisabled(previous_); }
    int previous_;
};

TEST_F(DisabledSelectionTest, AGrayedSelectionIsDroppedAndFocusedWhenTheMouseStayed) {
    std::uint32_t plain = ODS_SELECTED;
    EXPECT_FALSE(ApplyDisabledSelection(plain, {5, 5}));
    EXPECT_EQ(plain, ODS_SELECTED);

    std::uint32_t grayed = ODS_SELECTED | ODS_GRAYED;
    EXPECT_TRUE(ApplyDisabledSelection(grayed, {5, 5}));
    EXPECT_EQ(grayed, ODS_GRAYED);

    // The mouse moved: no focus, and the grayed draw records nothing, so the
    // earlier position still counts.
    std::uint32_t moved = ODS_SELECTED | ODS_GRAYED;
    EXPECT_FALSE(ApplyDisabledSelection(moved, {9, 9}));
    EXPECT_EQ(moved, ODS_GRAYED);
    std::uint32_t again = ODS_SELECTED | ODS_GRAYED;
    EXPECT_TRUE(ApplyDisabledSelection(again, {5, 5}));
}

TEST_F(DisabledSelectionTest, NothingIsRecordedBeforeTheFirstDraw) {
    std::uint32_t grayed = ODS_SELECTED | ODS_GRAYED;
    EXPECT_FALSE(ApplyDisabledSelection(grayed, {0, 0}));
}

TEST_F(DisabledSelectionTest, OptionOneLeavesTheStateAlone) {
    CNewMenu::SetHighlightDisabled(1);
    std::uint32_t plain = ODS_SELECTED;
    ApplyDisabledSelection(plain, {5, 5});
    std::uint32_t grayed = ODS_SELECTED | ODS_GRAYED;
    EXPECT_FALSE(ApplyDisabledSelection(grayed, {5, 5}));
    EXPECT_EQ(grayed, ODS_SELECTED | ODS_GRAYED);
}

TEST(MenuItemOutline, TheMessagePositionIsTheCursors) {
    QCursor::setPos(31, 47);
    EXPECT_EQ(MenuMessagePosition(), QPoint(31, 47));
}

TEST(MenuItemOutline, ATabSplitsLabelAndAccelerator) {
    struct Case {
        QString text;
        QString label;
        QString accelerator;
        bool tab;
    };
    const Case cases[] = {
        {QStringLiteral("Open\tCtrl+O"), QStringLiteral("Open"), QStringLiteral("Ctrl+O"), true},
        {QStringLiteral("Open"), QStringLiteral("Open"), QString(), false},
        {QStringLiteral("A\tB\tC"), QStringLiteral("A"), QStringLiteral("C"), true},
        {QStringLiteral("Quit\t"), QStringLiteral("Quit"), QString(), true},
        {QStringLiteral("\tF1"), QString(), QStringLiteral("F1"), true},
        {QString(), QString(), QString(), false},
    };
    for (const Case& c : cases) {
        const MenuItemText text = SplitMenuItemText(c.text);
        EXPECT_EQ(text.label, c.label) << c.text.toStdString();
        EXPECT_EQ(text.accelerator, c.accelerator) << c.text.toStdString();
        EXPECT_EQ(text.hasTab, c.tab) << c.text.toStdString();
    }
}

TEST(MenuItemOutline, TheMenuFontIsTheSystemsAndBoldForTheDefault) {
    MenuSystemValuesScope scope(themeTestValues());
    EXPECT_EQ(MenuItemFont(false), testMenuFont());
    const QFont bold = MenuItemFont(true);
    EXPECT_EQ(bold.weight(), QFont::Bold);
    EXPECT_EQ(bold.family(), testMenuFont().family());
    EXPECT_EQ(bold.pixelSize(), 12);
}

TEST(MenuItemOutline, TextFlagsAreOneCentredLineWithMnemonics) {
    const int flags = MenuItemTextFlags(0, Qt::AlignRight);
    EXPECT_TRUE(flags & Qt::TextSingleLine);
    EXPECT_TRUE(flags & Qt::AlignVCenter);
    EXPECT_TRUE(flags & Qt::AlignRight);
    EXPECT_TRUE(flags & Qt::TextShowMnemonic);
    EXPECT_TRUE(MenuItemTextFlags(ODS_NOACCEL, Qt::AlignLeft) & Qt::TextHideMnemonic);
    EXPECT_FALSE(MenuItemTextFlags(ODS_NOACCEL, Qt::AlignLeft) & Qt::TextShowMnemonic);
}

TEST(MenuItemOutline, TheIconColumnIsPlacedFromTheItemsLeftEdge) {
    struct Case {
        QRect item;
        QSize icon;
        QRect frame;
        QPoint origin;
    };
    const Case cases[] = {
        {{0, 0, 200, 22}, {16, 15}, {1, 1, 20, 19}, {3, 3}},
        {{10, 40, 200, 19}, {16, 15}, {11, 40, 20, 19}, {13, 42}},
        {{0, 0, 200, 40}, {32, 32}, {1, 2, 36, 36}, {3, 4}},
    };
    for (const Case& c : cases) {
        const MenuIconPlacement place = PlaceIconColumn(c.item, c.icon);
        EXPECT_EQ(place.frame, c.frame);
        EXPECT_EQ(place.imageOrigin, c.origin);
    }
    EXPECT_EQ(CenteredImageOrigin({3, 3}, {10, 9}, {16, 15}), QPoint(6, 6));
    EXPECT_EQ(CenteredImageOrigin({3, 3}, {16, 15}, {16, 15}), QPoint(3, 3));
    EXPECT_EQ(CenteredImageOrigin({3, 3}, {20, 20}, {16, 15}), QPoint(3, 3));
}

TEST(MenuItemOutline, ThePopupSelectionStartsBesideTheColumnWhenAsked) {
    EXPECT_EQ(PopupSelectionRect({0, 0, 200, 22}, 16, true), QRect(22, 0, 178, 22));
    EXPECT_EQ(PopupSelectionRect({5, 10, 200, 22}, 20, true), QRect(31, 10, 174, 22));
    EXPECT_EQ(PopupSelectionRect({0, 0, 200, 22}, 16, false), QRect(0, 0, 200, 22));
}

TEST(MenuItemOutline, WindowCommandsAreTheirLowSixteenBits) {
    const std::pair<std::uintptr_t, bool> cases[] = {
        {0xF000, true},  {0xF060, true},  {0xF150, true},  {0xF151, false},
        {0xEFFF, false}, {0x1F060, true}, {0x8000, false}, {0, false},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(IsWindowCommandItem(command), expected) << std::hex << command;
}

TEST(MenuItemOutline, ItemImagesComeFromTheirSourceByOffset) {
    ThemeMenu menu;
    CNewMenuItemData* plain = menu.add(MF_STRING, 100, QStringLiteral("x"));
    EXPECT_FALSE(HasMenuItemImage(*plain));
    EXPECT_TRUE(MenuItemImage(*plain).isNull());
    CNewMenuItemData* pictured = menu.addWithImage(
        MF_STRING, 101, QStringLiteral("y"), menu_theme_test::solidPicture({16, 15}, 0xFF2080C0u));
    ASSERT_TRUE(HasMenuItemImage(*pictured));
    EXPECT_EQ(MenuItemImage(*pictured).pixel(8, 8), 0xFF2080C0u);
    EXPECT_EQ(MenuItemImage(*pictured, 1), pictured->iconSource()->Image(pictured->imageIndex + 1));
    EXPECT_EQ(MenuItemImage(*pictured, 2), pictured->iconSource()->Image(pictured->imageIndex + 2));
    EXPECT_NE(MenuItemImage(*pictured, 1), MenuItemImage(*pictured));
}

TEST(MenuItemOutline, PopupItemsArePaintedOffScreenAndCopiedAtTheEnd) {
    ThemeMenu menu;
    CNewMenuItemData* item = menu.add(MF_STRING, 100, QStringLiteral("x"));
    CNewMenuItemData* separator = menu.add(MF_SEPARATOR, 0, QString());
    QImage image = canvas({40, 20});
    QPainter target(&image);
    MenuDrawItemRecord record;
    record.painter = &target;
    record.itemRect = {10, 5, 20, 10};
    const QRgb untouched = pixelAt(image, 15, 8);

    record.itemData = item;
    {
        MenuItemSurface surface(record, false);
        EXPECT_TRUE(surface.isOffScreen());
        surface.painter().fillRect(QRect(0, 0, 40, 20), Qt::red);
        EXPECT_EQ(pixelAt(image, 15, 8), untouched);
    }
    // Copied over the item rectangle only.
    EXPECT_EQ(pixelAt(image, 15, 8), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(image, 5, 8), untouched);

    for (auto [data, bar] : {std::pair{separator, false}, std::pair{item, true}}) {
        record.itemData = data;
        MenuItemSurface surface(record, bar);
        EXPECT_FALSE(surface.isOffScreen());
        EXPECT_EQ(&surface.painter(), &target);
    }
}

TEST(MenuItemOutline, TheBarRectangleIsRecordedOnTheScreenForABarMenu) {
    ThemeMenu menu;
    menu.menu().move(100, 200);
    MenuDrawItemRecord record;
    record.menu = &menu.menu();
    menu.object.SetItemOption(0);
    RecordBarItemRect(menu.object, record, {1, 2, 30, 20});
    EXPECT_EQ(menu.object.barItemRect(),
              QRect(1, 2, 30, 20).translated(menu.menu().mapToGlobal(QPoint(0, 0))));
    EXPECT_NE(menu.menu().mapToGlobal(QPoint(0, 0)), QPoint(0, 0));

    menu.object.setBarItemRect({});
    menu.object.SetItemOption(1);
    RecordBarItemRect(menu.object, record, {1, 2, 30, 20});
    EXPECT_TRUE(menu.object.barItemRect().isNull());
}

TEST(MenuItemOutline, OutlinesAndEtchedLines) {
    MenuSystemValuesScope scope(themeTestValues());
    QImage image = canvas({20, 20});
    QPainter painter(&image);
    Draw3dRect(painter, {2, 2, 10, 8}, SkinRgb(255, 0, 0), SkinRgb(0, 0, 255));
    DrawEtchedTopLine(painter, {0, 15, 20, 3});
    painter.end();
    EXPECT_EQ(pixelAt(image, 2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(image, 10, 2), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(image, 2, 8), qRgb(255, 0, 0));
    EXPECT_EQ(pixelAt(image, 11, 2), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAt(image, 2, 9), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAt(image, 11, 9), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAt(image, 6, 6), pixelAt(canvas({20, 20}), 6, 6));
    EXPECT_EQ(pixelAt(image, 12, 5), pixelAt(canvas({20, 20}), 12, 5));
    EXPECT_EQ(pixelAt(image, 5, 15), menu_theme_test::sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 5, 16), menu_theme_test::sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixelAt(image, 5, 17), pixelAt(canvas({20, 20}), 5, 17));
}

}  // namespace
