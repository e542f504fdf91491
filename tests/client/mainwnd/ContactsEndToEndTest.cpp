// The client as the program makes it (the main frame with its view and both
// contact trees) logged in as kimmj against the local messenger server,
// while colleagues log in beside it with sessions of their own: what their
// sessions do reaches the trees and the chats only through the server, as
// on a real network.
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/ClientMenus.h"
#include "controls/menu/MenuDefinitions.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "core/TextCipher.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/NoticeDoubles.h"
#include "tests/client/mainwnd/RecordingWhisperFrame.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/servers/messenger/tests/RawClient.h"

using namespace platform;
using messengerserver::test::RawClient;

namespace {

constexpr int kWaitMs = 20000;
const QString kUser = QStringLiteral("kimmj");

// A colleague's own session, logged in with the raw protocol: the password
// of the sample, the whole download read through its end words.
bool logInColleague(RawClient& colleague, quint16 port, const QByteArray& id) {
    return !messengerserver::test::logInThroughDownload(colleague, port, id + "\t1234", "10.0.0.9")
                .isEmpty();
}

QByteArray enciphered(const QString& text) {
    QString cipher;
    EXPECT_TRUE(SeedEncryptString(text, cipher));
    return cipher.toLatin1();
}

// The item showing the user among the direct children of `parent`; 0 if none.
TreeItem childShowing(const CCustomTreeCtrl& tree, TreeItem parent, const QString& id) {
    for (TreeItem item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        const _tagTreeData* record = tree.GetItemData(item);
        if (record && record->strID == id)
            return item;
    }
    return 0;
}

class ContactsEndToEndTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        CEnviromentInfo_::SetConfigFilePath(configPath);
        ClientCollaborators parts;
        parts.popups = &popups;
        parts.whisperFrames = &frames;
        ASSERT_NO_FATAL_FAILURE(makeFrame(nullptr, &parts));
    }
    void TearDown() override {
        // Chats still open close as the user would close them, while their
        // view and factory exist.
        for (const RecordingWhisperFrameFactory::Made& made : frames.made) {
            if (made.frame)
                made.frame->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frames.alive, 0);
        delete frame.data();
        CEnviromentInfo_::SetConfigFilePath(QString());
        TearDownMainFrameServer();
    }

    int state() const { return CQuarrowMessengerApp::Instance().GetLoginState(); }
    CMyListTreeCtrl& buddies() { return *frame->GetMyListTree(); }
    CGroupListTreeCtrl& organisation() { return *frame->GetGroupListTree(); }

    // Logs kimmj in through the login page and waits until the organisation
    // tree has opened its first department with the server's answer.
    void logIn() {
        ASSERT_NO_FATAL_FAILURE(logInThroughPage(kUser));
        session = server->sessionOfUser(kUser);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return childShowing(organisation(), organisation().FindItem(QStringLiteral("D100")),
                                    QStringLiteral("D110")) != 0;
            },
            kWaitMs));
    }
    // Opens a department the way a click does and waits for its rows.
    void openDepartment(const QString& id, const QString& member) {
        CGroupListTreeCtrl& tree = organisation();
        tree.Expand(tree.FindItem(id), CCustomTreeCtrl::TVE_EXPAND);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return childShowing(tree, tree.FindItem(id), member) != 0; }, kWaitMs));
    }
    // The "APD" packets for the user the server has from kimmj's client so
    // far: a request for an entry nobody has, sent through the client's link
    // now, reaches the server after everything the client sent before.
    int apdCountSoFar(const QString& userId) {
        const QString marker = QStringLiteral("nobody%1").arg(++markers);
        const QByteArray request = "UDT\tkimmj\t" + marker.toLatin1() + "\f";
        EXPECT_TRUE(agent.SendCommand(QStringLiteral("UDT\tkimmj\t") + marker));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server->packetsReceived(session, {"UDT"}).contains(request); }, kWaitMs));
        return server->apdCount(session, userId);
    }

    int session = -1;
    int markers = 0;
    clienttest::RecordingPopups popups;
    RecordingWhisperFrameFactory frames;
};

