// The link agent against a loopback server: the connection, the words of
// the login dialogue, the rows stored on the socket thread, what reaches the
// packet worker, the login steps, close routing and the thread lifecycle.
#include <atomic>
#include <chrono>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/ServerPacketFramer.h"
#include "platform/ThreadEvent.h"
#include "platform/TimerSource.h"
#include "tests/core/ServerLinkTestSupport.h"
#include "tests/platform/RefusingPort.h"

using namespace linktest;

namespace {

class ServerLink : public LinkFixture {
protected:
    // Sends a packet the first stage does not consume and waits until the
    // worker has handed it over: everything written before it has then been
    // through both stages.
    void syncWithWorker() {
        const QString mark = QString::number(++syncs_);
        ASSERT_TRUE(server.write("Status\t" + mark.toLatin1() + "\f"));
        ASSERT_TRUE(pollUntil([&] {
            const std::vector<_tagServerPacket> packets = handler.packets();
            return !packets.empty() && packets.back().command == u"Status" &&
                   packets.back().parameters == QStringList{mark};
        }));
    }

private:
    int syncs_ = 0;
};

}  // namespace

TEST_F(ServerLink, LoginWordsAreAnsweredAtOnceAndNotDispatched) {
    connectLink();
    struct WordCase {
        const char* word;
        const char* answer;
    };
    const WordCase cases[] = {
        {"Welcome\f", "GOR\f"},      {"OrganizationSize\t3120\f", "OrganizationRequest\f"},
        {"GOREND\f", "GUL\f"},       {"MyFolderEnd\f", "ConfigRequest\f"},
        {"ConfigEnd\f", "Thanks\f"},
    };
    for (const WordCase& c : cases) {
        ASSERT_TRUE(server.write(c.word));
        EXPECT_EQ(server.readPacket(), c.answer) << c.word;
    }
    // Without its count the size word is not answered but dispatched.
    ASSERT_TRUE(server.write("OrganizationSize\f"));
    syncWithWorker();
    EXPECT_EQ(handler.commands(), QStringList({"OrganizationSize", "Status"}));
    EXPECT_TRUE(server.readFor(50).isEmpty());
}

TEST_F(ServerLink, DirectoryRowsAreStoredOnTheSocketThread) {
    connectLink();
    ASSERT_TRUE(
        server.write("Organization\tu9\tD1\t10.0.0.9\t1\tKim#Staff\t4\tseventh\tnick8\t13\f"
                     "Organization\tu5\tD1\t10.0.0.5\t1\tLee\f"
                     "WOrganization\tw8\tD1\t10.0.0.8\t2\tPark\t3\t43\twnick\f"
                     "SOrganization\ts6\tD1\t10.0.0.6\t1\tChoi\t2\f"
                     "Favorate\tu9\tF1\t10.0.0.9\t1\tKim\tx\f"
                     "MyFolder\tu9\tM1\tKim\t1\f"
                     "Config\tPROXY_PORT:7000\f"
                     "Config\t\f"
                     "nop\tx\f"
                     "nop\f"
                     "SYSTEM\tAdd\ta7\tD1\t10.0.0.7\t1\tJung\t6\t13\f"));
    syncWithWorker();

    _tagTreeData entry;
    ASSERT_TRUE(directory.GetUserInfoAtOrganization(QStringLiteral("u9"), entry));
    EXPECT_EQ(entry.strName, "Kim#Staff");
    EXPECT_EQ(entry.strSortOrder, "4");
    EXPECT_EQ(entry.strNickName, "nick8");  // the eighth field
    EXPECT_EQ(entry.nPhoneState, 1);        // from the ninth
    EXPECT_EQ(entry.nDetail, 3);
    EXPECT_FALSE(directory.HasEntry(QStringLiteral("u5")));
    ASSERT_TRUE(directory.GetUserInfoAtOrganization(QStringLiteral("w8"), entry));
    EXPECT_EQ(entry.strNickName, "wnick");
    EXPECT_EQ(entry.nPhoneState, 4);
    EXPECT_TRUE(directory.HasEntry(QStringLiteral("s6")));
    EXPECT_TRUE(directory.HasEntry(QStringLiteral("a7")));
    EXPECT_TRUE(directory.IsFavorite(QStringLiteral("u9")));
    EXPECT_TRUE(directory.IsInMyFolder(QStringLiteral("M1"), QStringLiteral("u9")));
    EXPECT_EQ(directory.GetConfigurationInfo(QStringLiteral("PROXY_PORT")), "7000");

    // The short row, the search row, the keep-alive with a parameter and the
    // server's notice go on to the dispatcher, in arrival order.
    EXPECT_EQ(handler.commands(),
              QStringList({"Organization", "SOrganization", "nop", "SYSTEM", "Status"}));
    EXPECT_EQ(handler.packets()[0].parameters.size(), 5);
    EXPECT_EQ(handler.packets()[0].socketKind, kMessengerServerSocketKind);
}

