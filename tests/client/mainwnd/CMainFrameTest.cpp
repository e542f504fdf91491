// The main frame skinned from the default skin under the offscreen platform:
// its pages per login state, a whole login against the local server, close
// and exit, the logouts and what follows them, the watchdog on an injected
// clock, the requests of other programs, the link area, the saved position,
// closing windows by title and the desktop's power events.

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/contacts/CSearchUserListCtrl.h"
#include "client/contacts/CSearchUserView.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/LoginPagePasswordStore.h"
#include "client/popups/UserPictureDialog.h"
#include "client/transfer/CMFAllowDlg.h"
#include "client/transfer/CUpDownManager.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuDefinitions.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/CUserStatusNotifyAgent.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "platform/BusWire.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/CSkinBitmapButton.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/transfer/ScriptedRelay.h"
#include "tests/platform/OtherProgramEndpoint.h"
#include "tests/platform/TestThreads.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/controls/menu/OpenedMenu.h"

using namespace platform;
using messengerserver::MessengerServer;
using platform::test::OtherProgramEndpoint;

namespace {

constexpr int kWaitMs = 20000;
const QString kUser = QStringLiteral("kimmj");
const QString kPassword = QStringLiteral("1234");
// A user of the sample organisation without buddy groups.
const QString kUserWithoutGroups = QStringLiteral("parkjh");
const QString kPasswordWithoutGroups = QStringLiteral("park0815");
const QString kPleaseLogIn = QStringLiteral("로그인을 하여 주시기 바랍니다.");

// Records the messages a window of this program is sent or posted.
class RecordingWindow : public MessageTarget {
public:
    struct Message {
        std::uint32_t code;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::intptr_t handleMessage(std::uint32_t code, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        messages.push_back({code, wParam, lParam});
        return 0;
    }
    int count(std::uint32_t code, std::uintptr_t wParam) const {
        int found = 0;
        for (const Message& message : messages)
            found += message.code == code && message.wParam == wParam;
        return found;
    }
    std::vector<Message> messages;
    WindowRegistration registration = MessageDispatcher::instance().registerTarget(*this);
};

// A top-level widget of this program that counts the requests to close it.
class CountingWindow : public QWidget {
public:
    explicit CountingWindow(const QString& title) { setWindowTitle(title); }
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// What the frame and its pages looked like when the frame's window closed.
struct CloseWitness : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            ++closes;
            stateAtClose = CQuarrowMessengerApp::Instance().GetLoginState();
            linkConnectedAtClose = CClientSocketIOAgent::Instance().IsConnected();
            directoryHadUserAtClose = CDBEmulator::Instance().HasEntry(kUser);
        }
        return false;
    }
    int closes = 0;
    int stateAtClose = -1;
    bool linkConnectedAtClose = true;
    bool directoryHadUserAtClose = true;
};

// The caption buttons shown, by command: 5700 close to 5703 restore.
std::set<int> shownCaptionButtons(const QWidget& frame) {
    std::set<int> shown;
    for (const CSkinBitmapButton* button :
         frame.findChildren<CSkinBitmapButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int id = button->GetControlId();
        if (id >= 5700 && id <= 5703 && button->isVisibleTo(&frame))
            shown.insert(id);
    }
    return shown;
}

// The texts the login page's status lines show.
QStringList statusTexts(const QWidget& page) {
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->isVisibleTo(&page) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

int countPixelsUnlike(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) != colour;
    return count;
}

}  // namespace

class CMainFrameTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer()); }
    void TearDown() override {
        delete frame.data();
        TearDownMainFrameServer();
    }

    QString stored(const char* section, const char* key) {
        return CIniReader(configPath).GetString(section, key, QStringLiteral("absent"));
    }

    void makeFrame() { ASSERT_NO_FATAL_FAILURE(MainFrameServerTest::makeFrame(frameBus.get())); }
    CLoginView& login() { return *frame->GetLoginView(); }
    int state() const { return CQuarrowMessengerApp::Instance().GetLoginState(); }
    std::intptr_t send(std::uint32_t code, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
        return sendMessage(frame->GetWindowHandle(), code, wParam, lParam);
    }

    // A move of the mouse over the frame, sent whatever QTest last saw.
    Qt::CursorShape cursorAfterMoveTo(QPoint client) {
        QMouseEvent move(QEvent::MouseMove, client, frame->mapToGlobal(client), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(frame.data(), &move);
        return frame->cursor().shape();
    }

    // Types the id and the password into the page and presses Enter in each.
    void typeLogin() {
        login().focusUserId();
        QWidget* idField = frame->focusWidget();
        ASSERT_NE(idField, nullptr);
        QTest::keyClicks(idField, kUser);
        QTest::keyClick(idField, Qt::Key_Return);
        QWidget* passwordField = frame->focusWidget();
        ASSERT_NE(passwordField, nullptr);
        ASSERT_NE(passwordField, idField);
        QTest::keyClicks(passwordField, kPassword);
        QTest::keyClick(passwordField, Qt::Key_Return);
    }
    // The page's own Login of another user of the sample organisation.
    void logInAs(const QString& user, const QString& password) {
        login().setUserId(user);
        login().setPassword(password);
        login().Login(false);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedIn; }, kWaitMs));
        ASSERT_GE(server->sessionOfUser(user), 0);
    }
    // The page's own Login, as its login button does.
    void logIn(bool typed = false) {
        if (typed) {
            ASSERT_NO_FATAL_FAILURE(typeLogin());
        } else {
            login().setUserId(kUser);
            login().setPassword(kPassword);
            login().Login(false);
        }
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedIn; }, kWaitMs))
            << login().userId().toStdString();
        ASSERT_GE(server->sessionOfUser(kUser), 0);
    }

    std::unique_ptr<ProgramBus> frameBus;  // outlives the frame, which TearDown deletes
};

TEST_F(CMainFrameTest, ShowsTheLoginPageLoggedOutAndTheMainViewLoggedIn) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tessaly"));
    EXPECT_TRUE(frame->IsCreated());
    ASSERT_NE(frame->GetLoginView(), nullptr);
    ASSERT_NE(frame->GetMainView(), nullptr);
    EXPECT_TRUE(login().isVisible());
    EXPECT_FALSE(frame->GetMainView()->isVisible());
    EXPECT_EQ(frame->size(), QSize(300, 560));
    EXPECT_EQ(login().geometry(), frame->rect());
    EXPECT_TRUE(shownCaptionButtons(*frame).empty());
    const QImage loggedOut = frame->grab().toImage();
    loggedOut.save(data.filePath(QStringLiteral("logged-out.png")));

    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    EXPECT_FALSE(login().isVisible());
    EXPECT_TRUE(frame->GetMainView()->isVisible());
    EXPECT_EQ(frame->size(), QSize(300, 600));
    EXPECT_EQ(shownCaptionButtons(*frame), (std::set<int>{5700, 5701, 5702}));
    EXPECT_TRUE(frame->IsSupportResizing());
    const QImage loggedIn = frame->grab().toImage();
    loggedIn.save(data.filePath(QStringLiteral("logged-in.png")));
    // The frame's caption with its title picture shows in both; the pages
    // below it differ.
    const QRect title(118, 10, 64, 10);
    const QRgb caption = loggedIn.pixel(200, 2);
    EXPECT_GT(countPixelsUnlike(loggedIn, title, caption), 300);
    const QRect page(20, 100, 260, 300);
    EXPECT_GT(countPixelsUnlike(loggedIn, page, loggedIn.pixel(page.topLeft())), 0);
    EXPECT_NE(loggedIn.copy(page), loggedOut.copy(page));
}

TEST_F(CMainFrameTest, AWholeLoginTypedIntoThePageEndsInTheMainView) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn(true));
    EXPECT_TRUE(server->received(server->sessionOfUser(kUser)).startsWith("kimmj\t1234"));
    EXPECT_TRUE(frame->GetMainView()->isVisible());
    EXPECT_FALSE(login().isVisible());
}

// The server tells the user his own names after the login; the directory
// he downloads shows him online, also when he logs in again.
TEST_F(CMainFrameTest, EveryLoginShowsTheOwnNameLineOnline) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    for (const char* round : {"first login", "after a logout"}) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(logIn());
        // Each attempt empties the own names until the server tells them.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return CMyInfo_::GetDisplayName() == QStringLiteral("김민준"); }, kWaitMs));
        EXPECT_EQ(frame->GetMainView()->NameLineText(), QStringLiteral("김민준 (온라인)"));
        EXPECT_EQ(CDBEmulator::Instance().GetKnownUserState(kUser), 1);
        send(WM_COMMAND, client_command::Logout);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->sessionOfUser(kUser) < 0; }, kWaitMs));
    }
}

