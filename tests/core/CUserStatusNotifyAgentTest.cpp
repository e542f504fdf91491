#include <mutex>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CUserStatusNotifyAgent.h"
#include "core/ClientMessages.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "tests/core/DirectoryTestSupport.h"
#include "tests/platform/StoppedProcess.h"
#include "tests/platform/TestThreads.h"

namespace {

using directorytest::DirectoryFixture;
using platform::WindowHandle;
using platform::test::OwnerThread;
using platform::test::pollUntil;

struct Posted {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    friend bool operator==(const Posted&, const Posted&) = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& p) {
    return out << '(' << p.message << ", " << p.wParam << ", " << p.lParam << ')';
}

class RecordingWindow : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        std::lock_guard guard(lock);
        received.push_back({message, wParam, lParam});
        return 0;
    }
    std::vector<Posted> snapshot() {
        std::lock_guard guard(lock);
        return received;
    }

private:
    std::mutex lock;
    std::vector<Posted> received;
};

// A subscriber window of its own thread, and a marker message that shows
// that everything posted before it has been handled.
class Subscriber {
public:
    explicit Subscriber(OwnerThread& thread) : thread_(thread) {
        thread_.run([this] {
            registration_ = platform::MessageDispatcher::instance().registerTarget(window_);
        });
        handle_ = registration_.handle();
        EXPECT_FALSE(handle_.isNull());
    }
    ~Subscriber() { destroy(); }
    WindowHandle handle() const { return handle_; }
    void destroy() {
        thread_.run([this] { registration_.reset(); });
    }
    // What the window got, up to a marker posted now (markers left out).
    std::vector<Posted> received() {
        const std::uintptr_t marker = ++markers_;
        EXPECT_TRUE(platform::postMessage(handle_, kMarker, marker));
        EXPECT_TRUE(pollUntil([&] {
            const auto got = window_.snapshot();
            return !got.empty() && got.back() == Posted{kMarker, marker, 0};
        }));
        std::vector<Posted> messages;
        for (const Posted& p : window_.snapshot()) {
            if (p.message != kMarker)
                messages.push_back(p);
        }
        return messages;
    }

    static constexpr std::uint32_t kMarker = platform::WM_USER + 9000;

private:
    OwnerThread& thread_;
    RecordingWindow window_;
    platform::WindowRegistration registration_;
    WindowHandle handle_;
    std::uintptr_t markers_ = 0;
};

Posted status(int cookie, int state) {
    return {UM_SUBSCRIBED_STATUS, static_cast<std::uintptr_t>(cookie), state};
}

class StatusSubscriptions : public DirectoryFixture {
protected:
    void SetUp() override {
        DirectoryFixture::SetUp();
        link.connected = false;
        addUser("a", "D1", "Kim#Manager");
        addUser("b", "D1", "Lee");
    }
    int subscribe(WindowHandle window, const QString& user) {
        QString name;
        return agent.Subscribe(window, user, name);
    }

    CUserStatusNotifyAgent& agent = CUserStatusNotifyAgent::Instance();
    OwnerThread thread;
};

TEST_F(StatusSubscriptions, CookiesPerWindowAndUser) {
    Subscriber w(thread);
    Subscriber v(thread);
    const int first = subscribe(w.handle(), "a");
    EXPECT_GT(first, 0);
    EXPECT_EQ(subscribe(w.handle(), "a"), first);
    EXPECT_EQ(subscribe(w.handle(), "b"), first + 1);
    EXPECT_EQ(subscribe(v.handle(), "a"), first + 2);
    EXPECT_EQ(subscribe(w.handle(), "A"), first + 3);  // ids compare exactly
}

TEST_F(StatusSubscriptions, RefusedSubscriptionsChangeNothing) {
    Subscriber w(thread);
    const int first = subscribe(w.handle(), "a");
    EXPECT_EQ(subscribe(WindowHandle(), "a"), 0);
    EXPECT_EQ(subscribe(w.handle(), ""), 0);
    EXPECT_EQ(subscribe(w.handle(), "b"), first + 1);
}