// The list of my folders may be empty: its end stops the wait as a first row
// does. Only a server that sends neither lets the time-out come.
TEST_F(ServerLink, TheDownloadTimerRunsFromFavorateEndToTheFirstMyFolderRowOrTheListsEnd) {
    platform::ManualTimerSource timers(clock);
    platform::MessageDispatcher::instance().setTimerSource(&timers);
    connectLink();
    const char* const firstOfTheList[] = {"MyFolder\tu1\tM1\tKim\t1\f", "MyFolderEnd\f"};
    for (const char* first : firstOfTheList) {
        SCOPED_TRACE(first);
        // The timer starts and stops on the main frame's thread.
        EXPECT_TRUE(agent.OnFavorateEnd());
        EXPECT_EQ(server.readPacket(), "MyFolderRequest\f");
        EXPECT_TRUE(pollUntil([&] { return timers.activeCount() == 1u; }));
        ASSERT_TRUE(server.write(first));
        syncWithWorker();
        EXPECT_TRUE(pollUntil([&] { return timers.activeCount() == 0u; }));
    }
    EXPECT_EQ(server.readPacket(), "ConfigRequest\f");
    platform::MessageDispatcher::instance().setTimerSource(nullptr);
}

TEST_F(ServerLink, OrganizationEndShowsItsStatusAndAsksForTheFavourites) {
    connectLink();
    EXPECT_TRUE(agent.OnOrganizationEnd());
    EXPECT_EQ(server.readPacket(), "FavorateRequest\f");
    EXPECT_EQ(journal.events(),
              std::vector<Event>({{"login", UM_CONNECT_RESULT, 0,
                                   QStringLiteral("조직도를 전송 받고 있습니다.")}}));
}

