// The in-chat file sender against a scripted receiver (or relay) on
// loopback: the opener, the chunks and how they are paced, the relay
// handshake, and every way the transfer ends. Time runs on a clock that
// lets the pacer sleep only as far as the test allows.
#include <algorithm>
#include <arpa/inet.h>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/CTFOWAgent.h"
#include "client/transfer/CTFOWFileMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/TextCipher.h"
#include "platform/Clock.h"
#include "tests/client/transfer/TransferTestSupport.h"
#include "tests/platform/RefusingPort.h"

namespace {

using transfer::test::EventRecorder;
using transfer::test::kBoundMs;
using transfer::test::ListeningPort;
using transfer::test::LogFileCapture;
using transfer::test::pollUntil;
using transfer::test::ScriptedPeer;
using transfer::test::ShrinkBuffersOfPort;
namespace event = transfer::event;

constexpr std::uint32_t kClientId = 0x10000123;
constexpr int kBurst = CTFOWFileMDAsyncSocket::kChunksPerStep;
// A file of four whole bursts of chunks.
constexpr qsizetype kFourBursts = 4 * kBurst * 1024;

// The percentages the owner is told as chunks carrying `chunks` plaintext
// bytes go out of a file of `total` bytes: each new whole percent, at most
// 99, the first chunk's always.
std::vector<int> ChunkProgress(const std::vector<qsizetype>& chunks, qsizetype total) {
    std::vector<int> percents;
    qsizetype sent = 0;
    for (const qsizetype chunk : chunks) {
        sent += chunk;
        const int percent = static_cast<int>(std::min<qsizetype>(sent * 100 / total, 99));
        if (percents.empty() || percents.back() != percent)
            percents.push_back(percent);
    }
    return percents;
}

// A clock whose sleeps end only as far as the test has allowed; the tick
// count moves by what was slept.
class GatedClock final : public platform::Clock {
public:
    std::uint32_t tickCount() const override { return tick_.load(); }
    QDateTime now() const override {
        return QDateTime(QDate(2026, 1, 1), QTime(9, 0)).addMSecs(tick_.load());
    }
    void sleepFor(std::uint32_t milliseconds) override {
        std::unique_lock lock(lock_);
        const bool allowed = changed_.wait_for(lock, std::chrono::milliseconds(kBoundMs),
                                               [&] { return open_ || budget_ >= milliseconds; });
        if (!allowed) {
            ADD_FAILURE() << "a sleep of " << milliseconds << " ms was never allowed";
            return;
        }
        if (!open_)
            budget_ -= milliseconds;
        tick_ += milliseconds;
    }
    void allow(std::uint32_t milliseconds) {
        std::lock_guard guard(lock_);
        budget_ += milliseconds;
        changed_.notify_all();
    }
    // Every sleep from now on ends at once.
    void open() {
        std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::atomic<std::uint32_t> tick_{5000};
    std::mutex lock_;
    std::condition_variable changed_;
    std::uint32_t budget_ = 0;
    bool open_ = false;
};

// The transfer socket thread of these tests: runs calls, and the send steps
// that the pacer posts, on the socket found by its id, as the transfer
// manager's socket thread does. Steps may be held back and run later.
class StepSocketThread final : public platform::ThreadMessageHandler {
public:
    StepSocketThread() : thread_(*this, QStringLiteral("test socket thread")) {
        if (!thread_.start())
            std::abort();
    }
    ~StepSocketThread() override { thread_.stop(std::chrono::milliseconds(kBoundMs)); }

    platform::ThreadId id() const { return thread_.id(); }

    void run(const std::function<void()>& call) {
        Job job{call, {}};
        if (!thread_.post(kRun, 0, reinterpret_cast<std::intptr_t>(&job)) ||
            !pollUntil([&] { return job.done.load(); })) {
            ADD_FAILURE() << "the socket thread did not run the call";
            std::abort();  // the job lives on this stack
        }
    }

    // Worker only, or through run().
    CTFOWFileMDAsyncSocket* socket = nullptr;

    // Steps arriving from now on wait until runHeld().
    void hold() { holding_ = true; }
    int steps() const { return steps_.load(); }
    int held() const { return held_.load(); }
    // Runs the oldest held step; later ones are still held.
    void runOneHeld() {
        run([this] {
            if (heldIds_.empty())
                return;
            const std::uint32_t id = heldIds_.front();
            heldIds_.pop_front();
            --held_;
            step(id);
        });
    }
    // Runs the held steps (and lets later ones run at once).
    void runHeld() {
        run([this] {
            holding_ = false;
            while (!heldIds_.empty()) {
                const std::uint32_t id = heldIds_.front();
                heldIds_.pop_front();
                --held_;
                step(id);
            }
        });
    }