TEST_F(StatusSubscriptions, SubscribeGivesTheDisplayNameAndFetchesTheUser) {
    Subscriber w(thread);
    QString name;
    agent.Subscribe(w.handle(), "a", name);
    EXPECT_EQ(name, "Kim Manager");
    link.connected = true;
    agent.Subscribe(w.handle(), "unknown", name);
    EXPECT_EQ(link.sentRequests(), QStringList{"unknown"});
    EXPECT_EQ(name, "");
}

TEST_F(StatusSubscriptions, StateChangesReachTheSubscribersOfThatUser) {
    Subscriber w(thread);
    Subscriber v(thread);
    const int wa = subscribe(w.handle(), "a");
    const int wb = subscribe(w.handle(), "b");
    const int va = subscribe(v.handle(), "a");
    directory.SetUserState("a", 2, "");
    directory.SetUserState("b", 5, "");
    directory.SetUserState("nobody", 1, "");
    EXPECT_EQ(w.received(), (std::vector<Posted>{status(wa, 2), status(wb, 5)}));
    EXPECT_EQ(v.received(), (std::vector<Posted>{status(va, 2)}));
}

TEST_F(StatusSubscriptions, DestroyedWindowsAreDroppedAtTheNextChange) {
    Subscriber w(thread);
    const WindowHandle gone = w.handle();
    const int cookie = subscribe(gone, "a");
    w.destroy();
    agent.Notify("b", 1);
    // Its record is gone: the same handle gets a new cookie.
    EXPECT_EQ(subscribe(gone, "a"), cookie + 1);
}

TEST_F(StatusSubscriptions, UnsubscribingTheLastCookieDropsTheWindow) {
    Subscriber w(thread);
    const int a = subscribe(w.handle(), "a");
    const int b = subscribe(w.handle(), "b");
    agent.Unsubscribe(w.handle(), 999);         // unknown cookie: nothing
    agent.Unsubscribe(WindowHandle(12345), a);  // unknown window: nothing
    agent.Unsubscribe(w.handle(), a);
    agent.NotifyWindow(w.handle(), a);
    directory.SetUserState("a", 1, "");
    agent.NotifyWindow(w.handle(), b);
    agent.Unsubscribe(w.handle(), b);
    agent.NotifyWindow(w.handle(), b);
    directory.SetUserState("b", 3, "");
    EXPECT_EQ(w.received(), (std::vector<Posted>{status(b, 1)}));
    EXPECT_EQ(subscribe(w.handle(), "b"), b + 1);
}

TEST_F(StatusSubscriptions, NotifyWindowPostsTheCurrentState) {
    Subscriber w(thread);
    const int a = subscribe(w.handle(), "a");
    directory.SetUserState("a", 4, "");
    directory.RemoveOrganization("a");
    agent.NotifyWindow(w.handle(), a);  // a user the directory lacks reads 0
    addUser("a", "D1", "Kim", "3");
    agent.NotifyWindow(w.handle(), a);
    EXPECT_EQ(w.received(), (std::vector<Posted>{status(a, 4), status(a, 0), status(a, 3)}));
}

TEST_F(StatusSubscriptions, RemoveAllKeepsCounting) {
    Subscriber w(thread);
    const int a = subscribe(w.handle(), "a");
    agent.RemoveAll();
    directory.SetUserState("a", 1, "");
    EXPECT_TRUE(w.received().empty());
    EXPECT_EQ(subscribe(w.handle(), "a"), a + 1);
    agent.Reset();
    EXPECT_EQ(subscribe(w.handle(), "a"), a + 2);
}

TEST_F(StatusSubscriptions, RemoveWindowDropsOnlyThatWindow) {
    Subscriber w(thread);
    Subscriber v(thread);
    subscribe(w.handle(), "a");
    const int va = subscribe(v.handle(), "a");
    agent.RemoveWindow(w.handle());
    directory.SetUserState("a", 2, "");
    EXPECT_TRUE(w.received().empty());
    EXPECT_EQ(v.received(), (std::vector<Posted>{status(va, 2)}));
}

// ---- What the main frame hands over ----

