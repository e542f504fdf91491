#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/LoginPagePasswordStore.h"
#include "client/mainwnd/LoginPageView.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CRegistry.h"
#include "core/CServerInfo_.h"
#include "core/CUtil.h"
#include "core/ClientStartup.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/LocalEventWait.h"
#include "platform/MessageDispatcher.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"

using namespace platform;
using messengerserver::MessengerServer;

namespace {

constexpr int kWaitMs = 20000;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class FakeView : public LoginPageView {
public:
    void setStatusText(const QString& a, const QString& b) override {
        first = a;
        second = b;
        history.append(a);
    }
    void showMessageBox(const QString& t, MessageIcon) override { messageBoxes.append(t); }
    QString userId() const override { return id; }
    void setUserId(const QString& v) override { id = v; }
    QString password() const override { return pw; }
    void setPassword(const QString& v) override { pw = v; }
    void focusUserId() override { focus = "id"; }
    void focusPassword() override { focus = "password"; }
    void enableInputs(bool e) override { enabled = e; }
    bool isAutoLoginChecked() const override { return autoLogin; }
    bool isSavePasswordChecked() const override { return savePassword; }
    void setAutoLoginChecked(bool c) override { autoLogin = c; }
    void setSavePasswordChecked(bool c) override { savePassword = c; }
    void setSavePasswordEnabled(bool e) override { savePasswordEnabled = e; }
    QStringList recentUserIds() const override { return recent; }
    void addRecentUserId(const QString& v) override {
        recent.append(v);
        recent.sort();
    }
    void showReconnectCancelLink(bool s) override { cancelLink = s; }
    bool isMainFrameCreated() const override { return frameCreated; }

    QString first, second, id, pw, focus;
    QStringList history, messageBoxes, recent;
    bool enabled = true, autoLogin = false, savePassword = false, savePasswordEnabled = true;
    bool cancelLink = false, frameCreated = true;
};

// A window of the test's thread whose message holds the thread in a wait
// that handles sent messages until `done` holds: sent during the connect's
// wait, it makes what the server sends meanwhile arrive before the connect
// has returned, as a loaded machine can. `first` runs as the hold begins.
class ConnectHold : public MessageTarget {
public:
    ConnectHold(std::function<void()> first, std::function<bool()> done)
        : first_(std::move(first)), done_(std::move(done)) {}
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
        if (first_)
            first_();
        LocalEventWait wait;
        const QDeadlineTimer bound(kWaitMs);
        while (!done_() && !bound.hasExpired())
            wait.wait([] { return false; }, QDeadlineTimer(10));
        doneWhileHeld = done_();
        return 0;
    }
    bool doneWhileHeld = false;

private:
    std::function<void()> first_;
    std::function<bool()> done_;
};

const char* const kServerFullFirst = "메신저 서버의 접속 가능한 사용자 수를 넘었습니다.";
const char* const kServerFullSecond = "잠시 후에 다시 시도해 주세요.";

}  // namespace

// The page against the local server, with time moved by hand.
class LoginPageControllerTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override {
        SetUpLocalServer();
        if (HasFatalFailure())
            return;
        controller = std::make_unique<LoginPageController>(view, passwords, configPath);
        windows.login = controller->handle();
    }
    void TearDown() override {
        controller.reset();
        TearDownLocalServer();
    }
    bool waitForStatus(const QString& first) {
        return QTest::qWaitFor([&] { return view.history.contains(first); }, kWaitMs);
    }
    // The login goes through the server; its completion arrives by the worker.
    bool loggedIn() {
        // The server's own wait would block the answers the page is sent.
        return QTest::qWaitFor(
            [&] {
                return server->sessionOfUser(QStringLiteral("kimmj")) >= 0 &&
                       view.recent.contains(u"kimmj");
            },
            kWaitMs);
    }
    // Ends kimmj's session; the next login of the same user must find the
    // server has seen it end.
    void endSession() {
        agent.Stop();
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return server->sessionOfUser(QStringLiteral("kimmj")) < 0; }, kWaitMs));
    }
    void closeServer() {
        // The port stays known but nobody listens on it any more.
        server.reset();
    }
    // The hold's message arrives during the next login's connect, and
    // during no later one.
    void holdDuringConnect(ConnectHold& hold) {
        holdWindow = MessageDispatcher::instance().registerTarget(hold);
        passwords.onForget = [this, sent = false]() mutable {
            if (std::exchange(sent, true))
                return;
            ASSERT_TRUE(MessageDispatcher::instance().sendMessageCallback(
                holdWindow.handle(), WM_USER, 0, 0, [](std::intptr_t) {}));
        };
    }
    // Nothing more happens however long the page waits: no connect-wait
    // text, no countdown, no new attempt.
    void expectAttemptEndedWith(const char* first, const char* second) {
        for (int step = 0; step < 5; ++step)
            timers.advance(3000);
        timers.advance(30000);
        EXPECT_EQ(view.first, text(first)) << view.history.join(u'|').toStdString();
        EXPECT_EQ(view.second, text(second));
        EXPECT_FALSE(controller->isCountingDown());
        EXPECT_FALSE(view.cancelLink);
        EXPECT_EQ(CQuarrowMessengerApp::Instance().GetLoginState(),
                  CQuarrowMessengerApp::kLoggedOut);
        EXPECT_EQ(server->sessionCount(), 1) << "no new attempt";
    }

    FakeView view;
    std::unique_ptr<LoginPageController> controller;
    WindowRegistration holdWindow;
};

