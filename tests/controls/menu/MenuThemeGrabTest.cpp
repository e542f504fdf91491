// Popups of the classic themes (0, 1, 4, 5) opened under the offscreen
// platform and grabbed: the selection, the icons and the check mark stand
// where the draw puts them in each item's rectangle.

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include "controls/menu/MenuThemeStartup.h"
#include "tests/controls/menu/MenuThemeTestSupport.h"
#include "tests/platform/TestThreads.h"

namespace {

using menu_theme_test::countColour;
using menu_theme_test::pixelAt;
using menu_theme_test::solidPicture;
using menu_theme_test::sysRgb;
using menu_theme_test::ThemeMenu;
using menu_theme_test::themeTestValues;

constexpr QRgb kOpenIcon = 0xFFE01010u;
constexpr QRgb kSaveIcon = 0xFF1010E0u;

enum Command : std::uintptr_t {
    kOpen = 100,
    kSave = 101,
    kStatusBar = 102,
    kUnavailable = 103,
    kProperties = 104,
};

struct ItemRow {
    std::uint32_t flags;
    std::uintptr_t command;
    const char16_t* text;
    QRgb icon;  // 0: no icon
};

const ItemRow kItems[] = {
    {MF_STRING, kOpen, u"열기(&O)\tCtrl+O", kOpenIcon},
    {MF_STRING, kSave, u"저장(&S)", kSaveIcon},
    {MF_SEPARATOR, 0, u"", 0},
    {MF_CHECKED, kStatusBar, u"상태 표시줄", 0},
    {MF_GRAYED, kUnavailable, u"사용할 수 없음", 0},
    {MF_STRING, kProperties, u"속성", 0},
};

class MenuThemeGrabTest : public ::testing::TestWithParam<int> {
protected:
    MenuThemeGrabTest() : values_(themeTestValues()) {}

    void SetUp() override {
        EXPECT_EQ(CNewMenu::SetMenuTheme(GetParam()), MenuThemeStartup::kStartTheme);
        for (const ItemRow& row : kItems) {
            const QString text = QString::fromUtf16(row.text);
            if (row.icon)
                menu.addWithImage(row.flags, row.command, text, solidPicture({16, 15}, row.icon));
            else
                menu.add(row.flags, row.command, text);
        }
        ASSERT_EQ(menu.object.SetTitleItem(QStringLiteral("Tessaly"), 0), 1);
        menu.menu().setDefaultAction(action(kProperties));
    }
    void TearDown() override { menu.menu().hide(); }

    QAction* action(std::uintptr_t command) const {
        const CNewMenuItemData* data = menu.object.FindItemData(command);
        return data ? data->action() : nullptr;
    }
    QRect itemRect(std::uintptr_t command) const {
        return menu.menu().actionGeometry(action(command));
    }

    // Opens the popup, selects the save item and grabs what it shows.
    QImage openAndGrab() {
        QMenu& popup = menu.menu();
        // The cursor away from the popup, so no hover moves the selection.
        QCursor::setPos(0, 0);
        popup.popup(QPoint(300, 200));
        const QDeadlineTimer deadline(platform::test::kBoundMs);
        while (!popup.isVisible() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(popup.isVisible());
        popup.setActiveAction(action(kSave));
        QApplication::processEvents();
        return popup.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    MenuSystemValuesScope values_;
    MenuThemeStartup family_;
    ThemeMenu menu;
};

TEST_P(MenuThemeGrabTest, TheItemsAreMeasuredByTheTheme) {
    // Every item with text is at least one menu row high; the separator 3.
    for (std::uintptr_t command : {kOpen, kSave, kStatusBar, kUnavailable, kProperties})
        EXPECT_GE(itemRect(command).height(), 19) << command;
    const QAction* separator = menu.menu().actions().at(3);
    ASSERT_TRUE(separator->isSeparator());
    EXPECT_EQ(menu.menu().actionGeometry(const_cast<QAction*>(separator)).height(), 3);
}

TEST_P(MenuThemeGrabTest, EveryItemShowsWholeInsideTheFrame) {
    openAndGrab();
    const QMenu& popup = menu.menu();
    const QRect client = popup.contentsRect();
    for (QAction* item : popup.actions())
        EXPECT_TRUE(client.contains(popup.actionGeometry(item)))
            << item->text().toStdString() << " at " << popup.actionGeometry(item).right();
}

TEST_P(MenuThemeGrabTest, TheSelectionAndIconsStandWhereTheDrawPutsThem) {
    const QImage image = openAndGrab();
    ASSERT_FALSE(image.isNull());
    const QRgb highlight = sysRgb(MenuSysColor::Highlight);

    // The selected save item: highlighted from icon width + 6 on, its icon
    // raised in the column beside the highlight.
    const QRect save = itemRect(kSave);
    const int selectionLeft = save.left() + 16 + 6;
    EXPECT_EQ(pixelAt(image, selectionLeft, save.center().y()), highlight);
    EXPECT_EQ(pixelAt(image, selectionLeft + 120, save.center().y()), highlight);
    EXPECT_EQ(countColour(image, {save.left(), save.top(), 22, save.height()}, highlight), 0);
    const QPoint saveIcon(save.left() + 3, save.top() + (save.height() - 15) / 2);
    EXPECT_EQ(countColour(image, QRect(saveIcon, QSize(16, 15)), kSaveIcon), 16 * 15);
    EXPECT_EQ(pixelAt(image, saveIcon.x() - 2, saveIcon.y() + 5),
              sysRgb(MenuSysColor::ButtonHighlight));

    // The open item: its icon in the column, no highlight, its accelerator
    // in menu text before the last icon width.
    const QRect open = itemRect(kOpen);
    const QPoint openIcon(open.left() + 3, open.top() + (open.height() - 15) / 2);
    EXPECT_EQ(countColour(image, QRect(openIcon, QSize(16, 15)), kOpenIcon), 16 * 15);
    EXPECT_EQ(countColour(image, open, highlight), 0);
    const QRgb text = sysRgb(MenuSysColor::MenuText);
    EXPECT_GT(countColour(image, {open.right() - 16 - 40, open.top(), 40, open.height()}, text), 5);

    // The checked item: the check glyph in its icon column.
    const QRect status = itemRect(kStatusBar);
    EXPECT_GT(countColour(image, {status.left() + 1, status.top(), 20, status.height()}, text), 5);

    // The grayed item: embossed, no menu text.
    const QRect unavailable = itemRect(kUnavailable);
    EXPECT_GT(countColour(image, unavailable, sysRgb(MenuSysColor::GrayText)), 5);
    EXPECT_EQ(countColour(image, unavailable, text), 0);

    // The title item at the top in the caption colour.
    const QRect title = menu.menu().actionGeometry(menu.menu().actions().at(0));
    EXPECT_EQ(pixelAt(image, title.left() + 1, title.center().y()),
              sysRgb(MenuSysColor::ActiveCaption));
}

TEST_P(MenuThemeGrabTest, MovingTheSelectionRepaintsBothItems) {
    openAndGrab();
    menu.menu().setActiveAction(action(kOpen));
    QApplication::processEvents();
    const QImage image = menu.menu().grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb highlight = sysRgb(MenuSysColor::Highlight);
    EXPECT_EQ(countColour(image, itemRect(kSave), highlight), 0);
    const QRect open = itemRect(kOpen);
    EXPECT_EQ(pixelAt(image, open.left() + 22, open.center().y()), highlight);
}

INSTANTIATE_TEST_SUITE_P(ClassicThemes, MenuThemeGrabTest, ::testing::Values(0, 1, 4, 5));

}  // namespace
