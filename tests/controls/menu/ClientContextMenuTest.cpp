// A context menu built the way the client builds its presence menu, under
// each of the ten themes the family registers: it opens, a command chosen by
// its menu character reaches the calling window, and the popups show the
// theme's border, the selection and the status icons.

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/menu/CNewMenu.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuThemeStartup.h"
#include "platform/WindowMessages.h"
#include "tests/controls/menu/MenuTestSupport.h"
#include "tests/controls/menu/MenuTestValues.h"

namespace {

using menu_test::kFolderCommand;
using menu_test::kPresenceMenu;
using menu_test::RecordingWindow;
using menu_test::whenPopupShows;

constexpr std::uintptr_t kStatusCommands[] = {32838, 32839, 32842, 32841, 32840, 32843};
constexpr std::uintptr_t kReceivedFilesFolder = 33041;

QImage statusBitmap() {
    QImage bitmap(16, 15, QImage::Format_RGB32);
    bitmap.fill(QColor(0, 255, 0));
    return bitmap;
}

QRgb rgbOf(SkinColorRef color) {
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Green, or the darker green that unselected XP items show.
bool isStatusGreen(QRgb pixel) {
    return qRed(pixel) < 40 && qBlue(pixel) < 40 && qGreen(pixel) > 150;
}

class ClientContextMenuTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { MenuDefinitions::Register(menu_test::presenceMenu()); }
    void TearDown() override { MenuDefinitions::Unregister(kPresenceMenu); }

    // The client's sequence; answers the popup it tracks.
    CNewMenu* buildPresenceMenu() {
        root_.SetItemOption(1);
        CNewMenu::SetGlobalOption(1);
        CNewMenu::SetMenuTheme(GetParam());
        if (root_.LoadMenu(kPresenceMenu) != 1)
            return nullptr;
        CNewMenu* state = root_.GetSubMenu(0);
        if (state == nullptr)
            return nullptr;
        for (std::uintptr_t command : kStatusCommands) {
            const CNewMenuItemData* data = state->FindItemData(command);
            EXPECT_NE(data, nullptr) << command;
            if (data) {
                EXPECT_EQ(state->ModifyItemWithBitmap(data->text, command, statusBitmap()), 1);
            }
        }
        for (std::uintptr_t command : {32978u, 32979u, 32980u})
            EXPECT_EQ(state->DeleteMenu(int(command), MF_BYCOMMAND), 1) << command;
        EXPECT_EQ(state->AppendMenu(MF_SEPARATOR, 0, QString()), 1);
        EXPECT_EQ(state->AppendMenu(MF_STRING, 33001, QStringLiteral("내 대화명 설정...")), 1);
        EXPECT_EQ(state->AppendMenu(MF_STRING, 33011, QStringLiteral("공개 사진 바꾸기...")), 1);
        EXPECT_EQ(state->InsertMenu(int(kFolderCommand), MF_BYCOMMAND, kReceivedFilesFolder,
                                    QStringLiteral("대화중 받은 파일 폴더 열기(&R)"), -1),
                  1);
        EXPECT_EQ(
            state->InsertMenu(int(kFolderCommand), MF_BYCOMMAND | MF_SEPARATOR, 0, QString(), -1),
            1);
        return state;
    }

    static bool showAt(QMenu& popup, QPoint at) {
        popup.popup(at);
        return QTest::qWaitForWindowExposed(&popup, platform::test::kBoundMs);
    }

    MenuSystemValuesScope values_{knownMenuValues()};
    MenuThemeStartup family_;
    CNewMenu root_;
    RecordingWindow owner_;
};

TEST_P(ClientContextMenuTest, ACommandChosenByItsMenuCharacterReachesTheCallingWindow) {
    CNewMenu* state = buildPresenceMenu();
    ASSERT_NE(state, nullptr);
    whenPopupShows(*state->menu(), [](QMenu& popup) { QTest::keyClick(&popup, Qt::Key_R); });
    EXPECT_EQ(state->TrackPopupMenu(TPM_LEFTALIGN, QPoint(40, 40), owner_.handle()), 1);
    ASSERT_TRUE(owner_.waitForMessage());
    ASSERT_EQ(owner_.messages.size(), 1u);
    EXPECT_EQ(owner_.messages[0].message, platform::WM_COMMAND);
    EXPECT_EQ(owner_.messages[0].wParam, kReceivedFilesFolder);
}

TEST_P(ClientContextMenuTest, TheStatusPopupShowsTheThemesBorderSelectionAndIcons) {
    CNewMenu* state = buildPresenceMenu();
    ASSERT_NE(state, nullptr);
    CNewMenu* status = state->GetSubMenu(0);
    ASSERT_NE(status, nullptr);
    QMenu& popup = *status->menu();
    ASSERT_TRUE(showAt(popup, QPoint(300, 200)));
    const QList<QAction*> items = popup.actions();
    ASSERT_EQ(items.size(), 6);
    const QImage unselected = popup.grab().toImage().convertToFormat(QImage::Format_RGB32);
    popup.setActiveAction(items.at(1));
    QApplication::processEvents();
    const QImage image = popup.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // Every status item shows its icon in the icon column.
    for (QAction* item : items) {
        const QRect row = popup.actionGeometry(item);
        int green = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + 28; ++x)
                green += isStatusGreen(image.pixel(x, y)) ? 1 : 0;
        EXPECT_GE(green, 150) << item->text().toStdString();
        const QRect inside = popup.contentsRect();
        EXPECT_TRUE(inside.contains(row)) << item->text().toStdString();
    }

    // The selected item looks different from itself unselected, beside the
    // icon column; the others do not change.
    const QRect selected = popup.actionGeometry(items.at(1));
    const QPoint besideIcon(selected.left() + 40, selected.top() + 2);
    EXPECT_NE(image.pixel(besideIcon), unselected.pixel(besideIcon));
    const QRect other = popup.actionGeometry(items.at(4));
    const QPoint otherPoint(other.left() + 40, other.top() + 2);
    EXPECT_EQ(image.pixel(otherPoint), unselected.pixel(otherPoint));

    // Themes with an even id draw their own one-pixel border (the system's
    // shadow is on): the highlight colour, the XP themes their dark frame.
    const int theme = GetParam();
    if (theme % 2 == 0) {
        const bool xp = theme == 2 || theme == 8;
        const SkinColorRef border = xp ? DarkenColor(128, GetMenuBackColor(status))
                                       : menuSystemValues().color(MenuSysColor::Highlight);
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom),
                                    QPoint(right, bottom), QPoint(right / 2, 0)})
            EXPECT_EQ(image.pixel(corner), rgbOf(border)) << corner.x() << "," << corner.y();
    }
    popup.hide();
}

INSTANTIATE_TEST_SUITE_P(EveryTheme, ClientContextMenuTest, ::testing::Range(0, 10));

}  // namespace
