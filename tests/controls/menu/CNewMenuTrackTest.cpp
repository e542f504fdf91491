// A menu opened for real under the offscreen platform: the style hands its
// items to the current theme, keys choose, and the command reaches the
// owner window.

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include "controls/menu/CNewMenuStyle.h"
#include "platform/WindowMessages.h"
#include "tests/controls/menu/MenuTestSupport.h"

namespace {

using menu_test::CountingTheme;
using menu_test::RecordingWindow;

using menu_test::whenPopupShows;

class CNewMenuTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        theme.makeCurrent();
        ASSERT_EQ(menu.CreatePopupMenu(), 1);
        menu.AppendMenu(MF_STRING, 1001, QStringLiteral("&Alpha"));
        menu.AppendMenu(MF_SEPARATOR, 0, QString());
        menu.AppendMenu(MF_STRING, 1002, QStringLiteral("&Another"));
        menu.AppendMenu(MF_STRING | MF_GRAYED, 1003, QStringLiteral("&Grey"));
        menu.AppendMenu(MF_STRING | MF_CHECKED, 1004, QStringLiteral("&Checked"));
    }

    CountingTheme theme;
    CNewMenu menu;
    RecordingWindow owner;
};

TEST_F(CNewMenuTrackTest, ChosenCommandReachesTheOwnerAsWmCommand) {
    ASSERT_TRUE(owner.handle());
    whenPopupShows(*menu.menu(), [](QMenu& popup) {
        QTest::keyClick(&popup, Qt::Key_Down);
        QTest::keyClick(&popup, Qt::Key_Down);
        QTest::keyClick(&popup, Qt::Key_Return);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN, QPoint(40, 40), owner.handle()), 1);
    ASSERT_TRUE(owner.waitForMessage());
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].message, platform::WM_COMMAND);
    EXPECT_EQ(owner.messages[0].wParam, 1002u);
    EXPECT_EQ(owner.messages[0].lParam, 0);
    EXPECT_EQ(menu.ownerWindow(), owner.handle());
}

TEST_F(CNewMenuTrackTest, AMnemonicSharedByTwoItemsRunsTheFirst) {
    whenPopupShows(*menu.menu(), [](QMenu& popup) { QTest::keyClick(&popup, Qt::Key_A); });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, QPoint(40, 40), owner.handle()), 1001);
    QApplication::processEvents();
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(CNewMenuTrackTest, ClosingWithoutAChoiceSendsNothing) {
    whenPopupShows(*menu.menu(), [](QMenu& popup) {
        QTest::keyClick(&popup, Qt::Key_Q);  // no item holds "&q": the menu stays open
        EXPECT_TRUE(popup.isVisible());
        QTest::keyClick(&popup, Qt::Key_Escape);
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN, QPoint(40, 40), owner.handle()), 0);
    QApplication::processEvents();
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(CNewMenuTrackTest, TheStyleHandsItemsToTheThemeWithTheirState) {
    QMenu& popup = *menu.menu();
    popup.popup(QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup, platform::test::kBoundMs));
    popup.setActiveAction(popup.actions().at(2));
    theme.drawn.clear();
    QImage image(popup.size(), QImage::Format_ARGB32);
    popup.render(&image);

    // Every item, separators included, was measured with its own data.
    std::vector<CNewMenuItemData*> measured;
    for (const auto& call : theme.measured) {
        EXPECT_EQ(call.menu, &menu);
        EXPECT_EQ(call.holder, &popup);
        measured.push_back(call.data);
    }
    for (CNewMenuItemData* data : menu.itemData())
        EXPECT_NE(std::find(measured.begin(), measured.end(), data), measured.end());
    EXPECT_GE(popup.actionGeometry(popup.actions().at(0)).width(), CountingTheme::kWidth);
    EXPECT_EQ(popup.actionGeometry(popup.actions().at(0)).height(), CountingTheme::kHeight);

    const auto drawnState = [&](int position) -> std::optional<std::uint32_t> {
        CNewMenuItemData* data = menu.itemData()[position];
        for (const auto& call : theme.drawn)
            if (call.data == data) {
                EXPECT_TRUE(call.hadPainter);
                EXPECT_EQ(call.rect, popup.actionGeometry(popup.actions().at(position)));
                EXPECT_FALSE(call.bar);
                return call.state;
            }
        return std::nullopt;
    };
    ASSERT_EQ(drawnState(0), std::optional<std::uint32_t>(0));
    EXPECT_EQ(drawnState(1), std::optional<std::uint32_t>(0));
    EXPECT_EQ(drawnState(2), std::optional<std::uint32_t>(ODS_SELECTED));
    EXPECT_EQ(drawnState(3), std::optional<std::uint32_t>(ODS_GRAYED));
    EXPECT_EQ(drawnState(4), std::optional<std::uint32_t>(ODS_CHECKED));
    popup.close();
}