TEST_F(LoginPageControllerTest, AManualLoginSendsIdTabPasswordAndRecordsTheRecentId) {
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(true);
    EXPECT_EQ(view.history.value(0), text("로그인하고 있습니다."));
    EXPECT_EQ(view.history.value(1), text("메신저 서버에 연결되었습니다!"));
    ASSERT_TRUE(loggedIn()) << view.history.join(u'|').toStdString() << " / "
                            << server->received(0).left(300).toStdString();
    EXPECT_TRUE(view.history.contains(text("사용자 정보를 전송하고 있습니다.")));
    const QByteArray sent = server->received(0);
    EXPECT_TRUE(sent.startsWith("kimmj\t1234Password\t127.0.0.1\f")) << sent.left(60).constData();
    EXPECT_EQ(CRegistry::GetValue(QStringLiteral("RecentlyUserId")), QStringLiteral("kimmj\t"));
    EXPECT_TRUE(configBytes().contains("LAST_LOGIN_ID=kimmj"));
    EXPECT_TRUE(view.messageBoxes.isEmpty());
}

// Single sign-on starts the client by itself: its start-at-login entry
// goes at the login; without it the entry stays.
TEST_F(LoginPageControllerTest, SingleSignOnRemovesTheStartAtLoginEntryAtTheLogin) {
    CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
    const QString entry =
        platform::Folders::configFolder() + QStringLiteral("autostart/Tessaly.desktop");
    for (const char* sso : {"N", "Y"}) {
        SCOPED_TRACE(sso);
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("USE_SSO"), QString::fromLatin1(sso)));
        ASSERT_TRUE(ClientStartup::SetStartAtLogin(true, QStringLiteral("Tessaly"),
                                                   CUtil::GetModuleFolder()));
        ASSERT_TRUE(QFile::exists(entry));
        view.id = QStringLiteral("kimmj");
        view.pw = QStringLiteral("1234");
        view.recent.clear();
        controller->login(true);
        ASSERT_TRUE(loggedIn()) << view.history.join(u'|').toStdString();
        EXPECT_EQ(QFile::exists(entry), QByteArray(sso) != "Y");
        EXPECT_TRUE(configBytes().contains(QByteArray("USE_SSO=") + sso));
        ASSERT_NO_FATAL_FAILURE(endSession());
    }
}

TEST_F(LoginPageControllerTest, AGreetingThatArrivesBeforeTheConnectReturnsIsAnsweredWithTheLogin) {
    ConnectHold hold(
        {}, [&] { return view.history.contains(text("사용자 정보를 전송하고 있습니다.")); });
    holdDuringConnect(hold);
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(true);
    ASSERT_TRUE(hold.doneWhileHeld) << view.history.join(u'|').toStdString();
    // The status tells the steps in their order all the same.
    EXPECT_EQ(view.history.mid(0, 3),
              (QStringList{text("로그인하고 있습니다."), text("메신저 서버에 연결되었습니다!"),
                           text("사용자 정보를 전송하고 있습니다.")}))
        << view.history.join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server->received(0).isEmpty(); }, kWaitMs));
    EXPECT_TRUE(server->received(0).startsWith("kimmj\t1234"))
        << server->received(0).left(60).constData();
    EXPECT_TRUE(loggedIn()) << view.history.join(u'|').toStdString();
}