struct RequestCase {
    const char* name;
    std::uintptr_t code;
    QByteArray data;
    bool accepted;
};

TEST_F(StatusSubscriptions, SubscribeRequests) {
    Subscriber w(thread);
    const QByteArray handle = w.handle().toText().toLatin1();
    const RequestCase cases[] = {
        {"plain", CD_STATUS_SUBSCRIBE, handle + "||a", true},
        {"with the terminating zero", CD_STATUS_SUBSCRIBE, handle + QByteArray("||b\0", 4), true},
        {"another code", CD_STATUS_SUBSCRIBE + 1, handle + "||a", false},
        {"no separator", CD_STATUS_SUBSCRIBE, handle + "|a", false},
        {"no user", CD_STATUS_SUBSCRIBE, handle + "||", false},
        {"no window", CD_STATUS_SUBSCRIBE, "||a", false},
        {"window 0", CD_STATUS_SUBSCRIBE, "0||a", false},
        {"not a number", CD_STATUS_SUBSCRIBE, "12x||a", false},
        {"beyond 32 bits", CD_STATUS_SUBSCRIBE, "4294967297||a", false},
        {"negative", CD_STATUS_SUBSCRIBE, "-5||a", false},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::intptr_t cookie = agent.OnSubscribeRequest(platform::CopyData{c.code, c.data});
        EXPECT_EQ(cookie > 0, c.accepted);
    }
    const std::intptr_t a = agent.OnSubscribeRequest({CD_STATUS_SUBSCRIBE, handle + "||a"});
    directory.SetUserState("a", 5, "");
    EXPECT_EQ(w.received(), (std::vector<Posted>{status(static_cast<int>(a), 5)}));
}

TEST_F(StatusSubscriptions, SubscriptionMessages) {
    Subscriber w(thread);
    const std::intptr_t window = w.handle().toParam();
    const int a = subscribe(w.handle(), "a");
    const int b = subscribe(w.handle(), "b");
    directory.SetUserState("a", 3, "");
    EXPECT_EQ(agent.OnSubscriptionMessage(UM_REQUEST_SUBSCRIBED_STATUS, a, window), 0);
    EXPECT_EQ(agent.OnSubscriptionMessage(UM_UNSUBSCRIBE_STATUS, a, window), 0);
    EXPECT_EQ(agent.OnSubscriptionMessage(UM_REQUEST_SUBSCRIBED_STATUS, a, window), 0);
    EXPECT_EQ(agent.OnSubscriptionMessage(UM_REQUEST_SUBSCRIBED_STATUS, b, -1), 0);
    EXPECT_EQ(agent.OnSubscriptionMessage(UM_REQUEST_SUBSCRIBED_STATUS, b, window), 0);
    EXPECT_EQ(agent.OnSubscriptionMessage(UM_UNSUBSCRIBE_WINDOW, 0, window), 0);
    EXPECT_EQ(agent.OnSubscriptionMessage(UM_REQUEST_SUBSCRIBED_STATUS, b, window), 0);
    EXPECT_EQ(w.received(), (std::vector<Posted>{status(a, 3), status(a, 3), status(b, 1)}));
}

// ---- A subscriber in another program ----

// The main frame as far as subscriptions go: it hands WM_COPYDATA to the
// register.
class MainFrameStandIn : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t,
                                std::intptr_t lParam) override {
        const platform::CopyData* record = platform::copyDataFrom(lParam);
        if (message != platform::WM_COPYDATA || !record)
            return 0;
        return CUserStatusNotifyAgent::Instance().OnSubscribeRequest(*record);
    }
};