TEST_F(ServerLink, CompletingTheLoginRunsItsStepsInOrder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString settingsPath = folder.filePath(QStringLiteral("Messenger.Config"));
    CEnviromentInfo_::SetConfigFilePath(settingsPath);
    for (const char* line : {"PROXYSERVER:10.1.1.1", "PROXY_PORT:7000x", "VDO_PORT:12",
                             "PHONE_SERVICE_UC_ADDRESS:uc.example", "PHONE_SMS_FOLDER:sms",
                             "REMOTE_CONTROL_PORT:5900"})
        directory.AddConfigurationInfo(QString::fromLatin1(line));
    CServerInfo_::SetP2PPort(99);
    transfers.initSucceeds = false;
    ASSERT_TRUE(agent.Start());

    agent.CompleteLogin();

    const std::uintptr_t frameId = mainWindow.frame.value();
    const std::uintptr_t viewId = mainWindow.view.value();
    const std::vector<Event> expected = {
        {"login", UM_CONNECT_RESULT, 0,
         QStringLiteral("메신저 서버의 사용자 인증 작업을 확인중입니다.")},
        {"login", UM_CONNECT_RESULT, 0, QStringLiteral("조직도를 구성하고 있습니다.")},
        {"view", UM_NOTIFY_PACKET_WHISPER_INFO, 21, ""},
        {"daemon", 0, frameId, QStringLiteral("start ") + mainWindow.view.toText()},
        {"login", UM_NOTIFY_LOGIN_PACKET, 3, ""},
        {"myList", UM_REBUILD_MY_LIST, 1, ""},
        {"groupList", UM_REBUILD_GROUP_LIST, 1, ""},
        {"view", UM_NOTIFY_PACKET_WHISPER_INFO, 4, ""},
        {"transfers", 0, viewId, "init"},
    };
    EXPECT_EQ(journal.events(), expected);

    EXPECT_EQ(CServerInfo_::GetRelayAddress(), "10.1.1.1");
    EXPECT_EQ(CServerInfo_::GetRelayPort(), 7000);
    EXPECT_EQ(CServerInfo_::GetVdoPort(), 12);
    EXPECT_EQ(CServerInfo_::GetP2PPort(), 0);  // absent: empty, so 0
    EXPECT_EQ(CServerInfo_::GetPhoneServiceUcAddress(), "uc.example");
    EXPECT_EQ(CServerInfo_::GetSmsFolder(), "sms");
    EXPECT_EQ(CServerInfo_::GetRemoteControlPort(), 5900);

    const CIniReader settings(settingsPath);
    const QString section = QStringLiteral("MessengerServerInfo");
    EXPECT_EQ(settings.GetString(section, QStringLiteral("PROXY_SERVER"), QStringLiteral("-")),
              "10.1.1.1");
    EXPECT_EQ(settings.GetString(section, QStringLiteral("PROXY_PORT"), QStringLiteral("-")),
              "7000x");
    EXPECT_EQ(settings.GetString(section, QStringLiteral("P2P_PORT"), QStringLiteral("-")), "");
    EXPECT_EQ(
        settings.GetString(section, QStringLiteral("REMOTE_CONTROL_PORT"), QStringLiteral("-")),
        "5900");
    // Values of the phone's call control and the SMS server are not settings.
    EXPECT_EQ(settings.GetString(section, QStringLiteral("PHONE_SMS_FOLDER"), QStringLiteral("-")),
              "-");
    CEnviromentInfo_::SetConfigFilePath(QString());
}

TEST_F(ServerLink, TheLinkReportsItsStateAndTimeStamps) {
    EXPECT_FALSE(agent.IsSocketCreated());
    EXPECT_FALSE(agent.IsConnected());
    ASSERT_TRUE(server.listen());
    CServerInfo_::SetServerPort(server.port());
    ASSERT_TRUE(agent.Start());
    EXPECT_TRUE(agent.IsSocketCreated());
    EXPECT_FALSE(agent.IsConnected());
    EXPECT_FALSE(agent.SendIcon(1));  // not connected: nothing to send through
    EXPECT_EQ(agent.GetPendingSendTime(), 0u);

    ASSERT_TRUE(agent.ConnectClientSocket());
    ASSERT_TRUE(server.accept());
    EXPECT_FALSE(agent.isAnswerThread());
    clock.setTickCount(1000);
    EXPECT_TRUE(agent.SendIcon(1));
    EXPECT_EQ(agent.GetPendingSendTime(), 1000u);
    EXPECT_EQ(agent.GetLastIOTime(), 1000u);

    // An answer of any kind ends the wait for one.
    clock.setTickCount(1500);
    syncWithWorker();
    EXPECT_EQ(agent.GetPendingSendTime(), 0u);
    EXPECT_EQ(agent.GetLastIOTime(), 1500u);

    agent.DisconnectClientSocket();
    EXPECT_FALSE(agent.IsConnected());
    EXPECT_TRUE(server.waitForClientClose());
    EXPECT_EQ(agent.GetLastIOTime(), 0u);
    EXPECT_TRUE(agent.IsSocketCreated());

    agent.Stop();
    EXPECT_FALSE(agent.IsSocketCreated());
}

TEST_F(ServerLink, PacketsAreDroppedWhileTheAgentIsStopped) {
    _tagServerPacket packet;
    packet.command = QStringLiteral("Welcome");
    EXPECT_FALSE(agent.OnPacket(packet));
}