TEST_F(LoginPageControllerTest, ThePasswordIsNeverWrittenToTheSettingsFile) {
    for (const char* save : {"0", "1"}) {
        SCOPED_TRACE(save);
        setting("MessengerAppInfo", "SAVE_PASSWORD", save);
        view.id = QStringLiteral("kimmj");
        view.pw = QStringLiteral("1234");
        controller->login(true);
        ASSERT_TRUE(loggedIn());
        const QByteArray config = configBytes();
        EXPECT_FALSE(config.contains("LAST_LOGIN_PASSWORD")) << config.constData();
        EXPECT_FALSE(config.contains("1234"));
        // Saved only when the user asked, and then in the secret store.
        EXPECT_EQ(passwords.saved.value(QStringLiteral("kimmj")),
                  QString(save) == "1" ? QStringLiteral("1234") : QString());
        agent.Stop();
        view.recent.clear();
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
    }
}

TEST_F(LoginPageControllerTest, TheServersRefusalsAreShownAndEndTheAttempt) {
    struct Case {
        const char* id;
        const char* password;
        const char* first;
        const char* second;
        const char* focus;
    } cases[] = {
        {"kimmj", "wrong", "비밀번호가 일치하지 않습니다.",
         "비밀번호를 확인하여 다시 입력해 주세요.", "password"},
        {"nobody", "1234", "존재하지 않는 사용자입니다.", "아이디를 확인하여 다시 입력해 주세요.",
         "id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view.history.clear();
        view.id = QString::fromUtf8(c.id);
        view.pw = QString::fromUtf8(c.password);
        controller->login(true);
        // The refusal waits for its 100 ms timer.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                timers.advance(100);
                return view.first == text(c.first);
            },
            kWaitMs));
        EXPECT_EQ(view.second, text(c.second));
        EXPECT_EQ(view.focus, c.focus);
        EXPECT_TRUE(view.pw.isEmpty());
        EXPECT_EQ(CQuarrowMessengerApp::Instance().GetLoginState(),
                  CQuarrowMessengerApp::kLoggedOut);
        // A refusal does not reconnect.
        timers.advance(5000);
        EXPECT_FALSE(controller->isCountingDown());
        EXPECT_EQ(view.first, text(c.first));
        agent.Stop();
    }
}

TEST_F(LoginPageControllerTest, InputProblemsAreRefusedBeforeAnythingIsSent) {
    struct Case {
        QString id, password, port;
        const char* first;
        const char* second;
    } cases[] = {
        {"", "1234", "", "아이디를 입력하지 않았습니다.",
         "아이디를 입력한 다음 다시 시도해 주세요."},
        {"kimmj", "", "", "비밀번호를 입력하지 않았습니다.",
         "비밀번호를 입력한 다음 다시 시도해 주세요."},
        {"kim\tmj", "1234", "", "아이디나 비밀번호에 사용할 수 없는 문자가 있습니다.",
         "탭이나 폼 피드를 지운 다음 다시 시도해 주세요."},
        {"kimmj", "12\f34", "", "아이디나 비밀번호에 사용할 수 없는 문자가 있습니다.",
         "탭이나 폼 피드를 지운 다음 다시 시도해 주세요."},
        {"kimmj", "1234\t", "", "아이디나 비밀번호에 사용할 수 없는 문자가 있습니다.",
         "탭이나 폼 피드를 지운 다음 다시 시도해 주세요."},
        {"kimmj", "1234", "-", "메신저 서버 주소나 포트 번호를 입력한 다음",
         "로그인을 다시 시도해 주세요"},
    };
    const QString port = QString::number(server->port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " / " + c.password.toStdString());
        setting("MessengerServerInfo", "PORT", c.port == u"-" ? QString() : port);
        view.messageBoxes.clear();
        view.id = c.id;
        view.pw = c.password;
        controller->login(true);
        EXPECT_EQ(view.first, text(c.first));
        EXPECT_EQ(view.second, text(c.second));
        EXPECT_EQ(view.messageBoxes.size(), 1);
        EXPECT_EQ(CQuarrowMessengerApp::Instance().GetLoginState(),
                  CQuarrowMessengerApp::kLoggedOut);
    }
    QTest::qWait(50);
    EXPECT_EQ(server->sessionCount(), 0);
    EXPECT_FALSE(configBytes().contains("LAST_LOGIN_ID"));
}