// The automatic away and its return reach the frame as its idle presence
// sends them; they show as a presence chosen by hand does.
TEST_F(CMainFrameTest, AnAutomaticAwayShowsOnTheNameLineAndInTheDirectory) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return CMyInfo_::GetDisplayName() == QStringLiteral("김민준"); }, kWaitMs));
    TrayFrame& tray = *frame;
    for (const auto& [state, nameLine] : {std::pair{2, "김민준 (자리 비움)"},
                                          std::pair{1, "김민준 (온라인)"}}) {
        SCOPED_TRACE(state);
        tray.setMyState(state);
        tray.showOwnState(state);
        EXPECT_EQ(frame->GetMainView()->NameLineText(), QString::fromUtf8(nameLine));
        EXPECT_EQ(CDBEmulator::Instance().GetKnownUserState(kUser), state);
    }
}

TEST_F(CMainFrameTest, ClosingWhileLoggedInKeepsTheSession) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());
    const int session = server->sessionOfUser(kUser);
    send(WM_CLOSE);
    EXPECT_FALSE(frame->IsExitRequested());
    QTest::qWait(50);
    ASSERT_FALSE(frame.isNull());
    // Without a notification area (the offscreen desktop) the window is
    // minimised instead of hidden, so it can always be found again.
    if (frame->desktopHasTray())
        EXPECT_FALSE(frame->isVisible());
    else
        EXPECT_TRUE(frame->isMinimized());
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedIn);
    EXPECT_TRUE(server->isOpen(session));
    // The desktop's own close button behaves the same.
    EXPECT_FALSE(frame->close());
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedIn);
    // The system command's close goes the same way, in the frame's next turn.
    send(WM_SYSCOMMAND, SC_RESTORE);
    ASSERT_FALSE(frame->isMinimized());
    send(WM_SYSCOMMAND, CMainFrame::kScClose);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frame->desktopHasTray() ? !frame->isVisible() : frame->isMinimized(); },
        kWaitMs));
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedIn);
    // A second start asks the first to restore itself.
    send(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized());
}

TEST_F(CMainFrameTest, ExitWhileLoggedInLogsOutBeforeTheWindowCloses) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());
    const int session = server->sessionOfUser(kUser);
    ASSERT_TRUE(CDBEmulator::Instance().HasEntry(kUser));
    CloseWitness witness;
    frame->installEventFilter(&witness);
    send(WM_COMMAND, client_command::Exit);
    EXPECT_EQ(witness.closes, 1);
    EXPECT_EQ(witness.stateAtClose, CQuarrowMessengerApp::kLoggedOut);
    EXPECT_FALSE(witness.linkConnectedAtClose);
    EXPECT_FALSE(witness.directoryHadUserAtClose);
    EXPECT_TRUE(server->waitForClosed(session, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, kWaitMs));
}

TEST_F(CMainFrameTest, AFrameWhoseSkinDoesNotLoadClosesItself) {
    frame = new CMainFrame(nullptr, configPath, passwords);
    ASSERT_TRUE(frame->Create());
    QString error;
    EXPECT_FALSE(frame->InitializeSkin(QStringLiteral("missing"), error, nullptr, false));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, kWaitMs));
}

TEST_F(CMainFrameTest, TheQuitRequestOfAnotherProgramClosesAtOnceWhileLoggedOut) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    send(CMainFrame::UM_QUIT_MESSENGER);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, kWaitMs));
}

TEST_F(CMainFrameTest, TheUsersOwnLogoutStartsNoCountdown) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());
    const int session = server->sessionOfUser(kUser);
    send(WM_COMMAND, client_command::Logout);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedOut);
    EXPECT_TRUE(login().isVisible());
    EXPECT_FALSE(frame->GetMainView()->isVisible());
    EXPECT_TRUE(login().password().isEmpty());
    EXPECT_TRUE(statusTexts(login()).contains(kPleaseLogIn))
        << statusTexts(login()).join(u'|').toStdString();
    EXPECT_FALSE(CDBEmulator::Instance().HasEntry(kUser));
    EXPECT_TRUE(server->waitForClosed(session, kWaitMs));
    timers.advance(5000);
    EXPECT_FALSE(login().controller().isCountingDown());
}

