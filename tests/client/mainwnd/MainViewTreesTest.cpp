// The main view with its two contact trees in a client that logs in against
// the local messenger server: the trees are the buddy and organisation
// pages, the link's rebuild messages reach them through the frame's
// windows, and presence, nickname and phone changes reach both.
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/mainwnd/CMainView.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "skin/CSkinManager.h"
#include "tests/client/contacts/BuddyTreeLoginTest.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"
#include "tests/client/mainwnd/RecordingWhisperFrame.h"

using namespace platform;

namespace {

constexpr int kWaitMs = 20000;

// The frame's windows as the link asks for them, the trees the view's own.
struct ViewWindows : clienttest::ClientWindows {
    WindowHandle myListTree() override { return myList; }
    WindowHandle groupListTree() override { return groupList; }
    WindowHandle myList, groupList;
};

// The item of the user among the children of `parent`, or 0.
TreeItem childShowing(const CCustomTreeCtrl& tree, TreeItem parent, const QString& userId) {
    for (TreeItem item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        const _tagTreeData* record = tree.GetItemData(item);
        if (record && record->strID == userId)
            return item;
    }
    return 0;
}

class MainViewTreesTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override {
        // The skin and its pictures are read from the program's own folder,
        // before the test moves that folder.
        QString error;
        ASSERT_TRUE(manager.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        view = std::make_unique<CMainView>(host, configPath);
        std::vector<QImage> states;
        for (int i = 0; i < 14; ++i) {
            states.emplace_back(16, 16, QImage::Format_RGB32);
            states.back().fill(QColor::fromHsv(i * 25, 200, 200));
        }
        view->SetStatusImageList(states);
        ASSERT_TRUE(view->InitializeSkin(QStringLiteral("01"), error, &manager, false))
            << error.toStdString();
        view->OnSkinInitialUpdate();
        view->resize(292, 526);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

        SetUpLocalServer();
        if (HasFatalFailure())
            return;
        viewWindows.view = view->handle();
        viewWindows.login = loginRegistration.handle();
        viewWindows.myList = view->MyListTree().handle();
        viewWindows.groupList = view->GroupListTree().handle();
        ClientServices::install(&viewWindows);
    }
    void TearDown() override {
        view.reset();
        TearDownLocalServer();
    }

    // Logs kimmj in; true once the view has completed the login.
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
    // Opens the organisation tree's path down to the department and waits
    // until the user is shown.
    bool showInOrganisation(const QStringList& departments, const QString& userId) {
        CGroupListTreeCtrl& tree = view->GroupListTree();
        for (const QString& department : departments) {
            if (!QTest::qWaitFor([&] { return tree.FindItem(department) != 0; }, kWaitMs))
                return false;
            tree.Expand(tree.FindItem(department), CCustomTreeCtrl::TVE_EXPAND);
        }
        return QTest::qWaitFor([&] { return tree.FindItem(userId) != 0; }, kWaitMs);
    }

    CSkinManager manager;
    RecordingMainViewHost host;
    std::unique_ptr<CMainView> view;
    clienttest::LoginSteps steps;
    WindowRegistration loginRegistration = MessageDispatcher::instance().registerTarget(steps);
    ViewWindows viewWindows;
};

TEST_F(MainViewTreesTest, AfterLoginTheBuddyAndOrganisationPagesShowTheTrees) {
    EXPECT_EQ(view->TabPage(0), &view->MyListTree());
    EXPECT_EQ(view->TabPage(1), &view->GroupListTree());
    ASSERT_TRUE(logIn());

    CMyListTreeCtrl& buddies = view->MyListTree();
    CGroupListTreeCtrl& organisation = view->GroupListTree();
    EXPECT_TRUE(view->TabButton(0).IsSelected());
    EXPECT_TRUE(buddies.isVisible());
    EXPECT_FALSE(organisation.isVisible());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return buddies.GetGroupItem(QStringLiteral("M1")) != 0; }, kWaitMs));
    EXPECT_TRUE(buddies.IsUserInGroup(QStringLiteral("M1"), QStringLiteral("leesy")));
    EXPECT_NE(buddies.GetGroupItem(CMyListTreeCtrl::kOwnDepartmentKey), 0u);
    for (const char* top : {"D100", "D200", "D300"})
        EXPECT_NE(organisation.FindItem(QString::fromLatin1(top)), 0u) << top;

    view->TabButton(1).click();
    EXPECT_TRUE(organisation.isVisible());
    EXPECT_FALSE(buddies.isVisible());
    EXPECT_EQ(organisation.geometry(), view->TabPageRect());
}