TEST_F(ServerLink, ConnectingTwiceStartsAFreshConnection) {
    connectLink();
    EXPECT_TRUE(agent.ConnectClientSocket());
    EXPECT_TRUE(server.waitForClientClose());
    ASSERT_TRUE(server.accept());
    EXPECT_TRUE(agent.SendCommand(QStringLiteral("GOR")));
    EXPECT_EQ(server.readPacket(), "GOR\f");
}

TEST_F(ServerLink, ANewConnectionStartsWithAnEmptyTail) {
    connectLink();
    ASSERT_TRUE(server.write("Status\tx\fWel"));
    ASSERT_TRUE(handler.waitForCount(1));
    agent.DisconnectClientSocket();
    ASSERT_TRUE(agent.ConnectClientSocket());
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(server.write("come\f"));
    ASSERT_TRUE(handler.waitForCount(2));
    EXPECT_EQ(handler.commands(), QStringList({"Status", "come"}));
    EXPECT_TRUE(server.readFor(50).isEmpty());  // no answer to a "Welcome"
}

// ---- The connect bound ----

namespace {

// Connections that the listener never accepts, until its queue is full and
// the next connect gets no answer at all.
class FilledBacklog {
public:
    ~FilledBacklog() {
        for (int fd : sockets_)
            ::close(fd);
    }
    bool fill(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int attempt = 0; attempt < 64; ++attempt) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return false;
            sockets_.push_back(fd);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd watched{fd, POLLOUT, 0};
            if (::poll(&watched, 1, 300) == 0)
                return true;  // this one hangs: the queue is full
        }
        return false;
    }

private:
    std::vector<int> sockets_;
};

}  // namespace

TEST_F(ServerLink, AConnectToAServerThatNeverAnswersEndsAfterFiveSeconds) {
    ASSERT_TRUE(server.listen(0, 0));
    FilledBacklog backlog;
    if (!backlog.fill(server.port()))
        GTEST_SKIP() << "the loopback listener's queue could not be filled on this system";
    CServerInfo_::SetServerPort(server.port());
    ASSERT_TRUE(agent.Start());

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(agent.ConnectClientSocket());
    EXPECT_GE(elapsed.elapsed(), 4500);
    EXPECT_LT(elapsed.elapsed(), 15000);
    EXPECT_FALSE(agent.IsConnected());
    // The socket thread is free again: a request after the failed connect
    // is handled at once.
    elapsed.restart();
    agent.DisconnectClientSocket();
    EXPECT_LT(elapsed.elapsed(), 2000);
}

TEST_F(ServerLink, AConnectToAClosedPortFailsAtOnce) {
    platform::test::RefusingPort refusing;
    CServerInfo_::SetServerPort(refusing.port());
    ASSERT_TRUE(agent.Start());
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(agent.ConnectClientSocket());
    EXPECT_LT(elapsed.elapsed(), 4000);
}

// ---- The login answer ----

TEST_F(ServerLink, TheLoginAnswerGoesBehindAnHttpRequestLineOnTheWebPorts) {
    // Port 80 needs root; either may be taken by another program.
    int tried = 0;
    for (const std::uint16_t port : {std::uint16_t{8080}, std::uint16_t{80}}) {
        SCOPED_TRACE(port);
        LoopbackServer webPort;
        if (!webPort.listen(port))
            continue;
        connectTo(webPort);
        EXPECT_TRUE(agent.SendFirstPacket(QStringLiteral("user1"), QStringLiteral("s3cret")));
        EXPECT_TRUE(agent.SendCommand(QStringLiteral("M")));
        EXPECT_EQ(webPort.readPacket(), "GET / HTTP/1.1\r\n\r\nuser1\ts3cretM\f");
        agent.Stop();
        ++tried;
    }
    if (tried == 0)
        GTEST_SKIP() << "neither port 8080 nor port 80 can be listened on here";
}