TEST_F(CMainFrameTest, LogoutRefusesTheOpenConsentQuestionsFirst) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());
    std::vector<std::pair<std::uint32_t, bool>> answers;
    std::vector<int> statesWhenAnswered;
    CMFAllowDlg::SetAnswerFunction([&](std::uint32_t id, bool accept) {
        answers.emplace_back(id, accept);
        statesWhenAnswered.push_back(state());
        return true;
    });
    ASSERT_NE(CreateMFAllowDlg(CMFAllowDlg::kKindNote, QStringLiteral("a"), 0x10000001, nullptr),
              nullptr);
    ASSERT_NE(CreateMFAllowDlg(CMFAllowDlg::kKindFile, QStringLiteral("b"), 0x10000002, nullptr),
              nullptr);

    send(WM_COMMAND, client_command::Logout);
    CMFAllowDlg::SetAnswerFunction(nullptr);

    EXPECT_EQ(answers, (std::vector<std::pair<std::uint32_t, bool>>{{0x10000001, false},
                                                                    {0x10000002, false}}));
    EXPECT_EQ(statesWhenAnswered,
              (std::vector<int>{CQuarrowMessengerApp::kLoggedIn, CQuarrowMessengerApp::kLoggedIn}))
        << "refused before the session ends";
    EXPECT_EQ(CountMFAllowDlgs(), 0);
}

// "RequestConnect" from the server: a sender waits at the relay, and the
// frame opens a connection of its own there that names the relay number.
TEST_F(CMainFrameTest, RequestConnectOpensAnIncomingConnectionAtTheRelay) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());
    relay_test::ScriptedRelay relay;
    QByteArray hello;
    relay.play([&](relay_test::ScriptedRelay& r) {
        r.acceptBesideStoredItemsFetch(
            kUser.size(), [&](relay_test::RelayConnection& connection, const QByteArray& start) {
                hello = start + connection.readUntil("\f");
            });
    });
    CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
    CServerInfo_::SetRelayPort(relay.port());
    CServerInfo_::SetP2PPort(0);
    CUpDownManager& manager = CUpDownManager::Instance();
    ASSERT_TRUE(manager.init(frame->mainView()));

    EXPECT_EQ(send(UM_NOTIFY_RECEIVE_PACKET, 8, 3000000000), 0);
    relay.finish();
    manager.cleanup();
    CServerInfo_::SetRelayAddress(QString());
    CServerInfo_::SetRelayPort(0);
    EXPECT_EQ(hello, "hello\t3000000000\f");
}

TEST_F(CMainFrameTest, LogoutEndsTheTransfersOfTheSession) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());

    send(WM_COMMAND, client_command::Logout);

    // Nothing is received for a user who is gone: the listener and the
    // stored-items fetch end with the login.
    EXPECT_TRUE(CUpDownManager::Instance().IsCleaningUp());
}

TEST_F(CMainFrameTest, ASavedPasswordStaysOnThePageAfterLogout) {
    setting("MessengerAppInfo", "SAVE_PASSWORD", "1");
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());
    send(WM_COMMAND, client_command::Logout);
    EXPECT_EQ(login().password(), kPassword);
}

TEST_F(CMainFrameTest, ALostConnectionLogsOutWithTheCountdown) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(server->close(server->sessionOfUser(kUser)));
    // The link posts its notice; the frame handles it in its own turn.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == CQuarrowMessengerApp::kLoggedOut; }, kWaitMs));
    EXPECT_TRUE(login().isVisible());
    EXPECT_TRUE(login().controller().isCountingDown());
}

struct WatchdogCase {
    const char* name;
    std::uint32_t startTick;
    int tickSteps;  // seconds of the 1000 ms timer
    bool loggedOut;
};

void PrintTo(const WatchdogCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectionWatchdog : public CMainFrameTest,
                           public ::testing::WithParamInterface<WatchdogCase> {};

// A login step that the server never answers: as if the page had seen the
// connection stand, its own three-second wait is taken off and the frame's
// watchdog started, as the page does; then the client's next request goes
// out and nothing comes back.
TEST_P(ConnectionWatchdog, LogsOutOnlyAfterMoreThanFiveSeconds) {
    const WatchdogCase& c = GetParam();
    clock.setTickCount(c.startTick);
    server->setSilent(true);
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    login().setUserId(kUser);
    login().setPassword(kPassword);
    login().Login(false);
    ASSERT_EQ(state(), CQuarrowMessengerApp::kConnecting);
    ASSERT_TRUE(agent.IsConnected());
    killTimer(login().handle(), LoginPageController::kConnectWaitTimer);
    setTimer(frame->GetWindowHandle(), TIMER_CONNECTION_WATCHDOG, 1000);
    ASSERT_TRUE(agent.SendCommand(QStringLiteral("MyFolderRequest")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent.GetPendingSendTime() != 0; }, kWaitMs));
    ASSERT_EQ(agent.GetPendingSendTime(), c.startTick);
    for (int step = 0; step < c.tickSteps; ++step)
        timers.advance(1000);
    EXPECT_EQ(state() == CQuarrowMessengerApp::kLoggedOut, c.loggedOut);
    EXPECT_EQ(login().controller().isCountingDown(), c.loggedOut);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, ConnectionWatchdog,
    ::testing::Values(WatchdogCase{"FiveSecondsAreNotEnough", 1000, 5, false},
                      WatchdogCase{"SixSecondsLogOut", 1000, 6, true},
                      WatchdogCase{"TheTickCountWrapsInBetween", 0xFFFFF000u, 6, true},
                      WatchdogCase{"BeforeTheWrapNothingYet", 0xFFFFF000u, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMainFrameTest, TheDownloadTimeOutShowsItsTextsAndLogsOut) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kConnecting);
    send(WM_TIMER, TIMER_DIRECTORY_DOWNLOAD);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedOut);
    // The logout's own status line follows the time-out's.
    EXPECT_TRUE(login().controller().isCountingDown());
}

