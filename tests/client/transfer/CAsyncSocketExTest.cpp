#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <QByteArray>
#include <QThread>

#include <gtest/gtest.h>

#include "client/transfer/CAsyncSocketEx.h"
#include "tests/platform/RefusingPort.h"
#include "tests/platform/TestThreads.h"

namespace {

using platform::test::OwnerThread;
using platform::test::pollUntil;

// Records its notifications; lives on the owner thread.
class RecordingSocket : public CAsyncSocketEx {
public:
    explicit RecordingSocket(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
    ~RecordingSocket() override {
        if (destroyed_)
            destroyed_->store(QThread::currentThread() == expectedThread ? 1 : 2);
    }

    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool has(const std::string& event) {
        const auto all = events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }
    int count(const std::string& event) {
        const auto all = events();
        return static_cast<int>(std::count(all.begin(), all.end(), event));
    }
    QByteArray received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

    bool readOnNotify = true;
    bool destroyInReceive = false;
    bool deselectWriteOnSend = false;
    CAsyncSocketEx* acceptInto = nullptr;
    QThread* expectedThread = nullptr;

protected:
    void OnConnect(int error) override { record("connect " + std::to_string(error)); }
    void OnAccept(int error) override {
        record("accept " + std::to_string(error));
        if (acceptInto)
            record(Accept(*acceptInto) ? "accepted" : "accept failed");
    }
    void OnReceive(int error) override {
        record("receive " + std::to_string(error));
        if (destroyInReceive) {
            DestroyLater();
            record("still alive");
            return;
        }
        if (!readOnNotify)
            return;
        char buffer[8];
        const int got = Receive(buffer, sizeof buffer);
        std::lock_guard lock(mutex_);
        if (got > 0)
            received_.append(buffer, got);
        else if (got == 0)
            events_.push_back("end");
    }
    void OnSend(int error) override {
        record("send " + std::to_string(error));
        if (deselectWriteOnSend)
            AsyncSelect(FD_READ | FD_CLOSE);
    }
    void OnClose(int error) override { record("close " + std::to_string(error)); }

private:
    void record(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }

    std::mutex mutex_;
    std::vector<std::string> events_;
    QByteArray received_;
    std::atomic<int>* destroyed_;
};

class CAsyncSocketExTest : public ::testing::Test {
protected:
    void TearDown() override {
        owner.run([this] {
            client.reset();
            served.reset();
            listener.reset();
        });
    }

    // A listener on a free loopback port and a client connected to it.
    void connectPair() {
        owner.run([this] {
            listener = std::make_unique<RecordingSocket>();
            served = std::make_unique<RecordingSocket>();
            client = std::make_unique<RecordingSocket>();
            listener->acceptInto = served.get();
            ASSERT_TRUE(listener->Create(0, CAsyncSocketEx::FD_ALL_EVENTS, "127.0.0.1"));
            ASSERT_TRUE(listener->Listen(5));
            QString address;
            ASSERT_TRUE(listener->GetSockName(address, port));
            ASSERT_TRUE(client->Create());
            const bool now = client->Connect("127.0.0.1", static_cast<int>(port));
            EXPECT_TRUE(now || client->GetLastError() == CAsyncSocketEx::WSAEWOULDBLOCK);
        });
        ASSERT_TRUE(
            pollUntil([&] { return client->has("connect 0") && listener->has("accepted"); }));
    }

