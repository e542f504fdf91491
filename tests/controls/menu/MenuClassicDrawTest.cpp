// The classic and flat-bar draws painted into images: the selection beside
// the icon column, the icon and its frames, glyphs and check marks, the
// embossed grayed text, the accelerator, the highlight-disabled option, the
// bar items and separators.

#include <QCursor>

#include <gtest/gtest.h>

#include "controls/menu/MenuClassicDraw.h"
#include "controls/menu/MenuGlyphs.h"
#include "controls/menu/MenuItemOutline.h"
#include "tests/controls/menu/MenuImageFixtures.h"
#include "tests/controls/menu/MenuThemeTestSupport.h"

namespace {

using menu_theme_test::canvas;
using menu_theme_test::countColour;
using menu_theme_test::drawItem;
using menu_theme_test::pixelAt;
using menu_theme_test::solidPicture;
using menu_theme_test::sysRgb;
using menu_theme_test::ThemeMenu;
using menu_theme_test::themeTestValues;

constexpr QRgb kIconColour = 0xFFE01010u;
// A popup item 200 x 22: with the 16 x 15 icon size its icon lies at
// (3, 3), its icon frame is (1, 1, 20, 19) and its selection beside the
// column starts at 16 + 6 = 22; its text starts at 16 + 12 = 28.
const QRect kItem(0, 0, 200, 22);
const QRect kIconFrame(1, 1, 20, 19);
const QRect kTextArea(28, 0, 172, 22);

class MenuClassicDrawTest : public ::testing::Test {
protected:
    MenuClassicDrawTest() : values_(themeTestValues()) {
        previousOption_ = CNewMenu::SetHighlightDisabled(1);
        ResetRecordedMousePosition();
    }
    ~MenuClassicDrawTest() override { CNewMenu::SetHighlightDisabled(previousOption_); }

    QImage draw(CNewMenuItemData* data, std::uint32_t state, bool bar = false, QRect rect = kItem) {
        return drawItem(DrawItemClassic, menu.object, data, state, rect, bar);
    }
    CNewMenuItemData* withIcon(std::uintptr_t command = 100,
                               const QString& text = QStringLiteral("Open")) {
        return menu.addWithImage(MF_STRING, command, text, solidPicture({16, 15}, kIconColour));
    }