// parkjh keeps no buddy groups: his list of them is empty but ends.
TEST_F(CMainFrameTest, AUserWithoutBuddyGroupsStaysLoggedInPastTheDownloadTimeOut) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ASSERT_NO_FATAL_FAILURE(logInAs(kUserWithoutGroups, kPasswordWithoutGroups));
    const int session = server->sessionOfUser(kUserWithoutGroups);
    // What the link asked of the frame's timers before the login ended.
    QCoreApplication::sendPostedEvents();
    timers.advance(kDirectoryDownloadTimeoutMs + 1000);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedIn);
    EXPECT_FALSE(login().controller().isCountingDown());
    EXPECT_TRUE(server->isOpen(session));
}

TEST_F(CMainFrameTest, AServerThatNeverEndsTheBuddyGroupsTimesTheLoginOut) {
    server->setMyFolderEndWithheld(true);
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    login().setUserId(kUserWithoutGroups);
    login().setPassword(kPasswordWithoutGroups);
    login().Login(false);
    // The server's own wait would block the messages the frame is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->waitForPacket(0, "MyFolderRequest", 0); },
                                kWaitMs));
    // The link set the download timer before it asked for the list.
    QCoreApplication::sendPostedEvents();
    timers.advance(kDirectoryDownloadTimeoutMs - 1);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kConnecting);
    timers.advance(1);
    EXPECT_EQ(state(), CQuarrowMessengerApp::kLoggedOut);
    EXPECT_TRUE(login().controller().isCountingDown());
    EXPECT_TRUE(server->waitForClosed(0, kWaitMs));
}

struct QueryCase {
    int loginState;
    const char* gmAvailable;  // null: not configured
    std::uintptr_t what;
    std::intptr_t answer;
};

class QueryMessengerState : public CMainFrameTest,
                            public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryMessengerState, AnswersWhatOtherProgramsAsk) {
    const QueryCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    if (c.gmAvailable)
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("GM_AVAILABLE:") +
                                                     QString::fromUtf8(c.gmAvailable));
    CQuarrowMessengerApp::Instance().SetLoginState(c.loginState);
    EXPECT_EQ(send(CMainFrame::UM_QUERY_MESSENGER_STATE, c.what), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Table, QueryMessengerState,
                         ::testing::Values(QueryCase{2, nullptr, 1, 100},
                                           QueryCase{1, nullptr, 1, 0}, QueryCase{0, nullptr, 1, 0},
                                           QueryCase{0, "Y", 2, 100}, QueryCase{2, "y", 2, 0},
                                           QueryCase{2, "Y ", 2, 0}, QueryCase{2, nullptr, 2, 0},
                                           QueryCase{2, "Y", 3, 0}, QueryCase{2, "Y", 0, 0}));

TEST_F(CMainFrameTest, SubscriptionMessagesCountOnlyWhileLoggedIn) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    RecordingWindow subscriber;
    QString label;
    const int cookie = CUserStatusNotifyAgent::Instance().Subscribe(
        subscriber.registration.handle(), kUser, label);
    ASSERT_GT(cookie, 0);
    const auto window = subscriber.registration.handle().toParam();
    for (int loginState : {0, 1}) {
        CQuarrowMessengerApp::Instance().SetLoginState(loginState);
        EXPECT_EQ(send(UM_REQUEST_SUBSCRIBED_STATUS, cookie, window), 0);
        EXPECT_EQ(send(UM_UNSUBSCRIBE_WINDOW, 0, window), 0);
    }
    QTest::qWait(20);
    EXPECT_EQ(subscriber.count(UM_SUBSCRIBED_STATUS, std::uintptr_t(cookie)), 0);
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    EXPECT_EQ(send(UM_REQUEST_SUBSCRIBED_STATUS, cookie, window), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return subscriber.count(UM_SUBSCRIBED_STATUS, std::uintptr_t(cookie)) == 1; },
        kWaitMs));
    // Still subscribed after the logged-out removal; now it goes.
    EXPECT_EQ(send(UM_UNSUBSCRIBE_WINDOW, 0, window), 0);
    CUserStatusNotifyAgent::Instance().Notify(kUser, 3);
    QTest::qWait(20);
    EXPECT_EQ(subscriber.count(UM_SUBSCRIBED_STATUS, std::uintptr_t(cookie)), 1);
    CUserStatusNotifyAgent::Instance().RemoveAll();
}