TEST_F(LoginPageControllerTest, AFailedConnectionCountsDownAndReconnectsUpToTheLimit) {
    setting("MessengerAppInfo", "RECONNECT_COUNT", "1");
    closeServer();
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(true);
    EXPECT_EQ(view.first, text("메신저 서버에 연결할 수 없습니다.3"));
    EXPECT_EQ(view.second, text("메신저 서버가 실행중인지 확인하여 주세요."));
    EXPECT_TRUE(view.pw.isEmpty());

    timers.advance(3000);
    ASSERT_TRUE(controller->isCountingDown());
    EXPECT_TRUE(view.cancelLink);
    EXPECT_EQ(view.second, text("남은 시간 : 20초"));
    EXPECT_EQ(controller->reconnectAttempts(), 1);
    timers.advance(800 * 6);  // 4.8 s gone
    EXPECT_EQ(view.second, text("남은 시간 : 16초"));

    // At the first tick past 20 seconds: a new attempt with the kept password.
    view.history.clear();
    timers.advance(800 * 19);
    EXPECT_TRUE(view.history.contains(text("로그인 준비중입니다.")));
    EXPECT_EQ(view.first, text("메신저 서버에 연결할 수 없습니다.3"));
    // That attempt reached the limit: its failure ends reconnecting.
    timers.advance(3000);
    EXPECT_FALSE(controller->isCountingDown());
    EXPECT_FALSE(view.cancelLink);
    EXPECT_EQ(controller->reconnectAttempts(), 0);
}

TEST_F(LoginPageControllerTest, TheCancelLinkStopsTheCountdown) {
    closeServer();
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(false);
    timers.advance(3000);
    ASSERT_TRUE(controller->isCountingDown());
    controller->cancelReconnect();
    EXPECT_EQ(view.first, text("재연결이 취소되었습니다."));
    EXPECT_EQ(controller->reconnectAttempts(), 0);
    timers.advance(30000);
    EXPECT_EQ(view.first, text("재연결이 취소되었습니다."));
}

TEST_F(LoginPageControllerTest, TheReconnectLimitFollowsTheCountSetting) {
    const std::map<int, int> limits = {{0, 999999}, {1, 1},  {2, 3}, {3, 5},
                                       {4, 8},      {5, 10}, {7, 7}};
    for (const auto& [count, limit] : limits)
        EXPECT_EQ(LoginPageController::reconnectLimit(count), limit) << count;
}

TEST_F(LoginPageControllerTest, CommandLineValuesLogInAutomaticallyOnce) {
    CQuarrowMessengerApp::Instance().SetArgLogin(QStringLiteral("kimmj"), QStringLiteral("1234"));
    view.frameCreated = false;
    controller->initialUpdate();
    timers.advance(300);
    EXPECT_EQ(server->sessionCount(), 0);  // waits for the main frame
    view.frameCreated = true;
    timers.advance(300);
    ASSERT_TRUE(loggedIn());
    EXPECT_TRUE(server->received(0).startsWith("kimmj\t1234"));
    EXPECT_TRUE(CQuarrowMessengerApp::Instance().GetArgUserId().isEmpty());
    EXPECT_TRUE(CQuarrowMessengerApp::Instance().GetArgPassword().isEmpty());
}

TEST_F(LoginPageControllerTest, ASavedPasswordLogsInAutomaticallyOnlyWhenAsked) {
    struct Case {
        const char* autoLogin;
        bool logsIn;
    } cases[] = {{"1", true}, {"true", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoLogin);
        setting("MessengerAppInfo", "LAST_LOGIN_ID", "kimmj");
        setting("MessengerAppInfo", "SAVE_PASSWORD", "1");
        setting("MessengerAppInfo", "AUTO_LOGIN", c.autoLogin);
        passwords.saved.insert(QStringLiteral("kimmj"), QStringLiteral("1234"));
        view = FakeView();
        controller->initialUpdate();
        EXPECT_EQ(view.autoLogin, c.logsIn);
        EXPECT_FALSE(view.savePasswordEnabled == c.logsIn);
        timers.advance(300);
        EXPECT_EQ(view.pw, QStringLiteral("1234"));
        if (c.logsIn) {
            ASSERT_TRUE(loggedIn());
            ASSERT_NO_FATAL_FAILURE(endSession());
        } else {
            QTest::qWait(50);
            EXPECT_TRUE(view.history.isEmpty());
        }
    }
}