    void onThreadMessage(const platform::ThreadMessage& message) override {
        if (message.message == kRun) {
            auto* job = reinterpret_cast<Job*>(message.lParam);
            job->call();
            job->done = true;
        } else if (message.message == transfer::UMT_TFOW_SEND_STEP) {
            ++steps_;
            const auto id = static_cast<std::uint32_t>(message.lParam);
            if (holding_) {
                heldIds_.push_back(id);
                ++held_;
            } else {
                step(id);
            }
        }
    }

private:
    void step(std::uint32_t id) {
        if (socket && socket->GetTransferId() == id)
            socket->RunSendStep();
    }

    static constexpr std::uint32_t kRun = platform::WM_USER + 1;
    struct Job {
        std::function<void()> call;
        std::atomic<bool> done;
    };
    std::atomic<bool> holding_{false};
    std::atomic<int> steps_{0};
    std::atomic<int> held_{0};
    std::deque<std::uint32_t> heldIds_;  // worker only
    platform::MessageThread thread_;
};

struct RelayRequestRecord {
    QString peerId;
    std::uint32_t relayNumber;
    platform::WindowHandle owner;
};

class TFOWFileSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CServerInfo_::SetRelayPort(9000);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        clock.open();
        thread.run([this] {
            thread.socket = nullptr;
            socket.reset();
        });
        platform::setClock(nullptr);
    }