// The default skin's link area: (30, 5) to (150, 25), method "all".
TEST_F(CMainFrameTest, TheLinkAreaOpensTheHomePageOfTheMainView) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    ASSERT_TRUE(frame->IsLinkAreaActive());
    EXPECT_EQ(frame->GetLinkAreaRect(), QRect(QPoint(30, 5), QPoint(149, 24)));
    struct Services : MainWindowServices {
        WindowHandle mainView() override { return view.registration.handle(); }
        RecordingWindow view;
    } services;
    ClientServices::install(&services);
    const QPoint inside(40, 12);
    ASSERT_EQ(frame->childAt(inside), nullptr);
    EXPECT_EQ(cursorAfterMoveTo(inside), Qt::PointingHandCursor);
    QTest::mouseClick(frame.data(), Qt::LeftButton, {}, inside);
    QTest::mouseClick(frame.data(), Qt::LeftButton, {}, QPoint(200, 12));
    QTest::qWait(20);
    EXPECT_EQ(services.view.count(WM_COMMAND, CMainFrame::kHomePageCommand), 1);
    ClientServices::install(static_cast<MainWindowServices*>(frame.data()));
}

TEST_F(CMainFrameTest, TheSystemMenuKeepsTheArrowOverTheLinkAreaWhileItIsOpen) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    const QPoint inside(40, 12);
    auto cursorAfterMove = [&] { return cursorAfterMoveTo(inside); };
    std::optional<Qt::CursorShape> whileOpen;
    QStringList items;
    menutest::WhenAMenuOpens(
        [&] { send(WM_COMMAND, CMainFrame::kSystemMenuButtonId); },
        [&](QMenu& menu) {
            whileOpen = cursorAfterMove();
            items = menutest::ItemTexts(menu);
            menu.close();
        },
        kWaitMs);
    ASSERT_TRUE(whileOpen.has_value());
    EXPECT_EQ(*whileOpen, Qt::ArrowCursor);
    EXPECT_TRUE(items.contains(QStringLiteral("대화중 받은 파일 폴더 열기(&R)")));
    EXPECT_EQ(cursorAfterMove(), Qt::PointingHandCursor);
}

struct PositionCase {
    const char* name;
    QPoint place;
    bool minimised;
    const char* x;  // what the settings hold afterwards
    const char* y;
};

void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedPosition : public CMainFrameTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(SavedPosition, IsWrittenOnlyForAWindowThatIsOnScreen) {
    const PositionCase& c = GetParam();
    setting("AppSetting", "MAINWND_POSITION_X", "7");
    setting("AppSetting", "MAINWND_POSITION_Y", "8");
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    frame->move(c.place);
    if (c.minimised)
        frame->showMinimized();
    QTest::qWait(20);
    delete frame.data();
    EXPECT_EQ(stored("AppSetting", "MAINWND_POSITION_X"), QString::fromLatin1(c.x));
    EXPECT_EQ(stored("AppSetting", "MAINWND_POSITION_Y"), QString::fromLatin1(c.y));
}

