#include <functional>
#include <mutex>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"

using namespace platform;
using messengerserver::MessengerServer;

namespace {

constexpr int kWaitMs = 20000;

struct Received {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// A window of the client: records what it gets, may act on it.
class Window : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        {
            std::lock_guard guard(lock);
            received.push_back({message, wParam, lParam});
        }
        return onMessage ? onMessage(message, wParam, lParam) : 0;
    }
    std::vector<Received> snapshot() {
        std::lock_guard guard(lock);
        return received;
    }
    bool got(std::uint32_t message, std::uintptr_t wParam) {
        for (const Received& r : snapshot()) {
            if (r.message == message && r.wParam == wParam)
                return true;
        }
        return false;
    }
    bool gotMessage(std::uint32_t message) {
        for (const Received& r : snapshot()) {
            if (r.message == message)
                return true;
        }
        return false;
    }
    std::function<std::intptr_t(std::uint32_t, std::uintptr_t, std::intptr_t)> onMessage;
    std::mutex lock;
    std::vector<Received> received;
};

// The main frame and its views, as the client's windows would be.
struct ClientWindows : MainWindowServices {
    WindowHandle mainFrame() override { return frameWindow.handle(); }
    WindowHandle mainView() override { return viewWindow.handle(); }
    WindowHandle loginView() override { return loginWindow.handle(); }
    WindowHandle myListTree() override { return myListWindow.handle(); }
    WindowHandle groupListTree() override { return groupListWindow.handle(); }
    WindowHandle searchUserView() override { return searchWindow.handle(); }

    Window frame, view, login, myList, groupList, search, picker;
    WindowRegistration frameWindow = MessageDispatcher::instance().registerTarget(frame);
    WindowRegistration viewWindow = MessageDispatcher::instance().registerTarget(view);
    WindowRegistration loginWindow = MessageDispatcher::instance().registerTarget(login);
    WindowRegistration myListWindow = MessageDispatcher::instance().registerTarget(myList);
    WindowRegistration groupListWindow = MessageDispatcher::instance().registerTarget(groupList);
    WindowRegistration searchWindow = MessageDispatcher::instance().registerTarget(search);
    WindowRegistration pickerWindow = MessageDispatcher::instance().registerTarget(picker);
};

QByteArray packetBytes(const QStringList& fields) {
    return platform::Cp949Codec::encode(fields.join(u'\t')) + "\f";
}

}  // namespace

// A client logs in to the local server with the sample organisation, the
// way the login page does it: on "WhoRU?" the id and password, on
// "Password" the local address; the link does the rest.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        Folders::setProgramFolderOverride(data.path());
        QString error;
        auto organisation = messengerserver::OrganisationFile::read(SAMPLE_ORGANISATION, &error);
        ASSERT_TRUE(organisation) << error.toStdString();
        server = std::make_unique<MessengerServer>(std::move(*organisation));
        ASSERT_TRUE(server->listen(0));
        CServerInfo_::SetServerAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetServerPort(server->port());
        CDBEmulator::Instance().Clear();
        ClientServices::install(&windows);
        agent.SetIncomingPacketHandler(&handler);
        windows.login.onMessage = [this](std::uint32_t message, std::uintptr_t step,
                                         std::intptr_t) {
            if (message != UM_NOTIFY_LOGIN_PACKET)
                return std::intptr_t{0};
            if (step == 1)
                agent.SendFirstPacket(userId, password);
            else if (step == 2)
                agent.SendPassword();
            return std::intptr_t{0};
        };
    }
    void TearDown() override {
        agent.Stop();
        agent.SetIncomingPacketHandler(nullptr);
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        server.reset();
        Folders::setProgramFolderOverride(QString());
    }

    bool logIn() {
        CMyInfo_::SetUserId(userId);
        if (!agent.Start() || !agent.ConnectClientSocket())
            return false;
        // The completion tells the main view that the directory is ready;
        // the user's own "Status" follows it last.
        return QTest::qWaitFor(
            [&] {
                return windows.view.got(UM_NOTIFY_PACKET_WHISPER_INFO, 4) &&
                       windows.view.got(UM_NOTIFY_PACKET_WHISPER_INFO, 1);
            },
            kWaitMs);
    }

    QTemporaryDir data;
    std::unique_ptr<MessengerServer> server;
    ClientWindows windows;
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    LinkPacketHandler handler{agent};
    QString userId = QStringLiteral("kimmj");
    QString password = QStringLiteral("1234");
};