TEST_F(ServerLink, TheLoginAnswerOnOtherPortsIsTheTextAloneWithoutFormFeed) {
    connectLink();
    ASSERT_NE(server.port(), 80);
    ASSERT_NE(server.port(), 8080);
    EXPECT_TRUE(agent.SendFirstPacket(QStringLiteral("홍길동"), QStringLiteral("pw")));
    EXPECT_TRUE(agent.SendCommand(QStringLiteral("M")));
    EXPECT_EQ(server.readPacket(), QByteArray("\xC8\xAB\xB1\xE6\xB5\xBF\tpwM\f"));
}

TEST_F(ServerLink, ALoginAnswerWithAFramingCharacterIsRefused) {
    connectLink();
    const std::pair<const char*, const char*> answers[] = {
        {"us\ter", "pw"}, {"user", "p\tw"}, {"user", "p\fw"}, {"user\r", "pw"}, {"user", "pw\n"},
    };
    for (const auto& [id, password] : answers)
        EXPECT_FALSE(agent.SendFirstPacket(QString::fromLatin1(id), QString::fromLatin1(password)))
            << id << " / " << password;
    EXPECT_FALSE(agent.SendFirstPacket(QStringLiteral("user"), QString(QChar(0))));
    EXPECT_TRUE(agent.SendCommand(QStringLiteral("M")));
    EXPECT_EQ(server.readPacket(), "M\f");
}

// ---- Close routing ----

TEST_F(ServerLink, AClosedConnectionIsReportedToTheMainFrame) {
    struct CloseCase {
        const char* name;
        int loginState;
        std::function<void(LoopbackServer&)> close;
        std::uint32_t message;
        std::uintptr_t wParam;
    };
    const CloseCase cases[] = {
        {"the server closes while logging in", CQuarrowMessengerApp::kConnecting,
         [](LoopbackServer& s) { s.closeConnection(); }, platform::WM_COMMAND, ID_LOGOUT},
        {"the server resets while logging in", CQuarrowMessengerApp::kConnecting,
         [](LoopbackServer& s) { s.closeConnection(true); }, platform::WM_COMMAND, ID_LOGOUT},
        {"the server closes while logged in", CQuarrowMessengerApp::kLoggedIn,
         [](LoopbackServer& s) { s.closeConnection(); }, UM_LOGIN_STATE_CHANGED, 0},
        {"the server resets while logged in", CQuarrowMessengerApp::kLoggedIn,
         [](LoopbackServer& s) { s.closeConnection(true); }, UM_LOGIN_STATE_CHANGED, 0},
        // The client gives up on a stream it cannot frame: an abort (10053).
        {"a packet without end while logging in", CQuarrowMessengerApp::kConnecting,
         [](LoopbackServer& s) {
             s.write(QByteArray(ServerPacketFramer::kMaxPacketBytes + 1, 'x'));
         },
         UM_LOGIN_STATE_CHANGED, 0},
    };
    for (const CloseCase& c : cases) {
        LoopbackServer caseServer;
        ASSERT_TRUE(caseServer.listen());
        CQuarrowMessengerApp::Instance().SetLoginState(c.loginState);
        journal.clear();
        connectTo(caseServer);
        c.close(caseServer);
        EXPECT_TRUE(pollUntil([&] { return !journal.of("frame").empty(); })) << c.name;
        const std::vector<Event> frameEvents = journal.of("frame");
        ASSERT_EQ(frameEvents.size(), 1u) << c.name;
        EXPECT_EQ(frameEvents[0].message, c.message) << c.name;
        EXPECT_EQ(frameEvents[0].wParam, c.wParam) << c.name;
        agent.Stop();
    }
}

TEST_F(ServerLink, AStreamWithoutEndDropsTheLink) {
    connectLink();
    ASSERT_TRUE(server.write("Status\tbefore\f" +
                             QByteArray(ServerPacketFramer::kMaxPacketBytes + 1, 'x')));
    EXPECT_TRUE(server.waitForClientClose());
    EXPECT_TRUE(pollUntil([&] { return !agent.IsConnected(); }));
    ASSERT_TRUE(handler.waitForCount(1));
    EXPECT_EQ(handler.commands(), QStringList({"Status"}));
}

// ---- Threads ----

