#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/CMDAsyncSocket.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/CSocketWrapper.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/TransferManagerServices.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CServerInfo_.h"
#include "core/ClientServices.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/ThreadEvent.h"
#include "tests/client/transfer/TransferTestSupport.h"
#include "tests/platform/TestThreads.h"

namespace {

using namespace transfer;
using platform::test::kBoundMs;
using platform::test::pollUntil;
using transfer::test::BoundLoopbackSocket;
using transfer::test::EventRecorder;
using transfer::test::ListeningPort;
using transfer::test::RefusingPort;
using ClientIds = CSocketWrapperEx<CMDAsyncSocket, 1>;
using ServiceIds = CSocketWrapperEx<CServiceASyncSocket, 0>;

CUpDownManager& manager() {
    return CUpDownManager::Instance();
}

// A listener whose queue of connections is full and never taken: a connect
// to it stays pending (the system drops its opening), as with a relay that
// cannot be reached.
class FullListener {
public:
    FullListener() {
        sockaddr_in address;
        listener_ = BoundLoopbackSocket(address);
        port_ = ntohs(address.sin_port);
        sockaddr_in own;
        filler_ = BoundLoopbackSocket(own);
        if (::listen(listener_, 0) != 0 ||
            ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "no full loopback listener";
    }
    ~FullListener() {
        ::close(filler_);
        ::close(listener_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    int port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// A peer or relay that accepts every connection on a free loopback port and
// keeps it open without a word. A connection that sends something (the
// stored-items fetch that init starts against the relay, a receiver's
// "hello") has its first read kept and hears "no" (no item waits), so that
// fetch ends; the fake senders send nothing.
class SilentPeer {
public:
    SilentPeer() {
        sockaddr_in address;
        listener_ = BoundLoopbackSocket(address);
        port_ = ntohs(address.sin_port);
        if (::listen(listener_, 16) != 0)
            ADD_FAILURE() << "no loopback listener";
        worker_ = std::thread([this] { serve(); });
    }
    ~SilentPeer() {
        stop_ = true;
        worker_.join();
        for (const Connection& c : connections_)
            if (c.fd >= 0)
                ::close(c.fd);
        ::close(listener_);
    }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;

    int port() const { return port_; }
    // Silent connections accepted so far.
    int silentCount() const {
        std::lock_guard guard(lock_);
        int count = 0;
        for (const Connection& c : connections_)
            count += c.fd >= 0 && !c.spoke ? 1 : 0;
        return count;
    }
    bool waitForSilentCount(int count) const {
        return pollUntil([&] { return silentCount() >= count; });
    }
    // The first read of every connection that spoke.
    std::vector<QByteArray> said() const {
        std::lock_guard guard(lock_);
        return said_;
    }
    int spokeCount() const {
        std::lock_guard guard(lock_);
        int count = 0;
        for (const Connection& c : connections_)
            count += c.spoke ? 1 : 0;
        return count;
    }
    // The silent connections that the other side has ended.
    int endedCount() const {
        std::lock_guard guard(lock_);
        int count = 0;
        for (const Connection& c : connections_)
            count += c.ended && !c.spoke ? 1 : 0;
        return count;
    }

private:
    struct Connection {
        int fd = -1;
        bool spoke = false;
        bool ended = false;
    };

    void serve() {
        while (!stop_) {
            std::vector<pollfd> wanted{{listener_, POLLIN, 0}};
            {
                std::lock_guard guard(lock_);
                for (const Connection& c : connections_)
                    wanted.push_back({c.fd, POLLIN, 0});
            }
            if (::poll(wanted.data(), wanted.size(), 20) <= 0)
                continue;
            std::lock_guard guard(lock_);
            for (std::size_t i = 1; i < wanted.size(); ++i) {
                if (!wanted[i].revents)
                    continue;
                Connection& c = connections_[i - 1];
                char byte[256];
                const ssize_t got = ::recv(c.fd, byte, sizeof byte, 0);
                if (got > 0) {
                    c.spoke = true;
                    said_.emplace_back(byte, static_cast<qsizetype>(got));
                    ::send(c.fd, "no\f", 3, MSG_NOSIGNAL);
                } else {
                    c.ended = true;
                }
                ::close(c.fd);
                c.fd = -1;
            }
            if (wanted[0].revents) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    connections_.push_back({fd, false, false});
            }
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;  // guards connections_ and said_
    std::vector<Connection> connections_;
    std::vector<QByteArray> said_;
    std::thread worker_;
};

// What a fake sender saw; outlives the sender.
struct SenderProbe {
    // Reports of the connect as a sender does: connected (state 2) or failed
    // (close 2, then state 3 and 1003 direct, state 0 and 1002 relayed).
    bool reportConnect = true;
    bool answerOnConnect = false;  // as if "ready" came at once
    std::function<void()> duringFinish;

    std::atomic<int> connects{0};
    std::atomic<bool> finished{false};
    std::atomic<int> finishReason{99};
    std::atomic<int> stateAtFinish{-1};
    std::atomic<bool> destroyed{false};
    std::atomic<bool> destroyedWhereNotified{false};
    std::atomic<bool> notified{false};
    std::mutex lock;  // guards notifiedOn
    std::thread::id notifiedOn;
};

class FakeSender final : public CMDAsyncSocket {
public:
    FakeSender(SenderProbe& probe, platform::WindowHandle owner, std::intptr_t ownerData)
        : probe_(probe) {
        m_hOwnerWnd = owner;
        m_nOwnerData = ownerData;
    }
    ~FakeSender() override {
        {
            std::lock_guard guard(probe_.lock);
            probe_.destroyedWhereNotified =
                !probe_.notified || probe_.notifiedOn == std::this_thread::get_id();
        }
        probe_.destroyed = true;
    }

    QString GetSocketClassName() const override { return QStringLiteral("FakeSender"); }
    void ProcessData(const QStringList&) override {}
    void Finish(bool bSuccess, int nReason) override {
        probe_.stateAtFinish = manager().GetP2PClientState(GetTransferId());
        probe_.finishReason = nReason;
        if (probe_.duringFinish)
            probe_.duringFinish();
        manager().SetP2PClientConnectState(GetTransferId(), kIdle);
        manager().SetP2PClientCloseState(GetTransferId(), bSuccess ? kEndedWell : kEndedBadly);
        Close();
        probe_.finished = true;
        manager().DeleteP2PClient(GetTransferId());
    }

protected:
    void OnConnect(int error) override {
        {
            std::lock_guard guard(probe_.lock);
            probe_.notifiedOn = std::this_thread::get_id();
            probe_.notified = true;
        }
        ++probe_.connects;
        if (!probe_.reportConnect)
            return;
        const std::uint32_t id = GetTransferId();
        if (error == 0) {
            m_bAnswered = probe_.answerOnConnect;
            manager().SetP2PClientConnectState(id, kConnectedState);
            return;
        }
        manager().SetP2PClientCloseState(id, kEndedBadly);
        manager().SetP2PClientConnectState(id, IsRelay() ? kIdle : kDirectFailed);
        PostEvent(IsRelay() ? event::kRelayConnectFailed : event::kDirectConnectFailed);
    }

private:
    SenderProbe& probe_;
};

constexpr std::intptr_t kOwnerData = 77;

class CUpDownManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(logFolder.isValid());
        logPath = logFolder.filePath(QStringLiteral("transfer.log"));
        CLogFile::Instance().Open(logPath, false);
        // Stamps taken just before the tick count wraps: elapsed time must
        // still come out right.
        clock.setTickCount(0xFFFFF000u);
        platform::setClock(&clock);
        CServerInfo_::SetP2PPort(0);
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(relay.port());
        ClientIds::SetNextId(kFirstTransferId);
        ServiceIds::SetNextId(kFirstTransferId);
    }
    void TearDown() override {
        manager().cleanup();
        platform::setClock(nullptr);
        CLogFile::Instance().Close();
    }

    // A fake sender may outlive the test's body (cleanup ends it), so what
    // it reports to lives as long as the fixture.
    SenderProbe& newProbe() { return probes.emplace_back(); }

    // init, and the stored-items fetch it starts has heard that nothing
    // waits, so every later connection to the relay is a transfer's.
    void start() {
        ASSERT_TRUE(manager().init(recorder.handle()));
        ASSERT_TRUE(pollUntil([&] { return relay.spokeCount() >= 1; }));
    }

    std::uint32_t addClient(SenderProbe& probe, const QString& host, int port) {
        std::unique_ptr<CMDAsyncSocket> socket =
            std::make_unique<FakeSender>(probe, recorder.handle(), kOwnerData);
        const std::uint32_t id = manager().AddP2PClient(socket, host, port);
        EXPECT_EQ(socket == nullptr, id != 0);
        return id;
    }
    QString log() {
        QFile file(logPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll());
    }
    // Long enough for several passes of the worker's 100 ms sweep.
    static void letTheWorkerSweep() { std::this_thread::sleep_for(std::chrono::milliseconds(350)); }

    std::list<SenderProbe> probes;
    QTemporaryDir logFolder;
    QString logPath;
    platform::ManualClock clock;
    SilentPeer relay;
    EventRecorder recorder;
};

// ---- Ids and defaults ----

TEST_F(CUpDownManagerTest, EachSideCountsItsOwnIdsAndWrapsAfterTheLastOne) {
    EXPECT_EQ(ClientIds::NewId(), 0x10000000u);
    EXPECT_EQ(ClientIds::NewId(), 0x10000001u);
    EXPECT_EQ(ServiceIds::NewId(), 0x10000000u);
    ClientIds::SetNextId(0xFFFFFFFEu);
    EXPECT_EQ(ClientIds::NewId(), 0xFFFFFFFEu);
    EXPECT_EQ(ClientIds::NewId(), 0x10000000u);
    EXPECT_EQ(ClientIds::NewId(), 0x10000001u);
    EXPECT_EQ(ServiceIds::NewId(), 0x10000001u);
}

TEST_F(CUpDownManagerTest, AClientAndAServiceWithTheSameIdAreKeptApart) {
    start();
    SenderProbe& probe = newProbe();
    probe.reportConnect = false;
    SilentPeer peer;
    const std::uint32_t clientId = addClient(probe, QStringLiteral("127.0.0.1"), peer.port());
    auto* service = new CServiceASyncSocket();
    const std::uint32_t serviceId = manager().AddP2PServiceSocket(service, kConnectedState);
    ASSERT_EQ(clientId, kFirstTransferId);
    ASSERT_EQ(serviceId, kFirstTransferId);
    EXPECT_EQ(service->GetTransferId(), serviceId);
    ASSERT_TRUE(pollUntil([&] { return manager().GetP2PClientState(clientId) == kConnecting; }));
    manager().SetP2PServiceState(serviceId, kIdle);
    manager().SetP2PServiceCloseState(serviceId, kEndedWell);
    EXPECT_EQ(manager().GetP2PClientState(clientId), kConnecting);
    EXPECT_EQ(manager().GetP2PClientCloseState(clientId), kOpen);
    manager().DeleteP2PServiceSocket(serviceId);
}

TEST_F(CUpDownManagerTest, UnknownIdsGiveTheDefaultsAndChangeNothing) {
    constexpr std::uint32_t unknown = 0x12345678u;
    manager().SetP2PClientConnectState(unknown, kConnectedState);
    manager().SetP2PClientCloseState(unknown, kEndedWell);
    manager().DeleteP2PClient(unknown);
    manager().DisconnectP2PClient(unknown);
    manager().SetP2PServiceState(unknown, kConnecting);
    manager().OnP2PServiceSocketDestroyed(unknown);
    EXPECT_EQ(manager().GetP2PClientState(unknown), kIdle);
    EXPECT_EQ(manager().GetP2PClientCloseState(unknown), kEndedBadly);
    EXPECT_TRUE(manager().GetP2PClientOwnerWnd(unknown).isNull());
    EXPECT_EQ(manager().GetP2PClientOwnerData(unknown), -1);
    EXPECT_FALSE(manager().IsP2PClientRelay(unknown));
    EXPECT_FALSE(manager().ConnectP2PClient(unknown));
    EXPECT_FALSE(manager().ReconnectP2PClientByRelay(unknown));
    EXPECT_FALSE(manager().StartP2PService(unknown));
    EXPECT_EQ(manager().FindP2PClientSocket(unknown), nullptr);
}

TEST_F(CUpDownManagerTest, NothingIsRegisteredWhileCleaningUp) {
    manager().cleanup();
    EXPECT_TRUE(manager().IsCleaningUp());
    SenderProbe& probe = newProbe();
    std::unique_ptr<CMDAsyncSocket> socket =
        std::make_unique<FakeSender>(probe, recorder.handle(), kOwnerData);
    EXPECT_EQ(manager().AddP2PClient(socket, QStringLiteral("127.0.0.1"), relay.port()), 0u);
    EXPECT_NE(socket, nullptr);
    EXPECT_EQ(manager().AddP2PService(recorder.handle(), 5), 0u);
    auto service = std::make_unique<CServiceASyncSocket>();
    EXPECT_EQ(manager().AddP2PServiceSocket(service.get(), kConnectedState), 0u);
    EXPECT_EQ(service->GetTransferId(), 0u);
    ASSERT_TRUE(manager().init(recorder.handle()));
    EXPECT_FALSE(manager().IsCleaningUp());
}

TEST_F(CUpDownManagerTest, WithoutASocketThreadTheCallerKeepsItsSocket) {
    if (manager().IsCleaningUp())
        GTEST_SKIP()
            << "needs a manager never started in this process (ctest runs each test alone)";
    SenderProbe& probe = newProbe();
    std::unique_ptr<CMDAsyncSocket> socket =
        std::make_unique<FakeSender>(probe, recorder.handle(), kOwnerData);
    CMDAsyncSocket* const mine = socket.get();
    EXPECT_EQ(manager().AddP2PClient(socket, QStringLiteral("127.0.0.1"), relay.port()), 0u);
    EXPECT_EQ(socket.get(), mine);
    EXPECT_EQ(mine->GetTransferId(), 0u);
    EXPECT_FALSE(probe.destroyed);
    EXPECT_EQ(manager().AddP2PService(recorder.handle(), 5), 0u);
    const QString text = log();
    EXPECT_TRUE(
        text.contains("[ ERROR ] CUPDownManager::AddP2PClient() "
                      "PostP2PServceThreadMessage() function call failed."))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains("[ ERROR ] CUPDownManager::AddP2PService() "
                      "PostP2PServceThreadMessage() function call failed."));
}

// ---- Connecting, the relay and the time-outs ----

// How the direct connect fails: refused by the peer, or at once on the
// socket thread, before or after its socket is made.
enum class DirectFailure {
    Refused,
    NoHost,  // no socket is made
    NoPort,  // the socket is made; the connect cannot start (the server named no port)
};

const char* NameOf(DirectFailure failure) {
    switch (failure) {
        case DirectFailure::Refused:
            return "Refused";
        case DirectFailure::NoHost:
            return "NoHost";
        case DirectFailure::NoPort:
            return "NoPort";
    }
    return "";
}

struct RefusedCase {
    const char* name;
    DirectFailure direct;
    bool relayFailsAtOnce;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedConnect : public CUpDownManagerTest,
                       public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedConnect, GoesToTheRelayWith1003AndEndsWith1002WhenThatFailsToo) {
    RefusingPort refusing;
    CServerInfo_::SetRelayAddress(GetParam().relayFailsAtOnce ? QString()
                                                              : QStringLiteral("127.0.0.1"));
    CServerInfo_::SetRelayPort(refusing.port());
    ASSERT_TRUE(manager().init(recorder.handle()));
    SenderProbe& probe = newProbe();
    const DirectFailure direct = GetParam().direct;
    const std::uint32_t id =
        addClient(probe, direct == DirectFailure::NoHost ? QString() : QStringLiteral("127.0.0.1"),
                  direct == DirectFailure::NoPort ? 0 : refusing.port());
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(recorder.waitForEvent(event::kRelayConnectFailed)) << GetParam().name;
    EXPECT_EQ(recorder.events(),
              (std::vector<int>{event::kDirectConnectFailed, event::kRelayConnectFailed}));
    EXPECT_TRUE(manager().IsP2PClientRelay(id));
    EXPECT_EQ(manager().GetP2PClientState(id), kIdle);
    EXPECT_EQ(manager().GetP2PClientCloseState(id), kEndedBadly);
    for (const EventRecorder::Message& m : recorder.messages())
        EXPECT_EQ(m.lParam, kOwnerData);
    // A socket that never connected has no stream whose end could finish it.
    EXPECT_FALSE(probe.finished);
    // Nothing is tried again after the relay failed.
    const int connects = probe.connects;
    letTheWorkerSweep();
    EXPECT_EQ(probe.connects, connects);
    EXPECT_EQ(recorder.events().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(CUpDownManager, RefusedConnect,
                         ::testing::Values(
                             RefusedCase{"refused by the peer and the relay",
                                         DirectFailure::Refused, false},
                             RefusedCase{"no host and no relay address", DirectFailure::NoHost,
                                         true},
                             RefusedCase{"no host, relay refuses", DirectFailure::NoHost, false},
                             RefusedCase{"no port, relay refuses", DirectFailure::NoPort, false}),
                         [](const auto& info) {
                             return std::string(NameOf(info.param.direct)) +
                                    (info.param.relayFailsAtOnce ? "NoRelay" : "RelayRefuses");
                         });

struct TimeoutCase {
    const char* name;
    bool connected;  // the connect completes; the receiver never answers
    std::uint32_t limitMs;
    // The tick count when the connection starts: just before the wrap, or
    // the wrap itself, where a stamp of 0 must still count from 0.
    std::uint32_t startTick;
};

void PrintTo(const TimeoutCase& c, std::ostream* out) {
    *out << c.name;
}

class StalledConnection : public CUpDownManagerTest,
                          public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(StalledConnection, DirectMovesToTheRelayAndRelayedIsGivenUpWith1006) {
    const TimeoutCase& c = GetParam();
    clock.setTickCount(c.startTick);
    start();
    SilentPeer peer;
    SenderProbe& probe = newProbe();
    probe.reportConnect = c.connected;
    const std::uint32_t id = addClient(probe, QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(peer.waitForSilentCount(1));
    ASSERT_TRUE(pollUntil([&] { return probe.connects == 1; }));
    const int wanted = c.connected ? kConnectedState : kConnecting;
    ASSERT_EQ(manager().GetP2PClientState(id), wanted) << c.name;

    // The worker sweeps while the clock still shows the start: no time has
    // passed.
    letTheWorkerSweep();
    EXPECT_EQ(manager().GetP2PClientState(id), wanted) << c.name;
    EXPECT_FALSE(manager().IsP2PClientRelay(id));

    clock.advance(c.limitMs - 1);
    letTheWorkerSweep();
    EXPECT_EQ(relay.silentCount(), 0) << c.name;
    EXPECT_FALSE(manager().IsP2PClientRelay(id));

    clock.advance(1);
    ASSERT_TRUE(relay.waitForSilentCount(1)) << c.name;
    ASSERT_TRUE(pollUntil([&] { return probe.connects == 2; }));
    EXPECT_TRUE(manager().IsP2PClientRelay(id));
    EXPECT_TRUE(pollUntil([&] { return peer.endedCount() == 1; }));
    EXPECT_EQ(manager().GetP2PClientState(id), wanted);
    EXPECT_FALSE(probe.finished);
    EXPECT_TRUE(recorder.events().empty());

    clock.advance(c.limitMs - 1);
    letTheWorkerSweep();
    EXPECT_FALSE(probe.finished) << c.name;

    clock.advance(1);
    ASSERT_TRUE(recorder.waitForEvent(event::kTimedOut)) << c.name;
    ASSERT_TRUE(pollUntil([&] { return probe.destroyed.load(); }));
    EXPECT_EQ(probe.stateAtFinish, kGivenUp);
    EXPECT_EQ(probe.finishReason, -1);
    EXPECT_TRUE(probe.destroyedWhereNotified);
    EXPECT_EQ(recorder.events(), std::vector<int>{event::kTimedOut});
    EXPECT_EQ(manager().GetP2PClientCloseState(id), kEndedBadly);  // gone: the default
}

INSTANTIATE_TEST_SUITE_P(
    CUpDownManager, StalledConnection,
    ::testing::Values(TimeoutCase{"still connecting", false, kConnectTimeoutMs, 0xFFFFF000u},
                      TimeoutCase{"never answered", true, kAnswerTimeoutMs, 0xFFFFF000u},
                      TimeoutCase{"still connecting from tick 0", false, kConnectTimeoutMs, 0},
                      TimeoutCase{"never answered from tick 0", true, kAnswerTimeoutMs, 0}),
    [](const auto& info) {
        return std::string(info.param.connected ? "NeverAnswered" : "StillConnecting") +
               (info.param.startTick == 0 ? "FromTickZero" : "");
    });

TEST_F(CUpDownManagerTest, AnAnsweredConnectionHasNoTimeLimit) {
    start();
    SilentPeer peer;
    SenderProbe& probe = newProbe();
    probe.answerOnConnect = true;
    const std::uint32_t id = addClient(probe, QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(pollUntil([&] { return manager().GetP2PClientState(id) == kConnectedState; }));
    clock.advance(kAnswerTimeoutMs * 4);
    letTheWorkerSweep();
    EXPECT_EQ(manager().GetP2PClientState(id), kConnectedState);
    EXPECT_EQ(relay.silentCount(), 0);
    EXPECT_FALSE(probe.finished);
    EXPECT_TRUE(recorder.events().empty());
}

// ---- The listener and the service side ----

// A plain peer connected to the manager's listener.
class ListenerPeer {
public:
    explicit ListenerPeer(quint16 port) {
        sockaddr_in address;
        fd_ = BoundLoopbackSocket(address);
        address.sin_port = htons(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~ListenerPeer() { ::close(fd_); }
    ListenerPeer(const ListenerPeer&) = delete;
    ListenerPeer& operator=(const ListenerPeer&) = delete;

    bool connected() const { return connected_; }
    bool send(const QByteArray& bytes) {
        return ::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) ==
               bytes.size();
    }
    // One answer, through its form feed; what came when the bound ran out.
    QByteArray readAnswer(int ms = kBoundMs) {
        QByteArray answer;
        for (QDeadlineTimer deadline(ms); !answer.endsWith('\f') && !deadline.hasExpired();) {
            pollfd wanted{fd_, POLLIN, 0};
            if (::poll(&wanted, 1, 20) != 1)
                continue;
            char byte;
            if (::recv(fd_, &byte, 1, 0) != 1)
                break;
            answer += byte;
        }
        return answer;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

TEST_F(CUpDownManagerTest, TheListenerHandsAnAcceptedPeerToAServiceSocket) {
    start();
    const quint16 port = ListeningPort();
    ASSERT_NE(port, 0);
    ListenerPeer peer(port);
    ASSERT_TRUE(peer.connected());
    // A word no receiver knows: the service socket answers "error".
    ASSERT_TRUE(peer.send("bogus\tword\f"));
    EXPECT_EQ(peer.readAnswer(), QByteArray("error\f"));
}

// The server's setting that every incoming note and file asks the user first.
struct ConsentRequired {
    ConsentRequired() {
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MF_ALLOW_MODE:Y"));
    }
    ~ConsentRequired() {
        CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("MF_ALLOW_MODE:"));
    }
};

TEST_F(CUpDownManagerTest, TheConsentAnswerReachesTheServiceSocketOfItsId) {
    const ConsentRequired consent;
    start();
    ListenerPeer peer(ListeningPort());
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(peer.send("msg\tkim\t10\f"));
    EXPECT_EQ(peer.readAnswer(), QByteArray("ready\f"));
    ASSERT_TRUE(peer.send("allow_rq\tkim\t10\f"));
    const auto asked = [&] {
        for (const EventRecorder::Message& m : recorder.messages())
            if (m.message == UM_ASK_ACCEPT_MESSAGE)
                return true;
        return false;
    };
    ASSERT_TRUE(pollUntil(asked));
    // The accepted peer is the first service id; another id reaches nothing.
    EXPECT_TRUE(manager().AnswerAllow(kFirstTransferId + 1, true));
    EXPECT_EQ(peer.readAnswer(300), QByteArray());
    EXPECT_TRUE(manager().AnswerAllow(kFirstTransferId, false));
    EXPECT_EQ(peer.readAnswer(), QByteArray("allow_no\f"));
}

TEST_F(CUpDownManagerTest, AnIncomingItemOnTheRelayIsFetchedWithTheRelayNumber) {
    start();
    const std::uint32_t id = manager().AddP2PService(recorder.handle(), 4242);
    EXPECT_EQ(id, kFirstTransferId);
    const auto heard = [&] {
        for (const QByteArray& bytes : relay.said())
            if (bytes == QByteArray("hello\t4242\f"))
                return true;
        return false;
    };
    EXPECT_TRUE(pollUntil(heard));
}

TEST_F(CUpDownManagerTest, AnIncomingItemStillConnectingToTheRelayIsEndedAfterSixSeconds) {
    start();
    FullListener unreachable;
    CServerInfo_::SetRelayPort(unreachable.port());
    ASSERT_NE(manager().AddP2PService(recorder.handle(), 4242), 0u);
    // The service socket has not read an opener, so it ends as one of no kind.
    const char* const ended = "[ ERROR ] CServiceASyncSocket::Finish() Unknown MDType.";
    letTheWorkerSweep();
    clock.advance(kConnectTimeoutMs - 1);
    letTheWorkerSweep();
    EXPECT_FALSE(log().contains(ended));
    clock.advance(1);
    EXPECT_TRUE(pollUntil([&] { return log().contains(ended); }));
}

TEST_F(CUpDownManagerTest, TheListenerPortFollowsTheConfiguredPort) {
    RefusingPort taken;  // bound by this test: the listener cannot have it
    CServerInfo_::SetP2PPort(taken.port());
    ASSERT_TRUE(manager().init(recorder.handle()));
    EXPECT_EQ(manager().ListenerPort(), 0);
    EXPECT_TRUE(log().contains("[ ERROR ] P2P Listen socket create failed. ErrorCode : 10048"))
        << log().toStdString();
}

// ---- Cleanup ----

TEST_F(CUpDownManagerTest, CleanupEndsOpenConnectionsOnTheSocketThread) {
    start();
    SilentPeer peer;
    SenderProbe& connected = newProbe();
    SenderProbe& idle = newProbe();
    idle.reportConnect = false;
    const std::uint32_t first = addClient(connected, QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(pollUntil([&] { return manager().GetP2PClientState(first) == kConnectedState; }));
    addClient(idle, QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(peer.waitForSilentCount(2));
    ASSERT_TRUE(pollUntil([&] { return idle.connects == 1; }));
    manager().cleanup();
    EXPECT_TRUE(connected.destroyed);
    EXPECT_TRUE(idle.destroyed);
    EXPECT_TRUE(connected.finished);
    EXPECT_EQ(connected.finishReason, -1);
    EXPECT_TRUE(connected.destroyedWhereNotified);
    EXPECT_TRUE(idle.destroyedWhereNotified);
    EXPECT_EQ(manager().SocketThreadId(), platform::ThreadId::None);
    EXPECT_EQ(manager().ListenerPort(), 0);
}

TEST_F(CUpDownManagerTest, CleanupHandlesWhatTheSocketThreadSendsToTheCleaningThread) {
    // The thread that cleans up owns a window that the socket thread sends
    // to while it ends a transfer: the wait must let that send through.
    struct Window final : platform::MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            ++calls;
            return 1;
        }
        std::atomic<int> calls{0};
    } window;
    platform::test::OwnerThread ui;
    platform::WindowRegistration registration;
    ui.run([&] { registration = platform::MessageDispatcher::instance().registerTarget(window); });
    start();
    SilentPeer peer;
    SenderProbe& probe = newProbe();
    std::atomic<std::intptr_t> answer{0};
    probe.duringFinish = [&] {
        answer = platform::sendMessage(registration.handle(), platform::WM_USER + 5);
    };
    const std::uint32_t id = addClient(probe, QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(pollUntil([&] { return manager().GetP2PClientState(id) == kConnectedState; }));
    QElapsedTimer elapsed;
    elapsed.start();
    ui.run([&] { manager().cleanup(); });
    EXPECT_LT(elapsed.elapsed(), 2500);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(window.calls, 1);
    EXPECT_TRUE(probe.destroyed);
    EXPECT_TRUE(probe.destroyedWhereNotified);
    ui.run([&] { registration.reset(); });
}

TEST_F(CUpDownManagerTest, CleanupIsBoundedWhileTheSocketThreadIsBusy) {
    start();
    SilentPeer peer;
    SenderProbe& probe = newProbe();
    platform::ThreadEvent release;
    std::atomic<bool> inFinish{false};
    probe.duringFinish = [&] {
        inFinish = true;
        release.wait(std::chrono::milliseconds(kBoundMs));
    };
    const std::uint32_t id = addClient(probe, QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(pollUntil([&] { return manager().GetP2PClientState(id) == kConnectedState; }));
    QElapsedTimer elapsed;
    elapsed.start();
    manager().cleanup();
    const qint64 took = elapsed.elapsed();
    EXPECT_TRUE(inFinish);
    EXPECT_GE(took, kCleanupWaitMs - 100);
    EXPECT_LT(took, kCleanupWaitMs + 2000);
    EXPECT_FALSE(probe.destroyed);
    release.set();
    // The socket goes with its thread, on that thread.
    ASSERT_TRUE(pollUntil([&] { return probe.destroyed.load(); }));
    EXPECT_TRUE(probe.destroyedWhereNotified);
    // A later login starts afresh.
    ASSERT_TRUE(manager().init(recorder.handle()));
    EXPECT_NE(ListeningPort(), 0);
}

// ---- What the client installs ----

TEST_F(CUpDownManagerTest, TheClientsTransferServicesStartTheManagerAndTheStoredItemsFetch) {
    TransferManagerServices services;
    ClientServices::install(&services);
    EXPECT_TRUE(ClientServices::transfers().init(recorder.handle()));
    EXPECT_NE(ListeningPort(), 0);
    // init fetches once; a notice of the server fetches again once that
    // fetch has ended (while one runs, another is not started).
    ASSERT_TRUE(pollUntil([&] { return relay.spokeCount() >= 1; }));
    EXPECT_TRUE(pollUntil([&] {
        ClientServices::transfers().startReceiveReserved(recorder.handle(), false, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return relay.spokeCount() >= 2;
    }));
    ClientServices::install(static_cast<TransferServices*>(nullptr));
}

}  // namespace