TEST_F(LoginTest, ALoginFillsTheDirectoryAndEndsWithTheMainViewReady) {
    ASSERT_TRUE(logIn());
    EXPECT_TRUE(server->waitForLoggedIn(userId, kWaitMs));

    // What the client said, in order: the login answer without a form feed,
    // its address, then each stream's request as the server closes the last.
    const QByteArray sent = server->received(0);
    EXPECT_TRUE(sent.startsWith("kimmj\t1234Password\t127.0.0.1\f")) << sent.left(80).constData();
    for (const char* word : {"OrganizationRequest\f", "FavorateRequest\f", "MyFolderRequest\f",
                             "ConfigRequest\f", "Thanks\f", "GUL\f"}) {
        EXPECT_TRUE(sent.contains(word)) << word;
    }
    EXPECT_LT(sent.indexOf("OrganizationRequest"), sent.indexOf("FavorateRequest"));
    EXPECT_LT(sent.indexOf("FavorateRequest"), sent.indexOf("MyFolderRequest"));

    // The directory as the sample has it.
    CDBEmulator& directory = CDBEmulator::Instance();
    _tagTreeData kanghn;
    ASSERT_TRUE(directory.GetUserInfoAtOrganization(QStringLiteral("kanghn"), kanghn));
    EXPECT_EQ(kanghn.strParentID, "D211");
    EXPECT_EQ(kanghn.nState, 4);
    EXPECT_EQ(kanghn.nPhoneState, 3);  // phone field "21": state 2 stored as 3
    EXPECT_EQ(kanghn.nDetail, 1);
    EXPECT_EQ(kanghn.strNickName, QStringLiteral("전화 중"));
    EXPECT_TRUE(directory.HasEntry(QStringLiteral("D211")));
    EXPECT_FALSE(directory.GetConfigurationInfo(QStringLiteral("proxyserver")).isEmpty());
    // The user himself is online, from the address the link gave.
    _tagTreeData own;
    ASSERT_TRUE(directory.GetUserInfoAtOrganization(userId, own));
    EXPECT_EQ(own.nState, 1);
    EXPECT_EQ(own.strAddress, QStringLiteral("127.0.0.1"));

    // The completion, in its order: the main view told first and last, then
    // the user's own names.
    const auto toView = windows.view.snapshot();
    ASSERT_GE(toView.size(), 3u);
    EXPECT_EQ(toView.front().wParam, 21u);
    EXPECT_EQ(toView[toView.size() - 2].wParam, 4u);
    EXPECT_EQ(toView.back().wParam, 1u);
    EXPECT_TRUE(windows.login.got(UM_NOTIFY_LOGIN_PACKET, 3));
    EXPECT_TRUE(windows.myList.got(UM_REBUILD_MY_LIST, 1));
    EXPECT_TRUE(windows.groupList.got(UM_REBUILD_GROUP_LIST, 1));
}

TEST_F(LoginTest, AWrongPasswordIsToldToTheLoginPage) {
    password = QStringLiteral("wrong");
    CMyInfo_::SetUserId(userId);
    ASSERT_TRUE(agent.Start());
    ASSERT_TRUE(agent.ConnectClientSocket());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return windows.login.got(UM_NOTIFY_LOGIN_PACKET, 6); }, kWaitMs));
    EXPECT_FALSE(windows.login.got(UM_NOTIFY_LOGIN_PACKET, 3));
}

TEST_F(LoginTest, AfterLoginPresenceAndAnswersReachTheirWindowsInArrivalOrder) {
    ASSERT_TRUE(logIn());
    const int session = server->sessionOfUser(userId);
    ASSERT_GE(session, 0);
    {
        std::lock_guard guard(windows.view.lock);
        windows.view.received.clear();
    }
    // Three changes of one user, in order; the last one stands.
    server->send(session, packetBytes({"Icon", "leesy", "1"}) + packetBytes({"Icon", "leesy", "2"}) +
                              packetBytes({"NickName", "leesy", "점심 중"}) +
                              packetBytes({"Icon", "leesy", "3"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.view.snapshot().size() == 4; }, kWaitMs));
    std::vector<std::uintptr_t> codes;
    for (const Received& r : windows.view.snapshot())
        codes.push_back(r.wParam);
    EXPECT_EQ(codes, (std::vector<std::uintptr_t>{3, 3, 16, 3}));
    _tagTreeData leesy;
    ASSERT_TRUE(CDBEmulator::Instance().GetUserInfoAtOrganization("leesy", leesy));
    EXPECT_EQ(leesy.nState, 3);
    EXPECT_EQ(leesy.strNickName, QStringLiteral("점심 중"));

    // A user asked for with the picker's window id: the answer comes back to it.
    ASSERT_TRUE(agent.SendUSR_Window(QStringLiteral("parkjh"), windows.pickerWindow.handle()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return windows.picker.gotMessage(UM_SEARCH_USER_RESULT_PICKER); }, kWaitMs));
}

TEST_F(LoginTest, AConnectionClosedAfterLoginIsReportedToTheMainFrame) {
    ASSERT_TRUE(logIn());
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    ASSERT_TRUE(server->close(server->sessionOfUser(userId)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.frame.got(UM_LOGIN_STATE_CHANGED, 0); },
                                kWaitMs));
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
}

TEST_F(LoginTest, AConnectionClosedWhileLoggingInLogsOutInsteadOfReconnecting) {
    // The server hangs up right after it asked who we are.
    windows.login.onMessage = [this](std::uint32_t message, std::uintptr_t step, std::intptr_t) {
        if (message == UM_NOTIFY_LOGIN_PACKET && step == 1)
            server->close(0);
        return std::intptr_t{0};
    };
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kConnecting);
    ASSERT_TRUE(agent.Start());
    ASSERT_TRUE(agent.ConnectClientSocket());
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.frame.got(WM_COMMAND, ID_LOGOUT); }, kWaitMs));
    EXPECT_FALSE(windows.frame.gotMessage(UM_LOGIN_STATE_CHANGED));
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
}