INSTANTIATE_TEST_SUITE_P(
    Places, SavedPosition,
    ::testing::Values(PositionCase{"OnScreen", {100, 50}, false, "100", "50"},
                      PositionCase{"AtTheCorner", {0, 0}, false, "0", "0"},
                      PositionCase{"AboveTheScreen", {100, -20}, false, "7", "8"},
                      PositionCase{"LeftOfTheScreen", {-5, 40}, false, "7", "8"},
                      PositionCase{"Minimised", {100, 50}, true, "7", "8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMainFrameTest, ThePickersAreClosedByTheBeginningOfTheirTitle) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    CountingWindow picker(QStringLiteral("사용자 선택 >> 대화 상대 초대"));
    CountingWindow hiddenPicker(QStringLiteral("사용자 선택_HIDE"));
    CountingWindow other(QStringLiteral("메모 - 사용자 선택"));
    picker.show();
    other.show();
    frame->CloseWindowsByCaption(QStringLiteral("사용자 선택"));
    QTest::qWait(20);
    EXPECT_EQ(picker.closes, 1);
    EXPECT_EQ(hiddenPicker.closes, 1);
    EXPECT_EQ(other.closes, 0);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(other.isVisible());
}

TEST_F(CMainFrameTest, OtherCaptionsAreWholeTitlesInAnyCase) {
    setting("OtherAppCaptionInfo", "CHAT_CLIENT_CAPTION_TEXT", "Moothall Chat");
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    CountingWindow chat(QStringLiteral("moothall chat"));
    CountingWindow longer(QStringLiteral("Moothall Chat 2"));
    CountingWindow groupMessage(QStringLiteral("동보 메시지 수신 (긴급메시지)"));
    CountingWindow weather(QStringLiteral("기상정보"));
    for (QWidget* window : {static_cast<QWidget*>(&chat), static_cast<QWidget*>(&longer),
                            static_cast<QWidget*>(&groupMessage), static_cast<QWidget*>(&weather)})
        window->show();
    EXPECT_TRUE(frame->IsWindowCaptionPresent(QStringLiteral("MOOTHALL CHAT")));
    EXPECT_FALSE(frame->IsWindowCaptionPresent(QStringLiteral("Moothall")));
    EXPECT_FALSE(frame->IsWindowCaptionPresent(QString()));
    frame->CloseWindowsByCaption(QString());
    QTest::qWait(20);
    EXPECT_EQ(chat.closes, 0);
    // A logout closes them all.
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    frame->Logout(true, false);
    QTest::qWait(20);
    EXPECT_EQ(chat.closes, 1);
    EXPECT_EQ(longer.closes, 0);
    EXPECT_EQ(groupMessage.closes, 1);
    EXPECT_EQ(weather.closes, 1);
}

TEST_F(CMainFrameTest, OtherProgramsWindowsAreClosedByTitleInAnyCaseAndPickersByTheirBeginning) {
    setting("OtherAppCaptionInfo", "CHAT_CLIENT_CAPTION_TEXT", "Moothall Chat");
    const QString busFolder = data.filePath(QStringLiteral("run"));
    frameBus = std::make_unique<ProgramBus>(busFolder, QStringLiteral("frame"));
    ASSERT_TRUE(frameBus->isListening());
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    OtherProgramEndpoint other(busFolder + QStringLiteral("/bus-other"));
    ASSERT_TRUE(other.isListening());
    const std::uint32_t otherSlot = frame->GetWindowHandle().slot() == 77 ? 78 : 77;
    const WindowHandle picker = WindowHandle::make(otherSlot, 1);
    const WindowHandle chat = WindowHandle::make(otherSlot, 2);
    const WindowHandle notAPicker = WindowHandle::make(otherSlot, 3);
    const WindowHandle longerTitle = WindowHandle::make(otherSlot, 4);
    // Listed by the other endpoint but of this program's slot: this program
    // looks at its own windows directly.
    const WindowHandle ours = WindowHandle::make(frame->GetWindowHandle().slot(), 0xFFFFF0);
    other.add(picker, QStringLiteral("사용자 선택 >> 대화 상대 초대"));
    other.add(chat, QStringLiteral("MOOTHALL CHAT"));
    other.add(notAPicker, QStringLiteral("다른 사용자 선택"));
    other.add(longerTitle, QStringLiteral("Moothall Chat 2"));
    other.add(ours, QStringLiteral("사용자 선택"));

    EXPECT_TRUE(frame->IsWindowCaptionPresent(QStringLiteral("moothall chat")));
    EXPECT_FALSE(frame->IsWindowCaptionPresent(QStringLiteral("Moothall")));
    EXPECT_FALSE(frame->IsWindowCaptionPresent(QStringLiteral("사용자 선택")));  // ours only

    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    frame->Logout(true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.posted().size() >= 2; }, kWaitMs));
    QTest::qWait(100);  // room for a post that should not come
    std::vector<OtherProgramEndpoint::Post> posted = other.posted();
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(posted, (std::vector<OtherProgramEndpoint::Post>{{picker, platform::WM_CLOSE},
                                                               {chat, platform::WM_CLOSE}}));
}