TEST_F(ContactsEndToEndTest, TheLoginShowsTheOpenedOrganisationAndTheBuddyGroups) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    CGroupListTreeCtrl& tree = organisation();
    // The top level, its first department opened with the one request it
    // took, and nothing of the hidden users.
    const TreeItem first = tree.GetRootItem();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(tree.GetItemData(first)->strID, "D100");
    EXPECT_TRUE(tree.IsItemExpanded(first));
    QStringList children;
    for (TreeItem item = tree.GetChildItem(first); item; item = tree.GetNextSiblingItem(item))
        children.append(tree.GetItemData(item)->strID);
    // Users before departments.
    EXPECT_EQ(children, (QStringList{"limsa", "D110", "D120"}));
    for (const char* id : {"D200", "D300"}) {
        const TreeItem other = tree.FindItem(QString::fromLatin1(id));
        ASSERT_NE(other, 0u) << id;
        EXPECT_FALSE(tree.IsItemExpanded(other)) << id;
    }
    EXPECT_EQ(tree.FindItem(QStringLiteral("notice")), 0u);
    EXPECT_EQ(server->packetsReceived(session, {"USR"}), QByteArrayList{"USR\tD100\tGRP\f"});

    // kimmj's groups: the own department without kimmj, the folders with
    // their members, the favourites.
    CMyListTreeCtrl& list = buddies();
    EXPECT_TRUE(list.IsUserInGroup(CMyListTreeCtrl::kOwnDepartmentKey, QStringLiteral("leesy")));
    EXPECT_FALSE(list.IsUserInGroup(CMyListTreeCtrl::kOwnDepartmentKey, kUser));
    for (const char* id : {"leesy", "choiyj", "limsa"})
        EXPECT_TRUE(list.IsUserInGroup(QStringLiteral("M1"), QString::fromLatin1(id))) << id;
    EXPECT_TRUE(list.IsUserInGroup(QStringLiteral("M3"), QStringLiteral("kanghn")));
    EXPECT_NE(list.GetGroupItem(QStringLiteral("F1")), 0u);
    EXPECT_EQ(frame->GetMainView()->TabPage(0), &list);
    EXPECT_EQ(frame->GetMainView()->TabPage(1), &tree);
}

TEST_F(ContactsEndToEndTest, AColleaguesOwnSessionMovesHerPresenceInBothTrees) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(openDepartment(QStringLiteral("D110"), QStringLiteral("leesy")));
    const QString leesy = QStringLiteral("leesy");
    const auto images = [&] {
        const TreeItem buddy = childShowing(buddies(), buddies().GetGroupItem("M1"), leesy);
        const TreeItem member = organisation().FindItem(leesy);
        return std::pair{buddy ? buddies().GetItemImage(buddy) : -1,
                         member ? organisation().GetItemImage(member) : -1};
    };
    ASSERT_EQ(images(), (std::pair{0, 0}));  // offline, as the sample says

    RawClient colleague;
    ASSERT_TRUE(logInColleague(colleague, server->port(), "leesy"));
    ASSERT_TRUE(colleague.write("Icon\t3\f"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return images() == std::pair{3, 3};
        },
        kWaitMs))
        << images().first << " " << images().second;
    // The buddy list holds her: it told the server, at most once for each
    // change (her login and her presence).
    const int apdOnline = apdCountSoFar(leesy);
    EXPECT_GE(apdOnline, 1);
    EXPECT_LE(apdOnline, 2);

    // Her session ends: the server says she is offline.
    colleague.disconnect();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return images() == std::pair{0, 0};
        },
        kWaitMs))
        << images().first << " " << images().second;
    EXPECT_EQ(apdCountSoFar(leesy), apdOnline + 1);

    // A colleague the buddy list does not hold changes only the directory.
    RawClient stranger;
    ASSERT_TRUE(logInColleague(stranger, server->port(), "yoonje"));
    ASSERT_TRUE(stranger.write("Icon\t2\f"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return CDBEmulator::Instance().GetUserState(QStringLiteral("yoonje")) == 2; },
        kWaitMs));
    EXPECT_EQ(apdCountSoFar(QStringLiteral("yoonje")), 0);
}

TEST_F(ContactsEndToEndTest, LoginsOfColleaguesAndBuddiesRaiseOneLoginPopupEach) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    // leesy: of the own department and in the group "동료"; yoonje: neither;
    // kanghn: of another department, in "메신저 이전".
    RawClient leesy;
    ASSERT_TRUE(logInColleague(leesy, server->port(), "leesy"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popups.logins.isEmpty(); }, kWaitMs));
    RawClient yoonje;
    ASSERT_TRUE(logInColleague(yoonje, server->port(), "yoonje"));
    RawClient kanghn;
    ASSERT_TRUE(logInColleague(kanghn, server->port(), "kanghn"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popups.logins.size() >= 2; }, kWaitMs));
    EXPECT_EQ(
        popups.logins,
        (QStringList{
            QStringLiteral("leesy|이서연 대리 (인사팀/내선 1102) 님이 로그인 하였습니다."),
            QStringLiteral("kanghn|강하늘 책임 (서버파트/내선 2111) 님이 로그인 하였습니다.")}));
    EXPECT_EQ(CDBEmulator::Instance().GetUserState(QStringLiteral("yoonje")), 1);
}