// Grayed and disabled are two states of a disabled item; the draws pick the
// grayed text and the disabled picture by them.
TEST_F(CNewMenuTrackTest, GrayedAndDisabledItemsReachTheThemeApart) {
    menu.AppendMenu(MF_STRING | MF_DISABLED, 1005, QStringLiteral("&Disabled"));
    menu.AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED, 1006, QStringLiteral("&Both"));
    QMenu& popup = *menu.menu();
    popup.popup(QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup, platform::test::kBoundMs));
    // Opening the popup synchronises the item data with the actions.
    theme.drawn.clear();
    QImage image(popup.size(), QImage::Format_ARGB32);
    popup.render(&image);
    const auto drawnState = [&](std::uintptr_t command) -> std::optional<std::uint32_t> {
        const CNewMenuItemData* data = menu.FindItemData(command);
        for (const auto& call : theme.drawn)
            if (call.data == data)
                return call.state;
        return std::nullopt;
    };
    EXPECT_EQ(drawnState(1003), std::optional<std::uint32_t>(ODS_GRAYED));
    EXPECT_EQ(drawnState(1005), std::optional<std::uint32_t>(ODS_DISABLED));
    EXPECT_EQ(drawnState(1006), std::optional<std::uint32_t>(ODS_GRAYED | ODS_DISABLED));
    popup.close();
}

TEST_F(CNewMenuTrackTest, MenusWithoutItemDataKeepTheBaseDrawing) {
    CNewMenuStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QMenu plain;
    plain.setStyle(&style);
    plain.addAction(QStringLiteral("Qt의 항목"));
    plain.popup(QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain, platform::test::kBoundMs));
    QImage image(plain.size(), QImage::Format_ARGB32);
    plain.render(&image);
    EXPECT_TRUE(theme.measured.empty());
    EXPECT_TRUE(theme.drawn.empty());
    EXPECT_NE(plain.actionGeometry(plain.actions().at(0)).height(), CountingTheme::kHeight);
    plain.close();
}

TEST_F(CNewMenuTrackTest, ThemeAllMenusMakesTheStyleTheApplicationsAndBack) {
    const QString originalStyle = QApplication::style()->name();
    EXPECT_EQ(CNewMenu::SetThemeAllMenus(1), 1);
    EXPECT_NE(qobject_cast<CNewMenuStyle*>(QApplication::style()), nullptr);
    CNewMenu madeWhileOn;
    ASSERT_EQ(madeWhileOn.CreatePopupMenu(), 1);
    EXPECT_EQ(CNewMenu::SetThemeAllMenus(0), 1);
    EXPECT_EQ(qobject_cast<CNewMenuStyle*>(QApplication::style()), nullptr);
    EXPECT_EQ(CNewMenu::GetThemeAllMenus(), 0);
    // Off, the menu's own popup still draws through the theme.
    EXPECT_NE(qobject_cast<CNewMenuStyle*>(menu.menu()->style()), nullptr);
    EXPECT_NE(qobject_cast<CNewMenuStyle*>(madeWhileOn.menu()->style()), nullptr);

    // Back to the state the other tests start from: on, and Qt's own style.
    CNewMenu::SetThemeAllMenus(1);
    QApplication::setStyle(QStyleFactory::create(originalStyle));
}

TEST_F(CNewMenuTrackTest, DisabledItemsTakeTheHighlightOnlyWithTheOption) {
    QMenu& popup = *menu.menu();
    EXPECT_EQ(popup.style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, &popup), 1);
    CNewMenu::SetHighlightDisabled(0);
    EXPECT_EQ(popup.style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, &popup), 0);
    CNewMenu::SetHighlightDisabled(1);
}

}  // namespace