TEST_F(LoginPageControllerTest, ASavedPasswordThatArrivesLateIsTakenOnlyWhileNobodyActed) {
    setting("MessengerAppInfo", "LAST_LOGIN_ID", "kimmj");
    setting("MessengerAppInfo", "SAVE_PASSWORD", "1");
    setting("MessengerAppInfo", "AUTO_LOGIN", "1");
    passwords.saved.insert(QStringLiteral("kimmj"), QStringLiteral("1234"));
    passwords.holdLoads = true;
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        bool taken;
    } cases[] = {
        {"nobody acted", [] {}, true},
        {"another id was picked", [&] { controller->onUserIdChanged(); }, false},
        {"a password was typed", [&] { view.pw = QStringLiteral("typed"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view = FakeView();
        controller->initialUpdate();
        timers.advance(300);
        ASSERT_EQ(passwords.heldLoads.size(), 1) << "the store is asked, not waited for";
        EXPECT_TRUE(view.pw.isEmpty());
        EXPECT_TRUE(view.history.isEmpty()) << "no login before the answer";
        c.meanwhile();
        const QString typed = view.pw;
        passwords.answerHeldLoads();
        if (c.taken) {
            EXPECT_EQ(view.pw, QStringLiteral("1234"));
            ASSERT_TRUE(loggedIn());
            ASSERT_NO_FATAL_FAILURE(endSession());
        } else {
            EXPECT_EQ(view.pw, typed);
            QTest::qWait(50);
            EXPECT_TRUE(view.history.isEmpty()) << view.history.join(u'|').toStdString();
        }
    }
}

TEST_F(LoginPageControllerTest, TheServerIsPickedByTheParityOfARandomNumber) {
    server->setSilent(true);
    struct Case {
        const char* name;
        const char* server;
        const char* subServer;
        std::uint32_t drawn;
        const char* picked;  // "" for none
        int draws;
    } cases[] = {
        {"both set, even", "127.0.0.1", "127.0.0.2", 4, "127.0.0.1", 1},
        {"both set, odd", "127.0.0.1", "127.0.0.2", 7, "127.0.0.2", 1},
        {"only the main server", "127.0.0.1", "", 7, "127.0.0.1", 0},
        {"only the sub-server", "", "127.0.0.2", 4, "127.0.0.2", 0},
        {"neither", "", "", 4, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int draws = 0;
        controller->setRandomSource([&] {
            ++draws;
            return c.drawn;
        });
        setting("MessengerServerInfo", "SERVER", QString::fromLatin1(c.server));
        setting("MessengerServerInfo", "SUB_SERVER", QString::fromLatin1(c.subServer));
        CServerInfo_::SetServerAddress(QStringLiteral("unset"));
        view.id = QStringLiteral("kimmj");
        view.pw = QStringLiteral("1234");
        controller->login(false);
        EXPECT_EQ(draws, c.draws);
        if (*c.picked) {
            EXPECT_EQ(CServerInfo_::GetServerAddress(), QString::fromLatin1(c.picked));
        } else {
            EXPECT_EQ(CServerInfo_::GetServerAddress(), QStringLiteral("unset"));
            EXPECT_EQ(view.first, text("메신저 서버 주소나 포트 번호를 입력한 다음"));
        }
        ASSERT_NO_FATAL_FAILURE(endSession());
    }
}

TEST_F(LoginPageControllerTest, AServerThatDoesNotAnswerEndsTheAttemptAfterThreeSeconds) {
    server->setSilent(true);
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(true);
    ASSERT_EQ(view.first, text("메신저 서버에 연결되었습니다!"));
    timers.advance(3000);
    EXPECT_EQ(view.first, text("메신저 서버에 연결할 수 없습니다.2"));
    EXPECT_EQ(view.second, text("메신저 서버에서 연결 요청에 대한 응답이 없습니다."));
    EXPECT_TRUE(view.pw.isEmpty());
    EXPECT_EQ(CQuarrowMessengerApp::Instance().GetLoginState(), CQuarrowMessengerApp::kLoggedOut);
    timers.advance(3000);
    EXPECT_TRUE(controller->isCountingDown());
}

TEST_F(LoginPageControllerTest, AFullServerEndsTheAttemptWithItsReasonAndNoCountdown) {
    server->setSilent(true);
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(true);
    ASSERT_EQ(view.first, text("메신저 서버에 연결되었습니다!"));
    ASSERT_TRUE(server->waitForSessions(1, kWaitMs));
    ASSERT_TRUE(server->send(0, "Overflaw\f"));
    // Shown from the refusal's 100 ms timer, as the other refusals are.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            timers.advance(100);
            return view.first == text(kServerFullFirst);
        },
        kWaitMs))
        << view.history.join(u'|').toStdString();
    EXPECT_EQ(view.second, text(kServerFullSecond));
    EXPECT_TRUE(view.pw.isEmpty());
    expectAttemptEndedWith(kServerFullFirst, kServerFullSecond);
}