class StatusSubscriptionsOverTheBus : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 20000;

    void SetUp() override {
        directory.Clear();
        agent.RemoveAll();
        directory.AddOrganization("kim", "D1", "", "1", "Kim", "1");
        ASSERT_TRUE(folder.isValid());
        bus = std::make_unique<platform::ProgramBus>(folder.path());
        ASSERT_TRUE(bus->isListening());
        bus->installAsRouter();
        bus->acceptFromOtherPrograms({platform::WM_COPYDATA});
        registration = platform::MessageDispatcher::instance().registerTarget(mainFrame);
        bus->addWindow(registration.handle(), QStringLiteral("Tessaly_MainWnd"),
                       QStringLiteral("Tessaly"));
    }
    void TearDown() override {
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished(kWaitMs);
        }
        platform::MessageDispatcher::instance().setRemoteRouter(nullptr);
        agent.RemoveAll();
        directory.Clear();
    }
    // The next line the peer prints, with the word it starts with cut off.
    QByteArray peerLine(const QByteArray& word) {
        const bool ready = QTest::qWaitFor([&] { return peer.canReadLine(); }, kWaitMs);
        EXPECT_TRUE(ready) << "the subscriber printed nothing";
        const QByteArray line = ready ? peer.readLine().trimmed() : QByteArray();
        EXPECT_TRUE(line.startsWith(word + ' ')) << line.constData();
        return line.mid(word.size() + 1);
    }

    // Starts the subscriber program; its window and its cookie.
    std::pair<WindowHandle, int> startSubscriber() {
        peer.start(QStringLiteral(TESSALY_STATUS_SUBSCRIBER),
                   {folder.path(), QStringLiteral("Tessaly_MainWnd"), QStringLiteral("kim")});
        EXPECT_TRUE(peer.waitForStarted(kWaitMs));
        const WindowHandle window = WindowHandle::fromText(QString::fromLatin1(peerLine("ready")));
        return {window, peerLine("cookie").toInt()};
    }

    CDBEmulator& directory = CDBEmulator::Instance();
    CUserStatusNotifyAgent& agent = CUserStatusNotifyAgent::Instance();
    QTemporaryDir folder;
    std::unique_ptr<platform::ProgramBus> bus;
    MainFrameStandIn mainFrame;
    platform::WindowRegistration registration;
    QProcess peer;
};

TEST_F(StatusSubscriptionsOverTheBus, AnotherProgramSubscribesAndHearsEveryChange) {
    const auto [peerWindow, cookie] = startSubscriber();
    ASSERT_FALSE(peerWindow.isNull());
    EXPECT_NE(peerWindow.slot(), platform::MessageDispatcher::programSlot());
    ASSERT_GT(cookie, 0);

    directory.SetUserState("kim", 3, "");
    EXPECT_EQ(peerLine("status"), QByteArray::number(cookie) + " 3");
    agent.NotifyWindow(peerWindow, cookie);
    EXPECT_EQ(peerLine("status"), QByteArray::number(cookie) + " 3");

    // When the program is gone, the next change drops its window.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(kWaitMs));
    directory.SetUserState("kim", 1, "");
    QString name;
    EXPECT_EQ(agent.Subscribe(peerWindow, "kim", name), cookie + 1);
}

// A sibling that is stopped holds up neither the change nor this program's
// own subscribers, and hears the changes again once it goes on.
TEST_F(StatusSubscriptionsOverTheBus, AStoppedSubscriberHoldsUpNobodyAndStaysSubscribed) {
    const auto [peerWindow, cookie] = startSubscriber();
    ASSERT_GT(cookie, 0);
    OwnerThread thread;
    Subscriber own(thread);
    QString name;
    const int ownCookie = agent.Subscribe(own.handle(), "kim", name);

    ASSERT_TRUE(platform::test::stopProcess(peer.processId()));
    QElapsedTimer took;
    took.start();
    directory.SetUserState("kim", 3, "");
    EXPECT_EQ(own.received(), (std::vector<Posted>{status(ownCookie, 3)}));
    // The 5 s a call to the stopped program would wait, and then some.
    EXPECT_LT(took.elapsed(), 1000);

    ASSERT_TRUE(platform::test::continueProcess(peer.processId()));
    directory.SetUserState("kim", 4, "");
    // What was posted while it was stopped may come first.
    QByteArray heard = peerLine("status");
    if (heard == QByteArray::number(cookie) + " 3")
        heard = peerLine("status");
    EXPECT_EQ(heard, QByteArray::number(cookie) + " 4");
    EXPECT_EQ(agent.Subscribe(peerWindow, "kim", name), cookie);  // still subscribed
}

}  // namespace