// The phone console is another program; the search list finds its windows
// on the bus the frame was given.
TEST_F(CMainFrameTest, TheSearchListFindsThePhoneConsoleOnTheFramesBus) {
    class ConsoleWindow : public QWidget, public MessageTarget {
    public:
        explicit ConsoleWindow(ProgramBus& bus)
            : adapter(*this, *this, QStringLiteral("Ondrel Agent"), &bus) {}
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            return 0;
        }
        WindowAdapter adapter;
    };
    const QString busFolder = data.filePath(QStringLiteral("run"));
    frameBus = std::make_unique<ProgramBus>(busFolder, QStringLiteral("frame"));
    ProgramBus consoleBus(busFolder, QStringLiteral("console"));
    ASSERT_TRUE(frameBus->isListening());
    ASSERT_TRUE(consoleBus.isListening());
    consoleBus.acceptFromOtherPrograms({WM_COPYDATA});
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    ConsoleWindow console(consoleBus);
    console.show();

    const CSearchUserListCtrl& list = frame->GetMainView()->SearchUserView().ResultList();
    EXPECT_EQ(list.DropTargetOf(&console), SearchDropTarget::CallAgent);
}

struct PowerCase {
    const char* name;
    int code;
    int stateBefore;
    const char* autoLogin;
    int stateAfter;
};

void PrintTo(const PowerCase& c, std::ostream* os) {
    *os << c.name;
}

class PowerEvents : public CMainFrameTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerEvents, SuspendLogsOutAndResumeLogsInWhenAsked) {
    const PowerCase& c = GetParam();
    setting("MessengerAppInfo", "AUTO_LOGIN", c.autoLogin);
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    login().setUserId(kUser);
    login().setPassword(kPassword);
    CQuarrowMessengerApp::Instance().SetLoginState(c.stateBefore);
    frame->OnPowerEvent(c.code);
    EXPECT_EQ(state(), c.stateAfter);
    EXPECT_TRUE(prompts.requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Codes, PowerEvents,
                         ::testing::Values(PowerCase{"QuerySuspend", 0, 2, "0", 0},
                                           PowerCase{"QueryStandby", 1, 2, "0", 0},
                                           PowerCase{"Suspend", 4, 2, "1", 0},
                                           PowerCase{"Standby", 5, 2, "0", 0},
                                           PowerCase{"ResumeLogsIn", 7, 0, "1", 1},
                                           PowerCase{"ResumeLogsInOnTrue", 7, 0, "True", 1},
                                           PowerCase{"ResumeWithoutAutoLogin", 7, 0, "0", 0},
                                           PowerCase{"ResumeWithAutoLoginFalse", 7, 0, "False", 0},
                                           PowerCase{"ResumeWhileLoggedIn", 7, 2, "1", 2},
                                           PowerCase{"OtherCodesDoNothing", 10, 2, "1", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMainFrameTest, AlwaysOnTopTogglesAndIsSaved) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    send(WM_COMMAND, client_command::AlwaysOnTop);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(stored("MessengerAppInfo", "TOP_MOST"), QStringLiteral("True"));
    send(WM_COMMAND, client_command::AlwaysOnTop);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(stored("MessengerAppInfo", "TOP_MOST"), QStringLiteral("False"));
}

TEST_F(CMainFrameTest, ThePublicPictureCommandRunsTheInstalledDialogWithoutParent) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    std::vector<QWidget*> parents;
    UserPictureDialog::Install([&](QWidget* parent) {
        parents.push_back(parent);
        return false;
    });
    EXPECT_EQ(send(WM_COMMAND, client_command::ChangePhoto), 1);
    UserPictureDialog::Install({});
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0], nullptr);
}

TEST_F(CMainFrameTest, TheNewVersionQuestionRestartsOnlyOnYes) {
    ASSERT_NO_FATAL_FAILURE(makeFrame());
    prompts.queueAnswer(PromptAnswer::No);
    send(WM_COMMAND, client_command::CheckNewVersion);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.requests()[0].caption, QStringLiteral("Tessaly"));
    EXPECT_TRUE(
        prompts.requests()[0].text.startsWith(QStringLiteral("메신저를 업그레이드 합니다.")));
    EXPECT_FALSE(frame->IsExitRequested());
    EXPECT_FALSE(CQuarrowMessengerApp::Instance().IsUpdatePending());
    prompts.queueAnswer(PromptAnswer::Yes);
    send(WM_COMMAND, client_command::CheckNewVersion);
    EXPECT_TRUE(CQuarrowMessengerApp::Instance().IsUpdatePending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, kWaitMs));
    CQuarrowMessengerApp::Instance().BuildRestartArgs(false);
}
