// Buttons of the whole main frame clicked as a user clicks them, logged in
// against the local server: the frame's own title-bar menu button, and the
// main view's online-only button with the choice kept for the next login.

#include <functional>
#include <string>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/contacts/CMyListTreeCtrl.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "controls/menu/CNewMenuItemData.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "skin/CSkinBitmapButton.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/controls/menu/OpenedMenu.h"

namespace {

constexpr int kWaitMs = 20000;
const QString kUser = QStringLiteral("kimmj");

// The texts of the top-level items of the menu that `click` opens; empty
// when none opens.
QStringList menuOpenedBy(const std::function<void()>& click) {
    QStringList items;
    menutest::WhenAMenuOpens(
        click,
        [&items](QMenu& menu) {
            items = menutest::ItemTexts(menu);
            menu.close();
        },
        kWaitMs);
    return items;
}

class MainFrameButtonsTest : public clienttest::ShownMainFrameTest {
protected:
    int state() const { return CQuarrowMessengerApp::Instance().GetLoginState(); }

    void logIn() { ASSERT_NO_FATAL_FAILURE(logInThroughPage(kUser)); }
    void logOut() {
        const int session = server->sessionOfUser(kUser);
        platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND,
                              client_command::Logout, 0);
        ASSERT_EQ(state(), CQuarrowMessengerApp::kLoggedOut);
        ASSERT_TRUE(server->waitForClosed(session, kWaitMs));
    }

    CMyListTreeCtrl& buddies() { return *frame->GetMyListTree(); }

    // The ids the buddy group with the key shows, sorted and joined by ",".
    std::string shownInGroup(const char* key) {
        QStringList ids;
        CMyListTreeCtrl& tree = buddies();
        const TreeItem group = tree.GetGroupItem(QString::fromLatin1(key));
        for (TreeItem item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item))
            if (const _tagTreeData* record = tree.GetItemData(item))
                ids << record->strID;
        ids.sort();
        return ids.join(u',').toStdString();
    }
    bool waitForGroup(const char* key) {
        return QTest::qWaitFor(
            [&] { return buddies().GetGroupItem(QString::fromLatin1(key)) != 0; }, kWaitMs);
    }

    // The online-only choice as the next login reads it.
    static bool storedFilter() {
        CUserConfigurationAgent reader;
        reader.Load(kUser);
        return reader.GetListFilter();
    }
};

TEST_F(MainFrameButtonsTest, TheTitleBarMenuButtonOfTheLoggedInFrameOpensTheSystemMenu) {
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    CSkinBitmapButton* menuButton = nullptr;
    for (CSkinBitmapButton* button :
         frame->findChildren<CSkinBitmapButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->GetControlId() == int(CMainFrame::kSystemMenuButtonId))
            menuButton = button;
    ASSERT_NE(menuButton, nullptr);
    ASSERT_TRUE(menuButton->isVisible());

    const QStringList items = menuOpenedBy([&] { QTest::mouseClick(menuButton, Qt::LeftButton); });

    EXPECT_TRUE(items.contains(QStringLiteral("로그 아웃(&O)"))) << items.join(u'|').toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("내 상태 변경(&S)")));
    EXPECT_TRUE(items.contains(QStringLiteral("종료(&Q)")));
}

TEST_F(MainFrameButtonsTest, TheUserFilterButtonHidesOfflineBuddiesAndTheNextLoginKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(waitForGroup("M1"));
    CSkinSelectBitmapButton& filter = frame->GetMainView()->UserFilterButton();
    ASSERT_TRUE(filter.isVisible());
    // leesy is offline, choiyj in a meeting and limsa away.
    const std::string everyone = "choiyj,leesy,limsa";
    const std::string online = "choiyj,limsa";
    ASSERT_EQ(shownInGroup("M1"), everyone);
    ASSERT_FALSE(filter.IsSelected());

    QTest::mouseClick(&filter, Qt::LeftButton);
    EXPECT_EQ(buddies().GetGroupFilter(), 1);
    EXPECT_EQ(shownInGroup("M1"), online);
    EXPECT_TRUE(filter.IsSelected());
    EXPECT_TRUE(storedFilter());

    ASSERT_NO_FATAL_FAILURE(logOut());
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(waitForGroup("M1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buddies().GetGroupFilter() == 1; }, kWaitMs));
    EXPECT_EQ(shownInGroup("M1"), online) << "the next login reads the choice back";
    EXPECT_TRUE(filter.IsSelected());

    QTest::mouseClick(&filter, Qt::LeftButton);
    EXPECT_EQ(buddies().GetGroupFilter(), 0);
    ASSERT_TRUE(waitForGroup("M1"));
    EXPECT_EQ(shownInGroup("M1"), everyone);
    EXPECT_FALSE(filter.IsSelected());
    EXPECT_FALSE(storedFilter());
}

}  // namespace
