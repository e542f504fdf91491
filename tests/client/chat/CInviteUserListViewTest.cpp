// The participant list: its columns, finding rows and the participant menu
// as the settings and the application shape it.
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/chat/CInviteUserListView.h"
#include "client/chat/ChatConstants.h"
#include "core/CEnviromentInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/DroppedUsers.h"
#include "tests/client/chat/ChatTestSupport.h"

namespace {

struct MenuRow {
    QString text;
    int command = 0;
    bool enabled = true;
    bool checked = false;
    bool separator = false;
    bool operator==(const MenuRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MenuRow& row) {
    return out << (row.separator ? std::string("----") : row.text.toStdString()) << " "
               << row.command << (row.enabled ? "" : " disabled")
               << (row.checked ? " checked" : "");
}

std::vector<MenuRow> rowsOf(const QMenu& menu) {
    std::vector<MenuRow> rows;
    for (const QAction* action : menu.actions()) {
        rows.push_back({action->text(), action->data().toInt(), action->isEnabled(),
                        action->isChecked(), action->isSeparator()});
    }
    return rows;
}

MenuRow separator() {
    return {QString(), 0, true, false, true};
}

class CInviteUserListViewTest : public ::testing::Test {
protected:
    CInviteUserListViewTest() {
        EXPECT_TRUE(folder.isValid());
        configPath = folder.filePath("Messenger.Config");
        CEnviromentInfo_::SetConfigFilePath(configPath);
        WriteSettings("");
        savedMethod = CQuarrowMessengerApp::Instance().GetWhisperInviteUserPresentationMethod();
    }
    ~CInviteUserListViewTest() override {
        CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(savedMethod, false);
        CEnviromentInfo_::SetConfigFilePath({});
    }

    void WriteSettings(const QByteArray& hideUserInfo) {
        QFile file(configPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[MessengerAppInfo]\r\nSKIN_NAME=01\r\n");
        if (!hideUserInfo.isNull())
            file.write("HIDE_USER_INFO=" + hideUserInfo + "\r\n");
    }

    QTemporaryDir folder;
    QString configPath;
    int savedMethod = 0;
    CInviteUserListView list;
};

TEST_F(CInviteUserListViewTest, TwoColumnsTheIdOneHidden) {
    ASSERT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.headerItem()->text(0), "사용자");
    EXPECT_EQ(list.headerItem()->text(1), "ID");
    EXPECT_EQ(list.header()->sectionSize(0), chat::kParticipantColumnWidth);
    EXPECT_EQ(list.header()->sectionSize(1), 0);
}

TEST_F(CInviteUserListViewTest, FindsRowsByExactLabelAndById) {
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"김철수 (개발팀)", "kim"}));
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"이영희", "lee"}));
    EXPECT_TRUE(list.HasItem("이영희"));
    EXPECT_TRUE(list.HasItem("김철수 (개발팀)"));
    EXPECT_FALSE(list.HasItem("김철수"));
    EXPECT_FALSE(list.HasItem("kim"));
    EXPECT_TRUE(list.HasUser("kim"));
    EXPECT_FALSE(list.HasUser("이영희"));
}

TEST_F(CInviteUserListViewTest, MenuWithSelectionAndPictureItem) {
    CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(2, false);
    const std::unique_ptr<QMenu> menu = list.CreateContextMenu(true, true);
    const std::vector<MenuRow> expected = {
        {"사용자 추가(&A)", chat::kAddUserCommand},
        {"사용자 정보 보기(&U)", chat::kUserInfoCommand},
        separator(),
        {"대화창 사용자 보기 방식(&V)", 0},
        separator(),
        {"공개 사진 바꾸기(&C)...", chat::kChangeMyPictureCommand},
    };
    EXPECT_EQ(rowsOf(*menu), expected);

    const QMenu* methods = menu->actions()[3]->menu();
    ASSERT_NE(methods, nullptr);
    const char* const texts[] = {"사용자명",
                                 "사용자명 부서명",
                                 "사용자명 (대화명)",
                                 "사용자명 부서명 (대화명)",
                                 "대화명 (사용자명)",
                                 "대화명 (사용자명 부서명)",
                                 "대화명"};
    std::vector<MenuRow> methodRows;
    for (int method = 0; method < 7; ++method) {
        methodRows.push_back({QString::fromUtf8(texts[method]),
                              chat::kFirstPresentationCommand + method, true, method == 2});
    }
    EXPECT_EQ(rowsOf(*methods), methodRows);
}

TEST_F(CInviteUserListViewTest, WithoutSelectionUserInfoIsGreyed) {
    CQuarrowMessengerApp::Instance().SetWhisperInviteUserPresentationMethod(6, false);
    const std::unique_ptr<QMenu> menu = list.CreateContextMenu(false, false);
    const std::vector<MenuRow> rows = rowsOf(*menu);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (MenuRow{"사용자 정보 보기(&U)", chat::kUserInfoCommand, false}));
    const QList<QAction*> methods = menu->actions()[3]->menu()->actions();
    ASSERT_EQ(methods.size(), 7);
    for (int method = 0; method < 7; ++method)
        EXPECT_EQ(methods[method]->isChecked(), method == 6);
}

TEST_F(CInviteUserListViewTest, HideUserInfoRemovesTheItemEvenWithASelection) {
    struct Case {
        QByteArray value;
        bool shown;
    } const cases[] = {{"1", false}, {"0", true}, {"", true}, {QByteArray(), true}, {"11", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.isNull() ? "missing" : c.value.constData());
        WriteSettings(c.value);
        const std::unique_ptr<QMenu> menu = list.CreateContextMenu(true, false);
        bool hasUserInfo = false;
        for (const QAction* action : menu->actions())
            hasUserInfo |= action->data().toInt() == chat::kUserInfoCommand;
        EXPECT_EQ(hasUserInfo, c.shown);
        EXPECT_EQ(menu->actions().front()->data().toInt(), chat::kAddUserCommand);
    }
}

class CInviteUserListViewInChatTest : public chattest::ChatServerTest {};

TEST_F(CInviteUserListViewInChatTest, DroppedUsersGoToTheChatViewAndNeverRoundAgain) {
    ASSERT_TRUE(LogIn());
    CWhisperView* view = ViewOf(OpenChat({chattest::kPeerId}));
    ASSERT_NE(view, nullptr);
    CInviteUserListView* participants = view->GetParticipantList();
    _tagTreeData user;
    user.strID = chattest::kOnlinePeerId;
    const DroppedUsers users{user, user};
    // The view may hand the message back to its list; that ends there.
    EXPECT_EQ(participants->OnDropUsers(droppedUsersParam(users), kDroppedUsersList), 0);
    EXPECT_EQ(participants->OnDropUsers(reinterpret_cast<std::uintptr_t>(&user), 0), 0);
    EXPECT_EQ(participants->OnDropUsers(0, kDroppedUsersList), 0);
}

}  // namespace