    MenuSystemValuesScope values_;
    ThemeMenu menu;
    int previousOption_ = 1;
};

TEST_F(MenuClassicDrawTest, TheSelectionStartsBesideTheIconColumn) {
    struct Case {
        const char* name;
        bool image;
        std::uint32_t state;
        int selectionLeft;
    };
    const Case cases[] = {
        {"with an image", true, ODS_SELECTED, 22},
        {"checked without an image", false, ODS_SELECTED | ODS_CHECKED, 22},
        {"neither", false, ODS_SELECTED, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewMenuItemData* data =
            c.image ? withIcon() : menu.add(MF_STRING, 100, QStringLiteral("Open"));
        const QImage image = draw(data, c.state);
        const QRgb highlight = sysRgb(MenuSysColor::Highlight);
        EXPECT_EQ(pixelAt(image, c.selectionLeft, 11), highlight);
        EXPECT_EQ(pixelAt(image, 199, 21), highlight);
        if (c.selectionLeft > 0) {
            EXPECT_NE(pixelAt(image, c.selectionLeft - 1, 11), highlight);
            EXPECT_EQ(countColour(image, {0, 0, c.selectionLeft, 22}, highlight), 0);
        }
    }
}

TEST_F(MenuClassicDrawTest, TheIconSitsInItsColumnRaisedWhenSelected) {
    CNewMenuItemData* data = withIcon();
    const QImage plain = draw(data, 0);
    EXPECT_EQ(countColour(plain, {3, 3, 16, 15}, kIconColour), 16 * 15);
    EXPECT_EQ(countColour(plain, plain.rect(), kIconColour), 16 * 15);
    // No frame round an unselected icon.
    EXPECT_EQ(pixelAt(plain, 1, 1), sysRgb(MenuSysColor::Menu));

    const QImage selected = draw(data, ODS_SELECTED);
    EXPECT_EQ(countColour(selected, {3, 3, 16, 15}, kIconColour), 16 * 15);
    EXPECT_EQ(pixelAt(selected, 1, 1), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixelAt(selected, 1, 10), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixelAt(selected, 20, 10), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(selected, 10, 19), sysRgb(MenuSysColor::ButtonShadow));
}

TEST_F(MenuClassicDrawTest, ASmallerImageIsCentredInTheColumn) {
    CNewMenuItemData* data = menu.addWithImage(MF_STRING, 100, QStringLiteral("Open"),
                                               solidPicture({16, 15}, kIconColour));
    // The menu's icon size grows beyond the picture afterwards.
    menu.object.SetIconSize(20, 19);
    const QImage image = draw(data, 0, false, {0, 0, 200, 25});
    // The icon place is (3, 3) of 20 x 19; the 16 x 15 picture moves by (2, 2).
    EXPECT_EQ(countColour(image, {5, 5, 16, 15}, kIconColour), 16 * 15);
}

TEST_F(MenuClassicDrawTest, ACheckedItemWithAnImageIsFramedSunken) {
    CNewMenuItemData* data = withIcon();
    const QImage image = draw(data, ODS_CHECKED);
    EXPECT_EQ(pixelAt(image, 1, 10), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 20, 10), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(countColour(image, {3, 3, 16, 15}, kIconColour), 16 * 15);
}

TEST_F(MenuClassicDrawTest, AGrayedIconGetsTheDisabledLook) {
    CNewMenuItemData* data = withIcon();
    const QImage image = draw(data, ODS_GRAYED | ODS_DISABLED);
    EXPECT_EQ(countColour(image, image.rect(), kIconColour), 0);
    EXPECT_GT(countColour(image, {3, 3, 16, 15}, sysRgb(MenuSysColor::ButtonShadow)), 100);
}

TEST_F(MenuClassicDrawTest, ACheckedItemWithoutImagesShowsTheCheckGlyph) {
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("Status bar"));
    const QImage image = draw(data, ODS_CHECKED);
    // The check mark's own sunken edge and its glyph in menu text.
    EXPECT_GT(countColour(image, kIconFrame, sysRgb(MenuSysColor::MenuText)), 5);
    EXPECT_EQ(pixelAt(image, 2, 10), sysRgb(MenuSysColor::ButtonShadow));

    // Unchecked and without bitmaps: an empty column.
    const QImage unchecked = draw(data, 0);
    EXPECT_EQ(countColour(unchecked, kIconFrame, sysRgb(MenuSysColor::Menu)), 20 * 19);
}

TEST_F(MenuClassicDrawTest, TheMenusCheckMarkImagesReplaceTheGlyph) {
    MenuResourceScope resources;
    resources.bitmap(8601, solidPicture({16, 15}, 0xFF1020E0u));
    resources.bitmap(8602, solidPicture({16, 15}, 0xFFE0E010u));
    ASSERT_EQ(menu.object.SetCheckMarkBitmaps(8601, 8602), 1);
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("Status bar"));
    const QImage normal = draw(data, ODS_CHECKED);
    EXPECT_EQ(countColour(normal, {3, 3, 16, 15}, 0xFF1020E0u), 16 * 15);
    EXPECT_EQ(countColour(normal, kIconFrame, sysRgb(MenuSysColor::MenuText)), 0);
    const QImage selected = draw(data, ODS_CHECKED | ODS_SELECTED);
    EXPECT_EQ(countColour(selected, {3, 3, 16, 15}, 0xFFE0E010u), 16 * 15);
    EXPECT_EQ(pixelAt(selected, 22, 11), sysRgb(MenuSysColor::Highlight));
}

TEST_F(MenuClassicDrawTest, TheCloseCommandShowsItsGlyphOverTheIcon) {
    const QRgb text = sysRgb(MenuSysColor::MenuText);
    const QImage withImage = draw(withIcon(0xF060, QStringLiteral("Close")), 0);
    EXPECT_GT(countColour(withImage, {3, 3, 16, 15}, text), 10);
    EXPECT_GT(countColour(withImage, {3, 3, 16, 15}, kIconColour), 100);

    const QImage withoutImage = draw(menu.add(MF_STRING, 0xF060, QStringLiteral("Close")), 0);
    EXPECT_EQ(countColour(withoutImage, kIconFrame, text), 0);
    EXPECT_EQ(countColour(withoutImage, kIconFrame, sysRgb(MenuSysColor::Menu)), 20 * 19);

    // An icon with a command outside the window commands gets no glyph.
    const QImage other = draw(withIcon(0xE060, QStringLiteral("Close")), 0);
    EXPECT_EQ(countColour(other, {3, 3, 16, 15}, text), 0);
}