    QString makeFile(qsizetype size) {
        contents = QByteArray(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            contents[i] = static_cast<char>(i * 7 + i / 256);
        const QString path = dir.filePath(QStringLiteral("사진 %1.bin").arg(size));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // A socket for `path` announced as `size` bytes: file number 7,
    // sequence index 2, chat key "k1me".
    std::unique_ptr<CTFOWFileMDAsyncSocket> filled(const QString& path, quint64 size) {
        auto made = std::make_unique<CTFOWFileMDAsyncSocket>(thread.id());
        EXPECT_TRUE(made->SetTransferInfo(QStringLiteral("peer"), 7, 2, path, size,
                                          QStringLiteral("k1me"), owner.handle()));
        made->SetTransferId(kClientId);
        made->SetRelayRequest(
            [this](const QString& peerId, std::uint32_t number, platform::WindowHandle window) {
                std::lock_guard guard(requestLock);
                requests.push_back({peerId, number, window});
                return true;
            });
        return made;
    }

    void connect(std::unique_ptr<CTFOWFileMDAsyncSocket> made, int port = 0) {
        thread.run([&] {
            socket = std::move(made);
            thread.socket = socket.get();
            ASSERT_TRUE(socket->Create());
            socket->Connect(QStringLiteral("127.0.0.1"), port ? port : peer.port());
        });
        if (port == 0) {
            ASSERT_TRUE(peer.accept());
        }
    }

    QByteArray opener(quint64 size) const {
        return "tfow_file\tme\t" + QByteArray::number(size) + "\t7\t2\tk1me\f";
    }

    // `blocks` cipher blocks, deciphered.
    QByteArray readBlocks(qsizetype blocks) { return readBlocksFrom(peer, blocks); }
    static QByteArray readBlocksFrom(ScriptedPeer& from, qsizetype blocks) {
        const QByteArray cipher = from.read(blocks * 24);
        EXPECT_EQ(cipher.size(), blocks * 24);
        QByteArray plain;
        EXPECT_TRUE(SeedDecryptBuffer(cipher, plain));
        return plain;
    }

    std::vector<RelayRequestRecord> relayRequests() {
        std::lock_guard guard(requestLock);
        return requests;
    }

    GatedClock clock;
    QTemporaryDir dir;
    QByteArray contents;
    LogFileCapture log;
    StepSocketThread thread;
    EventRecorder owner;
    ScriptedPeer peer;
    std::unique_ptr<CTFOWFileMDAsyncSocket> socket;
    std::mutex requestLock;
    std::vector<RelayRequestRecord> requests;
};

TEST_F(TFOWFileSocketTest, SeventeenBytesGoAsOneBlockThenAPaddedBlockASecondAfterReady) {
    connect(filled(makeFile(17), 17));
    EXPECT_EQ(peer.readThrough('\f'), opener(17));
    ASSERT_TRUE(peer.write("ready\f"));
    ASSERT_TRUE(owner.waitForEvent(0));

    clock.allow(999);
    EXPECT_TRUE(peer.readFor(300).isEmpty()) << "data before the first second was over";
    EXPECT_EQ(thread.steps(), 0);
    clock.allow(1);
    const QByteArray plain = readBlocks(2);
    EXPECT_EQ(plain.left(17), contents);
    EXPECT_EQ(plain.mid(17), QByteArray(15, '\0'));
    EXPECT_EQ(clock.tickCount(), 5000u + 1000u) << "later chunks wait for nothing";

    EXPECT_FALSE(owner.hasEvent(event::kDone)) << "done before the receiver closed";
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    // 16 of 17 bytes, then all of them: two chunks, not one, both in the
    // first step's burst.
    EXPECT_EQ(owner.events(), (std::vector<int>{event::kConnected, 0, 94, 99, event::kDone}));
    EXPECT_EQ(thread.steps(), 1);
    for (const EventRecorder::Message& m : owner.messages())
        EXPECT_EQ(m.lParam, static_cast<std::intptr_t>(kClientId)) << "events carry the id";
}

TEST_F(TFOWFileSocketTest, AFileOfManyChunksGoesOutBackToBackAndArrivesWhole) {
    struct Case {
        int fullChunks;
        int steps;
    };
    // Within one burst, and over two whole bursts and a short third.
    for (const Case& c : {Case{2, 1}, Case{2 * CTFOWFileMDAsyncSocket::kChunksPerStep, 3}}) {
        SCOPED_TRACE(c.fullChunks);
        ScriptedPeer receiver;
        EventRecorder window;
        const qsizetype size = c.fullChunks * 1024 + 952;
        auto made = std::make_unique<CTFOWFileMDAsyncSocket>(thread.id());
        ASSERT_TRUE(made->SetTransferInfo("peer", 7, 2, makeFile(size), static_cast<quint64>(size),
                                          "k1me", window.handle()));
        const int stepsBefore = thread.steps();
        const std::uint32_t tickBefore = clock.tickCount();
        connect(std::move(made), receiver.port());
        ASSERT_TRUE(receiver.accept());
        EXPECT_EQ(receiver.readThrough('\f'), opener(size));
        ASSERT_TRUE(receiver.write("ready\f"));
        clock.allow(1000);
        // 1024 bytes a chunk, then the last 952 as 944 in whole blocks and
        // 8 padded.
        const QByteArray plain = readBlocksFrom(receiver, c.fullChunks * 64 + 59 + 1);
        EXPECT_TRUE(plain.left(size) == contents) << "the deciphered file differs";
        EXPECT_EQ(plain.mid(size), QByteArray(8, '\0'));
        EXPECT_TRUE(receiver.readFor(200).isEmpty());
        EXPECT_EQ(thread.steps() - stepsBefore, c.steps);
        EXPECT_EQ(clock.tickCount() - tickBefore, 1000u) << "later chunks wait for nothing";
        receiver.close();
        ASSERT_TRUE(window.waitForEvent(event::kDone));
        std::vector<qsizetype> chunks(c.fullChunks, 1024);
        chunks.push_back(944);
        chunks.push_back(8);
        std::vector<int> expected{event::kConnected, 0};
        const std::vector<int> progress = ChunkProgress(chunks, size);
        expected.insert(expected.end(), progress.begin(), progress.end());
        expected.push_back(event::kDone);
        EXPECT_EQ(window.events(), expected);
        thread.run([&] {
            thread.socket = nullptr;
            socket.reset();
        });
    }
}

// A burst that finds the network full stops where the network took no
// more and goes on once it has room: the socket thread never sleeps for it
// (the clock allows only the first second), and the rest of a chunk that
// went out in part follows it in order.
TEST_F(TFOWFileSocketTest, AFullNetworkEndsTheBurstAndTheFileGoesOnWhenThereIsRoom) {
    const qsizetype size = 2 * kBurst * 1024;
    // The receiver's window is small from the start.
    ASSERT_TRUE(ShrinkBuffersOfPort(static_cast<unsigned>(peer.port()), SO_RCVBUF));
    connect(filled(makeFile(size), static_cast<quint64>(size)));
    thread.run([&] {
        QString address;
        unsigned port = 0;
        ASSERT_TRUE(socket->GetSockName(address, port));
        ASSERT_TRUE(ShrinkBuffersOfPort(port, SO_SNDBUF));
    });
    EXPECT_EQ(peer.readThrough('\f'), opener(size));
    thread.hold();
    ASSERT_TRUE(peer.write("ready\f"));
    clock.allow(1000);
    ASSERT_TRUE(pollUntil([&] { return thread.held() == 1; }));
    // The first burst, more than the network holds, while nothing is read.
    thread.runOneHeld();
    thread.runHeld();

    const QByteArray plain = readBlocks(2 * kBurst * 64);
    EXPECT_TRUE(plain == contents) << "the deciphered file differs";
    EXPECT_TRUE(peer.readFor(200).isEmpty());
    EXPECT_GT(thread.steps(), 2) << "no burst ended early";
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    EXPECT_EQ(clock.tickCount(), 5000u + 1000u);
}

TEST_F(TFOWFileSocketTest, AnEmptyFileOpensNothingAndIsDoneWhenTheReceiverCloses) {
    connect(filled(dir.filePath(QStringLiteral("not there")), 0));
    EXPECT_EQ(peer.readThrough('\f'), opener(0));
    ASSERT_TRUE(peer.write("ready\f"));
    clock.allow(1000);
    ASSERT_TRUE(pollUntil([&] { return thread.steps() == 1; }));
    EXPECT_TRUE(peer.readFor(200).isEmpty());
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    EXPECT_EQ(owner.events().back(), event::kDone);
    EXPECT_FALSE(owner.hasEvent(event::kFileOpenFailed));
}

// An empty file has reached the peer only once the receiver said "ready":
// a receiver, or a relay, that leaves without a word has not got it.
TEST_F(TFOWFileSocketTest, AnEmptyFileIsNotDoneWhenTheOtherEndLeavesBeforeReady) {
    struct Case {
        bool relay;
        QByteArray opener;
        int expected;
    };
    for (const Case& c : {Case{false, opener(0), event::kDirectConnectFailed},
                          Case{true, "hi\f", event::kFailed}}) {
        ScriptedPeer receiver;
        EventRecorder window;
        auto made = std::make_unique<CTFOWFileMDAsyncSocket>(thread.id());
        ASSERT_TRUE(
            made->SetTransferInfo("peer", 7, 2, dir.filePath("empty"), 0, "k1me", window.handle()));
        made->SetRelayMode(c.relay, c.relay);
        connect(std::move(made), receiver.port());
        ASSERT_TRUE(receiver.accept());
        EXPECT_EQ(receiver.readThrough('\f'), c.opener);
        receiver.close();
        ASSERT_TRUE(window.waitForEvent(c.expected)) << c.relay;
        EXPECT_FALSE(window.hasEvent(event::kDone)) << c.relay;
        thread.run([&] {
            thread.socket = nullptr;
            socket.reset();
        });
    }
}

TEST_F(TFOWFileSocketTest, AnEmptyFileIsDoneWhenTheReceiverClosesRightAfterReady) {
    connect(filled(dir.filePath(QStringLiteral("not there")), 0));
    EXPECT_EQ(peer.readThrough('\f'), opener(0));
    ASSERT_TRUE(peer.write("ready\f"));
    peer.close();
    clock.open();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    EXPECT_FALSE(owner.hasEvent(event::kFailed));
}

TEST_F(TFOWFileSocketTest, ACancelMidFileStopsTheDataAndLateStepsDoNothing) {
    connect(filled(makeFile(kFourBursts), kFourBursts));
    peer.readThrough('\f');
    thread.hold();
    ASSERT_TRUE(peer.write("ready\f"));
    clock.allow(1000);
    ASSERT_TRUE(pollUntil([&] { return thread.held() == 1; }));
    thread.runOneHeld();
    EXPECT_TRUE(readBlocks(64 * kBurst) == contents.left(1024 * kBurst));
    ASSERT_TRUE(pollUntil([&] { return thread.held() == 1; }));

    // What the transfer manager does on UMT_DISCONNECT_P2P_CLIENT.
    thread.run([&] {
        socket->AsyncSelect(CAsyncSocketEx::FD_CLOSE);
        socket->Finish(false, -1);
    });
    thread.runHeld();
    QByteArray rest;
    EXPECT_TRUE(peer.waitForEnd(&rest));
    EXPECT_TRUE(rest.isEmpty()) << "data went on after the cancel";
    // The end is posted to the owner's thread; it may reach it after the
    // peer has seen the close.
    ASSERT_TRUE(owner.waitForEvent(event::kFailedOrCancelled));
    EXPECT_EQ(owner.events().back(), event::kFailedOrCancelled);
    EXPECT_FALSE(owner.hasEvent(event::kDone));
    EXPECT_EQ(thread.steps(), 2) << "the pacer went on after the cancel";
}

TEST_F(TFOWFileSocketTest, AReceiverThatClosesMidFileIsAFailure) {
    connect(filled(makeFile(kFourBursts), kFourBursts));
    peer.readThrough('\f');
    thread.hold();
    ASSERT_TRUE(peer.write("ready\f"));
    clock.allow(1000);
    ASSERT_TRUE(pollUntil([&] { return thread.held() == 1; }));
    thread.runOneHeld();
    EXPECT_TRUE(readBlocks(64 * kBurst) == contents.left(1024 * kBurst));
    ASSERT_TRUE(pollUntil([&] { return thread.held() == 1; }));
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kFailed));
    thread.runHeld();
    // The progress of the first burst's chunks, then the failure: the held
    // step sent nothing.
    std::vector<int> expected{event::kConnected, 0};
    const std::vector<int> progress =
        ChunkProgress(std::vector<qsizetype>(kBurst, 1024), kFourBursts);
    expected.insert(expected.end(), progress.begin(), progress.end());
    expected.push_back(event::kFailed);
    EXPECT_EQ(owner.events(), expected);
    EXPECT_EQ(progress.back(), 25);
}