TEST_F(MainViewTreesTest, APresenceChangeFromTheServerReachesBothTrees) {
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(showInOrganisation({QStringLiteral("D100"), QStringLiteral("D110")},
                                   QStringLiteral("leesy")));
    CMyListTreeCtrl& buddies = view->MyListTree();
    CGroupListTreeCtrl& organisation = view->GroupListTree();
    const QString leesy = QStringLiteral("leesy");
    const auto buddyImage = [&] {
        const TreeItem item =
            childShowing(buddies, buddies.GetGroupItem(QStringLiteral("M1")), leesy);
        return item ? buddies.GetItemImage(item) : -1;
    };
    const auto organisationImage = [&] {
        const TreeItem item = organisation.FindItem(leesy);
        return item ? organisation.GetItemImage(item) : -1;
    };
    ASSERT_EQ(buddyImage(), 0);
    ASSERT_EQ(organisationImage(), 0);

    ASSERT_TRUE(server->pushPresence(leesy, 3));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return buddyImage() == 3 && organisationImage() == 3; }, kWaitMs))
        << "buddy " << buddyImage() << ", organisation " << organisationImage();

    const QString nickName = QStringLiteral("오늘은 재택");
    ASSERT_TRUE(server->pushNickName(leesy, nickName));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const TreeItem buddy =
                childShowing(buddies, buddies.GetGroupItem(QStringLiteral("M1")), leesy);
            const TreeItem member = organisation.FindItem(leesy);
            return buddy && member && buddies.GetItemData(buddy)->strNickName == nickName &&
                   organisation.GetItemData(member)->strNickName == nickName;
        },
        kWaitMs));

    view->SetUserPhoneState(leesy, 3);
    const TreeItem buddy = childShowing(buddies, buddies.GetGroupItem(QStringLiteral("M1")), leesy);
    ASSERT_NE(buddy, 0u);
    EXPECT_EQ(buddies.GetItemData(buddy)->nPhoneState, 3);
    EXPECT_EQ(organisation.GetItemData(organisation.FindItem(leesy))->nPhoneState, 3);
}

TEST_F(MainViewTreesTest, BothTreesTakeTheSortMethodOnceLoggedIn) {
    view->SetUserSortMethod(1, false);
    EXPECT_EQ(view->MyListTree().GetSortMethod(), 0) << "not before the login";
    EXPECT_EQ(view->GroupListTree().GetSortMethod(), 0);
    ASSERT_TRUE(logIn());
    for (const int method : {1, 0}) {
        view->SetUserSortMethod(method, true);
        EXPECT_EQ(view->MyListTree().GetSortMethod(), method);
        EXPECT_EQ(view->GroupListTree().GetSortMethod(), method);
    }
}

TEST_F(MainViewTreesTest, TheChatCommandStartsAChatWithTheSelectionOfTheTabInFront) {
    RecordingWhisperFrameFactory frames;
    ClientCollaborators collaborators;
    collaborators.whisperFrames = &frames;
    view->SetCollaborators(collaborators);
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(showInOrganisation({QStringLiteral("D100"), QStringLiteral("D110")},
                                   QStringLiteral("kimmj")));
    CMyListTreeCtrl& buddies = view->MyListTree();
    CGroupListTreeCtrl& organisation = view->GroupListTree();
    const TreeItem projectGroup = buddies.GetGroupItem(QStringLiteral("M3"));
    ASSERT_NE(projectGroup, 0u);

    const QString selectOnline = QString::fromUtf8("온라인 사용자를 선택하세요.");
    const struct {
        const char* name;
        int tab;
        std::function<void()> select;
        QString prompt;
        QStringList participants;
    } cases[] = {
        {"a buddy",
         0,
         [&] { buddies.SelectItem(childShowing(buddies, projectGroup, QStringLiteral("kanghn"))); },
         QString(),
         {"kanghn", "kimmj"}},
        {"a buddy group", 0, [&] { buddies.SelectItem(projectGroup); }, selectOnline, {}},
        {"oneself in the organisation",
         1,
         [&] { organisation.SelectItem(organisation.FindItem(QStringLiteral("kimmj"))); },
         QString::fromUtf8("자신과 대화하실 수 없습니다."),
         {}},
        {"the search tab", 2, [] {}, selectOnline, {}},
        {"the favourites tab", 3, [] {}, QString::fromUtf8("대화가 가능한 탭으로 이동합니다."), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompts;
        setPrompt(&prompts);
        frames.made.clear();
        view->CloseAllWhispers();
        view->TabButton(c.tab).click();
        c.select();
        EXPECT_EQ(sendMessage(view->handle(), WM_COMMAND, CMainView::kCommandStartWhisper, 0), 1);
        setPrompt(nullptr);
        if (c.prompt.isEmpty()) {
            EXPECT_TRUE(prompts.requests().isEmpty());
        } else {
            ASSERT_EQ(prompts.requests().size(), 1);
            EXPECT_EQ(prompts.requests()[0].text, c.prompt);
        }
        if (c.participants.isEmpty()) {
            EXPECT_TRUE(frames.made.empty());
        } else {
            ASSERT_EQ(frames.made.size(), 1u);
            EXPECT_EQ(frames.made[0].participants, c.participants);
        }
    }
    EXPECT_TRUE(view->TabButton(0).IsSelected()) << "the favourites tab gives way to the buddies";
    view->CloseAllWhispers();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frames.alive, 0);
}

}  // namespace