TEST_F(ServerLink, UDTGoesOutOnlyWhileLoggedIn) {
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kConnecting);
    connectLink();
    EXPECT_FALSE(agent.SendUDT(QStringLiteral("u7")));
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    EXPECT_TRUE(agent.SendUDT(QStringLiteral("u7")));
    EXPECT_EQ(server.readPacket(), "UDT\tme\tu7\f");
}

TEST_F(ServerLink, StopEndsAWorkerThatWaitsForTheUserInterfaceThread) {
    // A window of this (the stopping) thread that the worker sends to.
    struct Window : platform::MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            ++handled;
            return 0;
        }
        std::atomic<int> handled{0};
    } window;
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(window);
    ASSERT_TRUE(registration.handle());
    std::atomic<bool> sending{false};
    handler.onPacket = [&](const _tagServerPacket&) {
        sending = true;
        platform::sendMessage(registration.handle(), platform::WM_USER + 1);
    };
    connectLink();
    ASSERT_TRUE(server.write("Status\tx\f"));
    ASSERT_TRUE(pollUntil([&] { return sending.load(); }));

    QElapsedTimer elapsed;
    elapsed.start();
    agent.Stop();
    EXPECT_LT(elapsed.elapsed(), 4000);
    EXPECT_EQ(window.handled.load(), 1);
    EXPECT_FALSE(agent.IsSocketCreated());
    ASSERT_TRUE(agent.Start());  // nothing of the last link is left over
}

TEST_F(ServerLink, AWorkerThatDoesNotEndInTimeIsWaitedForBeforeTheNextStart) {
    platform::ThreadEvent release;
    std::atomic<int> inHandler{0};
    std::atomic<int> concurrent{0};
    std::atomic<int> mostConcurrent{0};
    handler.onPacket = [&](const _tagServerPacket& packet) {
        const int now = ++concurrent;
        mostConcurrent = std::max(mostConcurrent.load(), now);
        if (packet.command == u"Block") {
            ++inHandler;
            release.wait(std::chrono::milliseconds(kBoundMs));
        }
        --concurrent;
    };
    connectLink();
    ASSERT_TRUE(server.write("Block\f"));
    ASSERT_TRUE(pollUntil([&] { return inHandler.load() == 1; }));

    QElapsedTimer elapsed;
    elapsed.start();
    agent.Stop();  // gives the worker up after its bound
    EXPECT_GE(elapsed.elapsed(), 4500);
    EXPECT_FALSE(agent.IsConnected());
    EXPECT_FALSE(agent.Start());  // the old worker still runs: nothing new beside it

    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        release.set();
    });
    LoopbackServer second;
    ASSERT_TRUE(second.listen());
    connectTo(second);  // waits for the old worker first
    releaser.join();
    ASSERT_TRUE(second.write("Status\tafter\f"));
    ASSERT_TRUE(handler.waitForCount(2));
    EXPECT_EQ(handler.commands(), QStringList({"Block", "Status"}));
    EXPECT_EQ(mostConcurrent.load(), 1);
}

TEST_F(ServerLink, SendersAndLoginAnswersNeverWaitOnEachOther) {
    connectLink();
    constexpr int kWords = 3000;
    constexpr int kIcons = 3000;
    std::atomic<int> iconsSent{0};
    std::thread sender([&] {
        for (int i = 0; i < kIcons; ++i) {
            if (agent.SendIcon(2))
                ++iconsSent;
        }
    });
    QByteArray words;
    for (int i = 0; i < kWords; ++i)
        words += "Welcome\f";
    ASSERT_TRUE(server.write(words));

    int answers = 0;
    int icons = 0;
    while (answers < kWords || icons < kIcons) {
        const QByteArray packet = server.readPacket();
        if (packet.isEmpty())
            break;
        if (packet == "GOR\f")
            ++answers;
        else if (packet == "Icon\t2\f")
            ++icons;
    }
    const bool finished = pollUntil([&] { return iconsSent.load() == kIcons; });
    platform::test::joinFinished(sender, finished);
    EXPECT_EQ(answers, kWords);
    EXPECT_EQ(icons, kIcons);
}