TEST_F(MenuClassicDrawTest, GrayedTextIsEmbossedWhenNotSelected) {
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("Save all"));
    const QImage grayed = draw(data, ODS_GRAYED);
    EXPECT_GT(countColour(grayed, kTextArea, sysRgb(MenuSysColor::GrayText)), 10);
    EXPECT_GT(countColour(grayed, kTextArea, sysRgb(MenuSysColor::ButtonHighlight)), 5);
    EXPECT_EQ(countColour(grayed, kTextArea, sysRgb(MenuSysColor::MenuText)), 0);

    const QImage plain = draw(data, 0);
    EXPECT_GT(countColour(plain, kTextArea, sysRgb(MenuSysColor::MenuText)), 10);
    EXPECT_EQ(countColour(plain, kTextArea, sysRgb(MenuSysColor::GrayText)), 0);
    EXPECT_EQ(countColour(plain, kTextArea, sysRgb(MenuSysColor::ButtonHighlight)), 0);

    const QImage selected = draw(data, ODS_SELECTED);
    EXPECT_GT(countColour(selected, kTextArea, sysRgb(MenuSysColor::HighlightText)), 10);
}

TEST_F(MenuClassicDrawTest, TheAcceleratorIsRightAlignedBeforeTheIconWidth) {
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("Open\tCtrl+O"));
    const QImage image = draw(data, 0);
    const QRgb text = sysRgb(MenuSysColor::MenuText);
    // The label from x 28, the accelerator ending before 200 - 16.
    EXPECT_GT(countColour(image, {28, 0, 30, 22}, text), 10);
    EXPECT_GT(countColour(image, {150, 0, 34, 22}, text), 10);
    EXPECT_EQ(countColour(image, {184, 0, 16, 22}, text), 0);
    EXPECT_EQ(countColour(image, {70, 0, 70, 22}, text), 0);

    // Grayed: both parts embossed.
    const QImage grayed = draw(data, ODS_GRAYED);
    EXPECT_GT(countColour(grayed, {150, 0, 35, 22}, sysRgb(MenuSysColor::ButtonHighlight)), 5);
    EXPECT_GT(countColour(grayed, {150, 0, 34, 22}, sysRgb(MenuSysColor::GrayText)), 5);
}

TEST_F(MenuClassicDrawTest, WithOptionCOnAGrayedItemUnderTheMouseIsHighlighted) {
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("Save all"));
    const QImage image = draw(data, ODS_GRAYED | ODS_SELECTED);
    EXPECT_EQ(pixelAt(image, 0, 11), sysRgb(MenuSysColor::Highlight));
    // Its label in the menu colour on the highlight.
    EXPECT_GT(countColour(image, kTextArea, sysRgb(MenuSysColor::Menu)), 10);
}

TEST_F(MenuClassicDrawTest, WithOptionCOffAGrayedItemIsUnselectedAndFocusedByKeyboard) {
    CNewMenu::SetHighlightDisabled(0);
    CNewMenuItemData* normal = menu.add(MF_STRING, 100, QStringLiteral("Open"));
    CNewMenuItemData* grayed = menu.add(MF_STRING, 101, QStringLiteral("Save all"));
    const QRgb text = sysRgb(MenuSysColor::MenuText);
    const auto focusDots = [&](const QImage& image) {
        return countColour(image, {0, 0, 200, 1}, text) + countColour(image, {0, 21, 200, 1}, text);
    };

    // The mouse rests on an ordinary item, then the keyboard moves on.
    QCursor::setPos(40, 50);
    ASSERT_EQ(QCursor::pos(), QPoint(40, 50));
    draw(normal, ODS_SELECTED);
    const QImage byKeyboard = draw(grayed, ODS_GRAYED | ODS_SELECTED);
    EXPECT_EQ(countColour(byKeyboard, byKeyboard.rect(), sysRgb(MenuSysColor::Highlight)), 0);
    EXPECT_GT(focusDots(byKeyboard), 100);
    // Grayed and drawn unselected: embossed.
    EXPECT_GT(countColour(byKeyboard, kTextArea, sysRgb(MenuSysColor::ButtonHighlight)), 5);

    // The mouse moved onto the grayed item: no focus rectangle.
    QCursor::setPos(45, 60);
    const QImage byMouse = draw(grayed, ODS_GRAYED | ODS_SELECTED);
    EXPECT_EQ(countColour(byMouse, byMouse.rect(), sysRgb(MenuSysColor::Highlight)), 0);
    EXPECT_EQ(focusDots(byMouse), 0);
}

TEST_F(MenuClassicDrawTest, ASeparatorIsAnEtchedLineDrawnDirectly) {
    CNewMenuItemData* data = menu.add(MF_SEPARATOR, 0, QString());
    const QImage image = draw(data, 0, false, {0, 4, 200, 3});
    EXPECT_EQ(pixelAt(image, 0, 4), sysRgb(MenuSysColor::Menu));
    EXPECT_EQ(pixelAt(image, 1, 4), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 199, 4), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 100, 5), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixelAt(image, 100, 6), sysRgb(MenuSysColor::Menu));
    // Outside the rectangle nothing changes.
    EXPECT_EQ(pixelAt(image, 100, 3), pixelAt(canvas({220, 30}), 100, 3));
    EXPECT_EQ(pixelAt(image, 100, 7), pixelAt(canvas({220, 30}), 100, 7));
}