TEST_F(TFOWFileSocketTest, AReceiverThatLeavesBeforeAnyDataIsADirectFailure) {
    connect(filled(makeFile(100), 100));
    peer.readThrough('\f');
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDirectConnectFailed));
    EXPECT_EQ(owner.events(), (std::vector<int>{event::kConnected, event::kDirectConnectFailed}));
}

// The manager retries a direct failure through the relay with the same
// socket; the pacing of the direct attempt must not go on into it.
TEST_F(TFOWFileSocketTest, AReceiverThatLeavesAfterReadyButBeforeDataLeavesNoPacerForTheRelay) {
    connect(filled(makeFile(20), 20));
    peer.readThrough('\f');
    ASSERT_TRUE(peer.write("ready\f"));
    ASSERT_TRUE(owner.waitForEvent(0));
    peer.close();
    // The pacer is within its first delay: its slices may end, a few at a
    // time, until the socket has seen the close.
    ASSERT_TRUE(pollUntil([&] {
        if (owner.hasEvent(event::kDirectConnectFailed))
            return true;
        clock.allow(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }));

    // What the manager does on UMT_RECONNECT_P2P_CLIENT.
    ScriptedPeer relay;
    thread.run([&] {
        socket->ClearReceiveBuffer();
        socket->SetRelayMode(true, true);
        ASSERT_TRUE(socket->Create());
        socket->Connect(QStringLiteral("127.0.0.1"), relay.port());
    });
    ASSERT_TRUE(relay.accept());
    EXPECT_EQ(relay.readThrough('\f'), "hi\f");
    clock.allow(1000);
    EXPECT_TRUE(relay.readFor(300).isEmpty()) << "data went to the relay before any \"ready\"";

    ASSERT_TRUE(relay.write("type\f"));
    EXPECT_EQ(relay.readThrough('\f'), opener(20));
    ASSERT_TRUE(relay.write("ready\f"));
    clock.allow(1000);
    EXPECT_EQ(readBlocksFrom(relay, 2).left(20), contents);
    relay.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
}

TEST_F(TFOWFileSocketTest, ARefusedConnectReportsByMode) {
    platform::test::RefusingPort refusing;
    const int closedPort = refusing.port();
    struct Case {
        bool relay;
        int expected;
    };
    for (const Case& c :
         {Case{false, event::kDirectConnectFailed}, Case{true, event::kRelayConnectFailed}}) {
        EventRecorder window;
        auto made = std::make_unique<CTFOWFileMDAsyncSocket>(thread.id());
        ASSERT_TRUE(made->SetTransferInfo("peer", 7, 2, makeFile(10), 10, "k1me", window.handle()));
        made->SetRelayMode(c.relay, c.relay);
        connect(std::move(made), closedPort);
        ASSERT_TRUE(window.waitForEvent(c.expected));
        EXPECT_EQ(window.events(), std::vector<int>{c.expected});
        thread.run([&] {
            thread.socket = nullptr;
            socket.reset();
        });
    }
}

TEST_F(TFOWFileSocketTest, AnswersThatEndTheTransfer) {
    struct Case {
        QByteArray answer;
        int expected;
    };
    for (const Case& c :
         {Case{"error\f", event::kFailedOrCancelled}, Case{"bogus\tx\f", event::kFailed},
          Case{"welcome\t4294967296\f", event::kFailed}}) {
        ScriptedPeer receiver;
        EventRecorder window;
        auto made = std::make_unique<CTFOWFileMDAsyncSocket>(thread.id());
        ASSERT_TRUE(made->SetTransferInfo("peer", 7, 2, makeFile(10), 10, "k1me", window.handle()));
        connect(std::move(made), receiver.port());
        ASSERT_TRUE(receiver.accept());
        receiver.readThrough('\f');
        ASSERT_TRUE(receiver.write(c.answer));
        ASSERT_TRUE(window.waitForEvent(c.expected)) << c.answer.constData();
        EXPECT_EQ(window.events().back(), c.expected);
        EXPECT_TRUE(receiver.waitForEnd()) << "the socket stays open";
        thread.run([&] {
            thread.socket = nullptr;
            socket.reset();
        });
    }
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains("[ ERROR ] CTFOWFileMDAsyncSocket::ProcessData() Unknown Packet"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Parameter0 : bogus"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Parameter1 : x"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Parameter1 : 4294967296"));
    EXPECT_TRUE(relayRequests().empty());
}

TEST_F(TFOWFileSocketTest, OkAnswersAreIgnored) {
    connect(filled(makeFile(40), 40));
    peer.readThrough('\f');
    ASSERT_TRUE(peer.write("ok\f"));
    ASSERT_TRUE(peer.write("ok\t12\f"));
    ASSERT_TRUE(peer.write("ready\f"));
    clock.allow(1000);
    EXPECT_EQ(readBlocks(3).left(40), contents);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
}

struct RelayCase {
    const char* name;
    int relayPort;
    QByteArray hi;
};

class TFOWFileRelayTest : public TFOWFileSocketTest,
                          public ::testing::WithParamInterface<RelayCase> {};

TEST_P(TFOWFileRelayTest, WelcomeAsksTheServerForThePeerAndTypeStartsTheExchange) {
    const RelayCase& c = GetParam();
    CServerInfo_::SetRelayPort(c.relayPort);
    auto made = filled(makeFile(20), 20);
    made->SetRelayMode(true, true);  // as the manager moves it to the relay
    connect(std::move(made));
    EXPECT_EQ(peer.readThrough('\f'), c.hi);
    ASSERT_TRUE(peer.write("welcome\t4000000000\f"));
    ASSERT_TRUE(pollUntil([&] { return !relayRequests().empty(); }));
    const RelayRequestRecord request = relayRequests().front();
    EXPECT_EQ(request.peerId, QStringLiteral("peer"));
    EXPECT_EQ(request.relayNumber, 4000000000u);
    EXPECT_EQ(request.owner, owner.handle());

    ASSERT_TRUE(peer.write("type\f"));
    EXPECT_EQ(peer.readThrough('\f'), opener(20));
    ASSERT_TRUE(peer.write("ready\f"));
    clock.allow(1000);
    EXPECT_EQ(readBlocks(2).left(20), contents);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    EXPECT_EQ(relayRequests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, TFOWFileRelayTest,
    ::testing::Values(RelayCase{"PlainPort", 9000, "hi\f"},
                      RelayCase{"WebPort", 8080, "GET / HTTP/1.1\r\n\r\nhi\f"}),
    [](const ::testing::TestParamInfo<RelayCase>& info) { return std::string(info.param.name); });

TEST_F(TFOWFileSocketTest, ARelayCloseBeforeAnyDataIsAFailureNotADirectOne) {
    auto made = filled(makeFile(20), 20);
    made->SetRelayMode(true, true);
    connect(std::move(made));
    EXPECT_EQ(peer.readThrough('\f'), "hi\f");
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kFailed));
    EXPECT_FALSE(owner.hasEvent(event::kDirectConnectFailed));
}

TEST_F(TFOWFileSocketTest, AFileThatCannotBeOpenedSendsErrorThenReports1007And1005) {
    connect(filled(dir.filePath(QStringLiteral("gone.bin")), 50));
    peer.readThrough('\f');
    ASSERT_TRUE(peer.write("ready\f"));
    clock.allow(1000);
    EXPECT_EQ(peer.readThrough('\f'), "error\f");
    ASSERT_TRUE(owner.waitForEvent(event::kFailedOrCancelled));
    const std::vector<int> events = owner.events();
    EXPECT_EQ(events[events.size() - 2], event::kFileOpenFailed);
    EXPECT_TRUE(peer.waitForEnd());
}

TEST_F(TFOWFileSocketTest, AFileThatCannotBeReadIsLoggedAndReports1008And1005) {
    // The process's own memory file opens but fails to read at offset 0.
    connect(filled(QStringLiteral("/proc/self/mem"), 100));
    peer.readThrough('\f');
    ASSERT_TRUE(peer.write("ready\f"));
    clock.allow(1000);
    EXPECT_EQ(peer.readThrough('\f'), "error\f");
    ASSERT_TRUE(owner.waitForEvent(event::kFailedOrCancelled));
    const std::vector<int> events = owner.events();
    EXPECT_EQ(events[events.size() - 2], event::kFileReadFailed);
    const QByteArray text = log.contents();
    EXPECT_TRUE(text.contains(
        "[ ERROR ] CTFOWFileMDAsyncSocket::OnSend() function failed - ReadFile() is faled."));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] File Name : /proc/self/mem"));
    EXPECT_TRUE(text.contains("\t[ ERRORINFO ] Error Code : "));
}

