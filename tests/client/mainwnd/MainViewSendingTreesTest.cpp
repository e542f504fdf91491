// The main view's note, file and SMS buttons with the contact trees filled
// by a login against the local messenger server: the recipients come from
// the selection of the tab in front, and what is not a person stays out.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/mainwnd/CMainView.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "skin/CSkinManager.h"
#include "tests/client/contacts/BuddyTreeLoginTest.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/RecordingComposeWindow.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"

using namespace platform;
using Kind = ComposeWindow::Kind;

namespace {

constexpr int kWaitMs = 20000;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct ViewWindows : clienttest::ClientWindows {
    WindowHandle myListTree() override { return myList; }
    WindowHandle groupListTree() override { return groupList; }
    WindowHandle myList, groupList;
};

TreeItem childShowing(const CCustomTreeCtrl& tree, TreeItem parent, const QString& userId) {
    for (TreeItem item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        const _tagTreeData* record = tree.GetItemData(item);
        if (record && record->strID == userId)
            return item;
    }
    return 0;
}

class MainViewSendingTreesTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(manager.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        view = std::make_unique<CMainView>(host, configPath);
        std::vector<QImage> states(14, QImage(16, 16, QImage::Format_RGB32));
        view->SetStatusImageList(states);
        ASSERT_TRUE(view->InitializeSkin(QStringLiteral("01"), error, &manager, false))
            << error.toStdString();
        view->OnSkinInitialUpdate();
        view->resize(292, 526);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ClientCollaborators collaborators;
        collaborators.composeWindows = &windows;
        view->SetCollaborators(collaborators);

        SetUpLocalServer();
        if (HasFatalFailure())
            return;
        viewWindows.view = view->handle();
        viewWindows.login = loginRegistration.handle();
        viewWindows.myList = view->MyListTree().handle();
        viewWindows.groupList = view->GroupListTree().handle();
        ClientServices::install(&viewWindows);
        setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
    }
    void TearDown() override {
        setPrompt(nullptr);
        view.reset();
        TearDownLocalServer();
    }

    bool logIn() {
        CServerInfo_::SetServerAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetServerPort(server->port());
        CMyInfo_::SetUserId(QStringLiteral("kimmj"));
        CMyInfo_::SetPassword(QStringLiteral("1234"));
        if (!agent.Start())
            return false;
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kConnecting);
        if (!agent.ConnectClientSocket())
            return false;
        return QTest::qWaitFor([&] { return host.idleTimerStarts > 0; }, kWaitMs);
    }
    bool showInOrganisation(const QStringList& departments, const QString& userId) {
        CGroupListTreeCtrl& tree = view->GroupListTree();
        for (const QString& department : departments) {
            if (!QTest::qWaitFor([&] { return tree.FindItem(department) != 0; }, kWaitMs))
                return false;
            tree.Expand(tree.FindItem(department), CCustomTreeCtrl::TVE_EXPAND);
        }
        return QTest::qWaitFor([&] { return tree.FindItem(userId) != 0; }, kWaitMs);
    }
    void resetPrompts() { promptMark = prompts.requests().size(); }
    QList<PromptRequest> asked() const { return prompts.requests().mid(promptMark); }

    CSkinManager manager;
    RecordingMainViewHost host;
    RecordingComposeWindowFactory windows;
    std::unique_ptr<CMainView> view;
    clienttest::LoginSteps steps;
    WindowRegistration loginRegistration = MessageDispatcher::instance().registerTarget(steps);
    ViewWindows viewWindows;
    ScriptedPrompt prompts;
    qsizetype promptMark = 0;
};