class MenuBarDrawTest : public MenuClassicDrawTest {
protected:
    MenuBarDrawTest() {
        menu.object.SetItemOption(0);
        menu.object.setBarItemRect({});
    }
};

TEST_F(MenuBarDrawTest, AHotBarItemIsRaisedAndRecorded) {
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("&File"));
    const QRect item(10, 2, 60, 20);
    // Selected with no popup open: hot.
    const QImage image = draw(data, ODS_SELECTED, true, item);
    EXPECT_EQ(pixelAt(image, 10, 10), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixelAt(image, 30, 2), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixelAt(image, 67, 10), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 30, 21), sysRgb(MenuSysColor::ButtonShadow));
    // The whole item takes the bar colour, the last two columns as well.
    EXPECT_EQ(pixelAt(image, 69, 10), sysRgb(MenuSysColor::MenuBar));
    EXPECT_EQ(countColour(image, item, sysRgb(MenuSysColor::Highlight)), 0);
    // The bar rectangle: right edge 2 in, moved by (1, -1), on the screen.
    const QPoint origin = menu.menu().mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(menu.object.barItemRect(), QRect(11, 1, 58, 20).translated(origin));
    // The text centred, in menu text.
    EXPECT_GT(countColour(image, item, sysRgb(MenuSysColor::MenuText)), 10);
}

TEST_F(MenuBarDrawTest, AnInactiveHotBarItemIsFlatAndGray) {
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("&File"));
    const QImage image = draw(data, ODS_SELECTED | ODS_INACTIVE, true, {10, 2, 60, 20});
    EXPECT_EQ(pixelAt(image, 10, 10), sysRgb(MenuSysColor::MenuBar));
    EXPECT_GT(countColour(image, image.rect(), sysRgb(MenuSysColor::GrayText)), 10);
}

TEST_F(MenuBarDrawTest, AnUnselectedBarItemIsNotRecorded) {
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("&File"));
    draw(data, 0, true, {10, 2, 60, 20});
    EXPECT_TRUE(menu.object.barItemRect().isNull());
    // A popup-flagged menu never records.
    menu.object.SetItemOption(1);
    draw(data, ODS_SELECTED, true, {10, 2, 60, 20});
    EXPECT_TRUE(menu.object.barItemRect().isNull());
}

TEST_F(MenuBarDrawTest, TheFlatBarFillsItsSelectedItemWithTheHighlight) {
    CNewMenuItemData* data = menu.add(MF_STRING, 100, QStringLiteral("&File"));
    const QRect item(10, 2, 60, 20);
    const QImage hot = drawItem(DrawItemFlatBar, menu.object, data, ODS_SELECTED, item, true);
    EXPECT_EQ(countColour(hot, item, sysRgb(MenuSysColor::Highlight)) +
                  countColour(hot, item, sysRgb(MenuSysColor::HighlightText)),
              60 * 20);
    EXPECT_GT(countColour(hot, item, sysRgb(MenuSysColor::HighlightText)), 10);
    const QPoint origin = menu.menu().mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(menu.object.barItemRect(), item.translated(origin));

    const QImage plain = drawItem(DrawItemFlatBar, menu.object, data, 0, item, true);
    EXPECT_EQ(pixelAt(plain, 10, 2), sysRgb(MenuSysColor::MenuBar));
    EXPECT_EQ(pixelAt(plain, 69, 21), sysRgb(MenuSysColor::MenuBar));
    EXPECT_GT(countColour(plain, item, sysRgb(MenuSysColor::MenuText)), 10);

    const QImage grayed = drawItem(DrawItemFlatBar, menu.object, data, ODS_GRAYED, item, true);
    EXPECT_GT(countColour(grayed, item, sysRgb(MenuSysColor::GrayText)), 10);
    EXPECT_EQ(countColour(grayed, item, sysRgb(MenuSysColor::ButtonHighlight)), 0);
}

TEST_F(MenuClassicDrawTest, TheFlatBarsPopupItemsAreClassic) {
    CNewMenuItemData* data = withIcon(100, QStringLiteral("Open\tCtrl+O"));
    for (std::uint32_t state : {0u, ODS_SELECTED, ODS_GRAYED, ODS_CHECKED}) {
        EXPECT_EQ(drawItem(DrawItemFlatBar, menu.object, data, state, kItem, false),
                  draw(data, state));
    }
}

}  // namespace