// A file that changed after it was offered never ends as a success nor
// keeps the transfer waiting for bytes that will not come.
TEST_F(TFOWFileSocketTest, AFileOfAnotherSizeThanOfferedEndsTheTransfer) {
    struct Case {
        qsizetype onDisk;
        quint64 offered;
        int expected;
    };
    // The last: a file that grew by a chunk after an offer of exactly one.
    for (const Case& c :
         {Case{0, 30, event::kFileOpenFailed}, Case{20, 30, event::kFileReadFailed},
          Case{2000, 30, event::kFileReadFailed}, Case{2048, 1024, event::kFileReadFailed}}) {
        ScriptedPeer receiver;
        EventRecorder window;
        auto made = std::make_unique<CTFOWFileMDAsyncSocket>(thread.id());
        ASSERT_TRUE(made->SetTransferInfo("peer", 7, 2, makeFile(c.onDisk), c.offered, "k",
                                          window.handle()));
        made->SetTransferId(kClientId);
        connect(std::move(made), receiver.port());
        ASSERT_TRUE(receiver.accept());
        receiver.readThrough('\f');
        ASSERT_TRUE(receiver.write("ready\f"));
        clock.allow(1000);
        ASSERT_TRUE(window.waitForEvent(event::kFailedOrCancelled)) << c.onDisk;
        const std::vector<int> events = window.events();
        EXPECT_EQ(events[events.size() - 2], c.expected) << c.onDisk;
        QByteArray sent;
        EXPECT_TRUE(receiver.waitForEnd(&sent));
        EXPECT_TRUE(sent.endsWith("error\f")) << c.onDisk;
        EXPECT_FALSE(window.hasEvent(event::kDone));
        thread.run([&] {
            thread.socket = nullptr;
            socket.reset();
        });
    }
}