    OwnerThread owner;
    std::unique_ptr<RecordingSocket> listener;
    std::unique_ptr<RecordingSocket> served;
    std::unique_ptr<RecordingSocket> client;
    unsigned port = 0;
};

TEST_F(CAsyncSocketExTest, ConnectsAcceptsAndDeliversBytesAndTheEndOfTheStream) {
    connectPair();
    owner.run([this] { EXPECT_EQ(client->Send("hello, peer", 11), 11); });
    ASSERT_TRUE(pollUntil([&] { return served->received() == "hello, peer"; }));
    owner.run([this] { client->Close(); });
    ASSERT_TRUE(pollUntil([&] { return served->has("close 0"); }));
    EXPECT_TRUE(served->has("end"));
    EXPECT_EQ(served->count("close 0"), 1);
}

TEST_F(CAsyncSocketExTest, OnSendComesOnceAfterTheConnectAndOncePerSelectionOfWrite) {
    connectPair();
    ASSERT_TRUE(pollUntil([&] { return client->count("send 0") == 1; }));
    QThread::msleep(50);
    EXPECT_EQ(client->count("send 0"), 1) << "a writable socket must not repeat OnSend by itself";
    owner.run([this] { client->AsyncSelect(CAsyncSocketEx::FD_READ | CAsyncSocketEx::FD_WRITE); });
    ASSERT_TRUE(pollUntil([&] { return client->count("send 0") == 2; }));
    owner.run([this] { client->AsyncSelect(CAsyncSocketEx::FD_READ | CAsyncSocketEx::FD_CLOSE); });
    QThread::msleep(50);
    EXPECT_EQ(client->count("send 0"), 2);
}

// A sender selects write once per answer of its peer and takes write off
// again in each pass; several answers read at once still earn a pass each.
TEST_F(CAsyncSocketExTest, EachSelectionOfWriteEarnsItsOwnOnSend) {
    connectPair();
    ASSERT_TRUE(pollUntil([&] { return client->count("send 0") == 1; }));
    owner.run([this] {
        client->deselectWriteOnSend = true;
        client->AsyncSelect(CAsyncSocketEx::FD_READ | CAsyncSocketEx::FD_WRITE);
        client->AsyncSelect(CAsyncSocketEx::FD_READ | CAsyncSocketEx::FD_WRITE);
    });
    ASSERT_TRUE(pollUntil([&] { return client->count("send 0") == 3; }))
        << "two selections of write gave " << client->count("send 0") - 1 << " OnSend";
    QThread::msleep(50);
    EXPECT_EQ(client->count("send 0"), 3);
}

TEST_F(CAsyncSocketExTest, OneReceiveNotificationPerReceiveCall) {
    connectPair();
    served->readOnNotify = false;
    owner.run([this] { EXPECT_EQ(client->Send("abc", 3), 3); });
    ASSERT_TRUE(pollUntil([&] { return served->count("receive 0") == 1; }));
    QThread::msleep(50);
    EXPECT_EQ(served->count("receive 0"), 1) << "unread bytes must not repeat the notification";
    char buffer[2];
    owner.run([&] { EXPECT_EQ(served->Receive(buffer, 2), 2); });
    ASSERT_TRUE(pollUntil([&] { return served->count("receive 0") == 2; }));
}

TEST_F(CAsyncSocketExTest, ARefusedConnectIsReportedWithItsError) {
    platform::test::RefusingPort refusing;
    owner.run([&] {
        client = std::make_unique<RecordingSocket>();
        ASSERT_TRUE(client->Create());
        client->Connect("127.0.0.1", refusing.port());
    });
    ASSERT_TRUE(pollUntil([&] { return !client->events().empty(); }));
    EXPECT_EQ(client->events().front(),
              "connect " + std::to_string(CAsyncSocketEx::WSAECONNREFUSED));
    EXPECT_FALSE(client->has("send 0"));
}

// A socket with no stream has nothing to read, send or end, however its
// descriptor polls: a connect refused by the peer, and one that cannot even
// start (a port of 0), are all the owner hears of.
TEST_F(CAsyncSocketExTest, ASocketWhoseConnectFailedReportsNothingMore) {
    platform::test::RefusingPort refusing;
    const struct {
        const char* name;
        int port;
        std::vector<std::string> events;
    } cases[] = {
        {"refused", refusing.port(),
         {"connect " + std::to_string(CAsyncSocketEx::WSAECONNREFUSED)}},
        {"no port", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner.run([&] {
            client = std::make_unique<RecordingSocket>();
            ASSERT_TRUE(client->Create());
            EXPECT_FALSE(client->Connect("127.0.0.1", c.port));
        });
        ASSERT_TRUE(pollUntil([&] { return client->events().size() >= c.events.size(); }));
        // Each round trip lets the owner's loop poll the socket once more:
        // whatever was due has come by the last one.
        for (int trip = 0; trip < 3; ++trip)
            owner.run([] {});
        EXPECT_EQ(client->events(), c.events);
        owner.run([this] { client.reset(); });
    }
}

TEST_F(CAsyncSocketExTest, CallsOnASocketThatIsNotCreatedFailWithNotASocket) {
    CAsyncSocketEx socket;
    char buffer[4];
    EXPECT_EQ(socket.Receive(buffer, 4), -1);
    EXPECT_EQ(socket.GetLastError(), CAsyncSocketEx::WSAENOTSOCK);
    EXPECT_EQ(socket.Send("x", 1), -1);
    EXPECT_FALSE(socket.Connect("127.0.0.1", 1));
    EXPECT_EQ(socket.GetLastError(), CAsyncSocketEx::WSAENOTSOCK);
}

TEST_F(CAsyncSocketExTest, AnUnknownHostFailsTheConnectAtOnce) {
    owner.run([this] {
        client = std::make_unique<RecordingSocket>();
        ASSERT_TRUE(client->Create());
        EXPECT_FALSE(client->Connect("no-such-host.invalid", 80));
        EXPECT_EQ(client->GetLastError(), CAsyncSocketEx::WSAHOST_NOT_FOUND);
    });
}

TEST_F(CAsyncSocketExTest, ClosingOnlySelectedSeesThePeerLeaveWithoutTakingData) {
    connectPair();
    owner.run([this] { served->AsyncSelect(CAsyncSocketEx::FD_CLOSE); });
    owner.run([this] { client->Close(); });
    ASSERT_TRUE(pollUntil([&] { return served->has("close 0"); }));
    EXPECT_FALSE(served->has("receive 0"));
}

TEST_F(CAsyncSocketExTest, DestroyLaterInsideANotificationDeletesOnItsThreadAfterward) {
    connectPair();
    std::atomic<int> destroyed{0};
    auto* doomed = new RecordingSocket(&destroyed);
    doomed->destroyInReceive = true;
    doomed->expectedThread = owner.thread();
    owner.run([&] {
        listener->acceptInto = doomed;
        client = std::make_unique<RecordingSocket>();
        ASSERT_TRUE(client->Create());
        client->Connect("127.0.0.1", static_cast<int>(port));
    });
    ASSERT_TRUE(pollUntil([&] { return client->has("connect 0"); }));
    owner.run([this] { EXPECT_EQ(client->Send("x", 1), 1); });
    ASSERT_TRUE(pollUntil([&] { return destroyed.load() != 0; }));
    EXPECT_EQ(destroyed.load(), 1) << "destroyed on another thread than its own";
}

}  // namespace