TEST_F(LoginPageControllerTest, AFullServerThatSaysSoBeforeTheConnectReturnsEndsTheAttempt) {
    server->setSilent(true);
    ConnectHold hold(
        [&] {
            ASSERT_TRUE(server->waitForSessions(1, kWaitMs));
            ASSERT_TRUE(server->send(0, "Overflaw\f"));
        },
        // The page has taken the word: its text or its timer is there.
        [&] { return view.history.contains(text(kServerFullFirst)) || timers.activeCount() > 0; });
    holdDuringConnect(hold);
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(true);
    ASSERT_TRUE(hold.doneWhileHeld) << view.history.join(u'|').toStdString();
    expectAttemptEndedWith(kServerFullFirst, kServerFullSecond);
    EXPECT_TRUE(view.pw.isEmpty());
}

TEST_F(LoginPageControllerTest, AutomaticLoginForcesAndLocksSavingThePassword) {
    struct Case {
        bool autoLogin, savePassword;
        const char* autoValue;
        const char* saveValue;
        bool saveEnabled;
    } cases[] = {
        {true, false, "1", "1", false},
        {false, true, "0", "1", true},
        {false, false, "0", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoValue + std::string(c.saveValue));
        view.autoLogin = c.autoLogin;
        view.savePassword = c.savePassword;
        controller->onAutoLoginClicked();
        const QByteArray config = configBytes();
        EXPECT_TRUE(config.contains(QByteArray("AUTO_LOGIN=") + c.autoValue));
        EXPECT_TRUE(config.contains(QByteArray("SAVE_PASSWORD=") + c.saveValue));
        EXPECT_EQ(view.savePasswordEnabled, c.saveEnabled);
    }
}

// Where no secret store answers, ticking automatic login must not leave
// boxes that promise a password nobody keeps.
TEST_F(LoginPageControllerTest, APasswordTheStoreCannotKeepIsToldOnceAndUnticksTheBoxes) {
    passwords.refusesSaves = true;
    view.autoLogin = true;
    controller->onAutoLoginClicked();
    ASSERT_TRUE(view.savePassword);
    ASSERT_TRUE(configBytes().contains("AUTO_LOGIN=1"));
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(true);
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.messageBoxes.isEmpty(); }, kWaitMs));
    EXPECT_EQ(view.messageBoxes,
              QStringList{text("응답하는 비밀번호 보관함(키링)이 없어 비밀번호를 저장할 수 "
                               "없습니다. 자동 로그인과 비밀번호 저장을 해제합니다.")});
    EXPECT_FALSE(view.autoLogin);
    EXPECT_FALSE(view.savePassword);
    EXPECT_TRUE(view.savePasswordEnabled);
    EXPECT_TRUE(configBytes().contains("AUTO_LOGIN=0"));
    EXPECT_TRUE(configBytes().contains("SAVE_PASSWORD=0"));
    EXPECT_TRUE(passwords.saved.isEmpty());

    // The next attempt neither tries again nor says it again.
    ASSERT_NO_FATAL_FAILURE(endSession());
    view.recent.clear();
    controller->login(true);
    ASSERT_TRUE(loggedIn());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.messageBoxes.size(), 1);
    ASSERT_NO_FATAL_FAILURE(endSession());

    // The next start has nothing to log in with and tries nothing.
    const int sessions = server->sessionCount();
    view = FakeView();
    controller->initialUpdate();
    timers.advance(300);
    EXPECT_FALSE(view.autoLogin);
    EXPECT_FALSE(view.savePassword);
    QTest::qWait(50);
    EXPECT_EQ(server->sessionCount(), sessions);
}

TEST_F(LoginPageControllerTest, ACountdownKeepsGoingWhenTheClockIsSetBack) {
    closeServer();
    view.id = QStringLiteral("kimmj");
    view.pw = QStringLiteral("1234");
    controller->login(true);
    timers.advance(3000);
    ASSERT_TRUE(controller->isCountingDown());
    const qint64 start = clock.secondsSinceEpoch();
    clock.advance(-60 * 1000);  // the wall clock goes back a minute
    timers.advance(800);
    EXPECT_TRUE(controller->isCountingDown());
    const qint64 remaining = start - clock.secondsSinceEpoch() + 20;
    EXPECT_GE(remaining, 79);
    EXPECT_EQ(view.second, text("남은 시간 : %1초").arg(remaining));
}