TEST_F(TFOWFileSocketTest, AFileOfFourGibibytesIsRefusedBeforeAnyConnection) {
    struct Case {
        quint64 size;
        bool accepted;
    };
    for (const Case& c :
         {Case{0xFFFFFFFFull, true}, Case{0x100000000ull, false}, Case{0x123456789ull, false}}) {
        CTFOWFileMDAsyncSocket made(thread.id());
        EXPECT_EQ(made.SetTransferInfo("peer", 1, 0, "/x", c.size, "k", owner.handle()), c.accepted)
            << c.size;
        if (c.accepted) {
            EXPECT_EQ(made.GetTotalSize(), c.size);
        }
    }
    EXPECT_TRUE(log.contents().contains(
        "[ ERROR ] CTFOWFileMDAsyncSocket::SetTransferInfo() function failed - File size "
        "4294967296 is over 4294967295."));
}

TEST_F(TFOWFileSocketTest, TheManagersEventsForTheSocketCarryItsIdToo) {
    auto made = filled(makeFile(1), 1);
    EXPECT_EQ(made->GetOwnerData(), static_cast<std::intptr_t>(kClientId));
}

// The socket registered with the transfer manager: its steps run on the
// manager's socket thread, found by id, and the registry's end of a file
// reaches it there.
class TFOWFileThroughManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CServerInfo_::SetP2PPort(0);
        // Nothing listens there: the stored-items fetch of init ends at once.
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(refusing_.port());
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(CUpDownManager::Instance().init(owner.handle()));
    }
    void TearDown() override {
        CUpDownManager::Instance().cleanup();
        platform::setClock(nullptr);
    }

    platform::test::RefusingPort refusing_;

    std::uint32_t add(qsizetype size) {
        contents = QByteArray(size, 'z');
        const QString path = dir.filePath(QStringLiteral("f.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        auto made = std::make_unique<CTFOWFileMDAsyncSocket>();
        EXPECT_TRUE(made->SetTransferInfo(QStringLiteral("peer"), 7, 2, path,
                                          static_cast<quint64>(size), QStringLiteral("k1me"),
                                          owner.handle()));
        std::unique_ptr<CMDAsyncSocket> socket = std::move(made);
        const std::uint32_t id = CUpDownManager::Instance().AddP2PClient(
            socket, QStringLiteral("127.0.0.1"), peer.port());
        EXPECT_NE(id, 0u);
        return id;
    }

    platform::ManualClock clock;
    QTemporaryDir dir;
    QByteArray contents;
    LogFileCapture log;
    EventRecorder owner;
    ScriptedPeer peer;
};

TEST_F(TFOWFileThroughManagerTest, TheManagersSocketThreadRunsTheSendSteps) {
    const std::uint32_t id = add(17);
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(peer.readThrough('\f'), "tfow_file\tme\t17\t7\t2\tk1me\f");
    ASSERT_TRUE(peer.write("ready\f"));
    const QByteArray cipher = peer.read(48);
    QByteArray plain;
    ASSERT_TRUE(SeedDecryptBuffer(cipher, plain));
    EXPECT_EQ(plain.left(17), contents);
    peer.close();
    ASSERT_TRUE(owner.waitForEvent(event::kDone));
    for (const EventRecorder::Message& m : owner.messages())
        EXPECT_EQ(m.lParam, static_cast<std::intptr_t>(id));
}

TEST_F(TFOWFileThroughManagerTest, TheRegistryEndingTheFileEndsItsConnection) {
    const std::uint32_t id = add(5000);
    ASSERT_TRUE(peer.accept());
    peer.readThrough('\f');
    ASSERT_TRUE(owner.waitForEvent(event::kConnected));

    CTFOWAgent registry;
    registry.AddTransfer(1, QStringLiteral("peer"), 7, -1, dir.path(), QStringLiteral("f.bin"),
                         5000, 2, true, nullptr);
    ASSERT_TRUE(registry.SetClientSocketId(QStringLiteral("peer"), 7, 2, TransferSide::Client, id));
    registry.FinishTransfer3(QStringLiteral("peer"), 7, 2, true, false);

    ASSERT_TRUE(owner.waitForEvent(event::kFailedOrCancelled));
    EXPECT_TRUE(peer.waitForEnd());
    EXPECT_FALSE(owner.hasEvent(event::kDone));
    EXPECT_EQ(registry.GetConnectedTransferCount(), 0);
}

// The receiving client's chat view: it answers the receiving side's question
// for the target from its own registry (an accepted, unconnected entry of
// that sender, number and sequence) and records the progress it is sent.
class ChatViewDouble final : public platform::MessageTarget {
public:
    explicit ChatViewDouble(CTFOWAgent& registry) : registry_(registry) {
        owner_.run([this] {
            registration_ = platform::MessageDispatcher::instance().registerTarget(*this);
        });
    }
    ~ChatViewDouble() override {
        owner_.run([this] { registration_.reset(); });
    }
    platform::WindowHandle handle() const { return registration_.handle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == transfer::UM_WHISPER_DATA) {
            auto* record = reinterpret_cast<_tagTFOWReceivePath*>(lParam);
            _tagTFOWFileData entry;
            if (!registry_.GetTransfer3(record->strSenderId, record->nFileNumber,
                                        record->nSequenceIndex, entry) ||
                !entry.bConfirmed || entry.HasConnection())
                return 0;
            registry_.SetClientSocketId(record->strSenderId, record->nFileNumber,
                                        record->nSequenceIndex, TransferSide::Service,
                                        record->nTransferId);
            record->hWhisperWnd = handle();
            record->strFolder = entry.strFolder;
            record->strFileName = entry.strFileName;
            record->nFileSize = entry.nFileSize;
            record->bReplaceExisting = entry.bConfirmed;
            return 1;
        }
        if (message == transfer::UM_TRANSFER_PROGRESS) {
            std::lock_guard guard(lock_);
            progress_.push_back(static_cast<int>(wParam));
        }
        return 0;
    }
    bool waitForProgress(int code) const {
        return pollUntil([&] {
            std::lock_guard guard(lock_);
            return std::find(progress_.begin(), progress_.end(), code) != progress_.end();
        });
    }

private:
    CTFOWAgent& registry_;
    platform::test::OwnerThread owner_;
    platform::WindowRegistration registration_;
    mutable std::mutex lock_;
    std::vector<int> progress_;
};