TEST_F(MainViewSendingTreesTest, TheButtonsSendToTheSelectionOfTheTabInFront) {
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(showInOrganisation({QStringLiteral("D100"), QStringLiteral("D110")},
                                   QStringLiteral("leesy")));
    CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USE_SMS:Y"));
    CMyListTreeCtrl& buddies = view->MyListTree();
    CGroupListTreeCtrl& organisation = view->GroupListTree();
    const TreeItem colleagues = buddies.GetGroupItem(QStringLiteral("M1"));
    ASSERT_NE(colleagues, 0u);
    const QString leesy = QStringLiteral("leesy");
    ASSERT_EQ(CDBEmulator::Instance().GetUserState(leesy), 0) << "an offline user is sent to";
    const QString noUser = text("사용자가 선택되지 않았습니다. 사용자를 선택하여 주세요.");

    const auto selectBuddy = [&] { buddies.SelectItem(childShowing(buddies, colleagues, leesy)); };
    const auto selectMember = [&] { organisation.SelectItem(organisation.FindItem(leesy)); };
    const auto selectDepartment = [&] {
        organisation.SelectItem(organisation.FindItem(QStringLiteral("D110")));
    };
    const auto selectSelf = [&] {
        organisation.SelectItem(organisation.FindItem(QStringLiteral("kimmj")));
    };
    const struct {
        const char* name;
        int tab;
        std::function<void()> select;
        std::uintptr_t button;
        QString prompt;
        PromptIcon icon;
        std::optional<Kind> opened;
        QStringList recipients;
        std::optional<QStringList> sms;
    } cases[] = {
        {"note to a buddy",
         0,
         selectBuddy,
         CMainView::kCommandSendMessage,
         {},
         PromptIcon::None,
         Kind::Note,
         {leesy},
         {}},
        {"file to a buddy",
         0,
         selectBuddy,
         CMainView::kCommandSendFile,
         {},
         PromptIcon::None,
         Kind::File,
         {leesy},
         {}},
        {"SMS to a buddy",
         0,
         selectBuddy,
         CMainView::kCommandSendSms,
         {},
         PromptIcon::None,
         {},
         {},
         QStringList{leesy}},
        {"note to a member",
         1,
         selectMember,
         CMainView::kCommandSendMessage,
         {},
         PromptIcon::None,
         Kind::Note,
         {leesy},
         {}},
        {"file to a member",
         1,
         selectMember,
         CMainView::kCommandSendFile,
         {},
         PromptIcon::None,
         Kind::File,
         {leesy},
         {}},
        {"note to a department",
         1,
         selectDepartment,
         CMainView::kCommandSendMessage,
         noUser,
         PromptIcon::Information,
         {},
         {},
         {}},
        {"file to a department",
         1,
         selectDepartment,
         CMainView::kCommandSendFile,
         noUser,
         PromptIcon::Warning,
         {},
         {},
         {}},
        {"SMS to a department",
         1,
         selectDepartment,
         CMainView::kCommandSendSms,
         {},
         PromptIcon::None,
         {},
         {},
         QStringList{QString()}},
        {"note to oneself",
         1,
         selectSelf,
         CMainView::kCommandSendMessage,
         text("자신에게는 쪽지를 보낼 수 없습니다."),
         PromptIcon::Warning,
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->TabButton(c.tab).click();
        c.select();
        resetPrompts();
        windows.made.clear();
        host.smsRequests.clear();
        EXPECT_EQ(sendMessage(view->handle(), WM_COMMAND, c.button, 0), 1);
        if (c.prompt.isEmpty()) {
            EXPECT_TRUE(asked().isEmpty());
        } else {
            ASSERT_EQ(asked().size(), 1);
            EXPECT_EQ(asked()[0].text, c.prompt);
            EXPECT_EQ(asked()[0].icon, c.icon);
        }
        if (c.opened) {
            ASSERT_EQ(windows.made.size(), 1u);
            EXPECT_EQ(windows.made[0].kind, *c.opened);
            EXPECT_EQ(windows.made[0].recipients, c.recipients);
            windows.made[0].window->Close();
        } else {
            EXPECT_TRUE(windows.made.empty());
        }
        ASSERT_EQ(host.smsRequests.size(), c.sms ? 1u : 0u);
        if (c.sms) {
            EXPECT_EQ(host.smsRequests[0].type, 1);
            EXPECT_EQ(host.smsRequests[0].userIds, *c.sms);
        }
    }
}

TEST_F(MainViewSendingTreesTest, ASelectionWithoutPeopleOpensEmptyWindows) {
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(showInOrganisation({QStringLiteral("D100"), QStringLiteral("D110")},
                                   QStringLiteral("leesy")));
    CMyListTreeCtrl& buddies = view->MyListTree();
    CGroupListTreeCtrl& organisation = view->GroupListTree();
    const struct {
        const char* name;
        int tab;
        std::function<void()> select;
    } cases[] = {
        {"a department", 1,
         [&] { organisation.SelectItem(organisation.FindItem(QStringLiteral("D110"))); }},
        {"a buddy group", 0,
         [&] { buddies.SelectItem(buddies.GetGroupItem(QStringLiteral("M1"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->TabButton(c.tab).click();
        c.select();
        resetPrompts();
        windows.made.clear();
        view->SendMessageToSelection();
        ComposeWindow* file = view->SendFileToSelection();
        EXPECT_TRUE(asked().isEmpty());
        ASSERT_EQ(windows.made.size(), 2u);
        EXPECT_EQ(windows.made[0].kind, Kind::Note);
        EXPECT_TRUE(windows.made[0].recipients.isEmpty());
        EXPECT_EQ(windows.made[1].kind, Kind::File);
        EXPECT_TRUE(windows.made[1].recipients.isEmpty());
        EXPECT_EQ(file, windows.made[1].window.data());
        windows.made[0].window->Close();
        windows.made[1].window->Close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows.alive, 0);
}

}  // namespace