TEST_F(ContactsEndToEndTest, AColleaguesChatIsOpenedFoundReKeyedAndClosedByHerPackets) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    RawClient leesy;
    ASSERT_TRUE(logInColleague(leesy, server->port(), "leesy"));
    const QByteArray font = enciphered(QStringLiteral("굴림|9"));
    const QByteArray text = enciphered(QStringLiteral("안녕하세요"));
    // Her first message opens a hidden chat under her key.
    ASSERT_TRUE(leesy.write("Whisper\tkimmj\t" + font + "\t" + text + "\t5leesy\f"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.made.size() == 1; }, kWaitMs));
    RecordingWhisperFrame* chat = frames.made[0].frame;
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(frames.made[0].hidden);
    EXPECT_TRUE(frames.made[0].participants.contains(QStringLiteral("leesy")));
    EXPECT_EQ(chat->GetChatKey(), "5leesy");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->events.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(
        chat->events[0].startsWith(QStringLiteral("ReceiveChatMessage 굴림|9|안녕하세요|leesy")))
        << chat->events[0].toStdString();

    // Her next packets find it by its key.
    ASSERT_TRUE(
        leesy.write("WhisperInfo\tkimmj\t5leesy\tINPUTSTART\f"
                    "Whisper\tkimmj\t" +
                    font + "\t" + text + "\t5leesy\f"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->events.size() == 3; }, kWaitMs));
    EXPECT_TRUE(chat->events[1].startsWith(QStringLiteral("OnUserTyping leesy")));
    EXPECT_EQ(frames.made.size(), 1u);

    // A new chat of hers while the one-to-one chat is open takes it over.
    ASSERT_TRUE(leesy.write("Whisper\tkimmj\t" + font + "\t" + text + "\t6leesy\f"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->GetChatKey() == "6leesy"; }, kWaitMs));
    EXPECT_EQ(frames.made.size(), 1u);
    EXPECT_EQ(frame->GetMainView()->FindWhisperView(QStringLiteral("5leesy")), nullptr);
    EXPECT_NE(frame->GetMainView()->FindWhisperView(QStringLiteral("6leesy")), nullptr);
    ASSERT_TRUE(leesy.write("VideoChatRequest\tkimmj\t6leesy\fWhisperEnd\tkimmj\t6leesy\f"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return chat->events.contains(QStringLiteral("UserLeft leesy")); }, kWaitMs))
        << chat->events.join(u'\n').toStdString();
    EXPECT_TRUE(chat->events.contains(QStringLiteral("OnVideoChatRequested leesy")));

    // Closed, the chat is forgotten: her next message opens a new one.
    sendMessage(chat->GetWindowHandle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.alive == 0; }, kWaitMs));
    EXPECT_EQ(frame->GetMainView()->FindWhisperView(QStringLiteral("6leesy")), nullptr);
    ASSERT_TRUE(leesy.write("Whisper\tkimmj\t" + font + "\t" + text + "\t6leesy\f"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.made.size() == 2; }, kWaitMs));
    EXPECT_NE(frame->GetMainView()->FindWhisperView(QStringLiteral("6leesy")), nullptr);
}

TEST_F(ContactsEndToEndTest, ALoginOfTheSameIdElsewhereLogsTheClientOutForGood) {
    server->setDualLoginKicks(true);
    ASSERT_NO_FATAL_FAILURE(logIn());
    RawClient elsewhere;
    ASSERT_TRUE(logInColleague(elsewhere, server->port(), "kimmj"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedOut; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.requests().isEmpty(); }, kWaitMs));
    EXPECT_EQ(prompts.requests().last().text,
              QStringLiteral("다른 곳에서 동일한 아이디로 접속하여 로그아웃되었습니다."));
    // The trees are emptied, and no reconnection follows, however long one waits.
    EXPECT_EQ(organisation().GetRootItem(), 0u);
    EXPECT_EQ(buddies().GetRootItem(), 0u);
    const int sessions = server->sessionCount();
    timers.advance(5 * 60 * 1000);
    QTest::qWait(100);
    EXPECT_EQ(server->sessionCount(), sessions);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedOut);
}

}  // namespace