// An offer accepted on the other side travels as a user sends it: from the
// sending socket through the transfer manager to a listener, whose receiving
// side finds the accepted file in the chat's registry and writes it there.
TEST(TFOWFileBetweenClientsTest, AnAcceptedFileArrivesWholeUnderItsChosenName) {
    platform::ManualClock clock;
    platform::setClock(&clock);
    CMyInfo_::SetUserId(QStringLiteral("me"));
    CServerInfo_::SetP2PPort(0);
    CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
    {
        ScriptedPeer gone;
        CServerInfo_::SetRelayPort(gone.port());
    }
    QTemporaryDir from;
    QTemporaryDir to;
    ASSERT_TRUE(from.isValid() && to.isValid());
    CTFOWAgent receiving;
    ChatViewDouble chat(receiving);
    EventRecorder sender;
    CUpDownManager& manager = CUpDownManager::Instance();
    ASSERT_TRUE(manager.init(chat.handle()));

    QByteArray contents(3000, Qt::Uninitialized);
    for (qsizetype i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>(i * 13 + 5);
    const QString path = from.filePath(QStringLiteral("보고서.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // The receiver accepted the offer's file 7 (sequence 2) into its folder.
    receiving.AddTransfer(1, QStringLiteral("me"), 7, 31, to.path(), QStringLiteral("받은.bin"),
                          3000, 2, true, nullptr);

    auto made = std::make_unique<CTFOWFileMDAsyncSocket>();
    ASSERT_TRUE(made->SetTransferInfo(QStringLiteral("me"), 7, 2, path, 3000,
                                      QStringLiteral("k1me"), sender.handle()));
    std::unique_ptr<CMDAsyncSocket> socket = std::move(made);
    const std::uint32_t id =
        manager.AddP2PClient(socket, QStringLiteral("127.0.0.1"), ListeningPort());
    ASSERT_NE(id, 0u);

    EXPECT_TRUE(chat.waitForProgress(transfer::progress::kDone));
    EXPECT_TRUE(sender.waitForEvent(event::kDone));
    QFile arrived(to.filePath(QStringLiteral("받은.bin")));
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arrived.readAll() == contents) << "the received file differs";
    EXPECT_EQ(QDir(to.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "something else was left in the folder";
    _tagTFOWFileData entry;
    ASSERT_TRUE(receiving.GetTransfer(QStringLiteral("me"), 31, entry));
    EXPECT_EQ(entry.nConnectionSide, TransferSide::Service);
    manager.cleanup();
    platform::setClock(nullptr);
}

}  // namespace
