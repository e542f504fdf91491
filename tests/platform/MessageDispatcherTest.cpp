#include <algorithm>
#include <atomic>
#include <limits>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/ThreadInbox.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"
#include "tests/platform/LogCapture.h"
#include "tests/platform/TestThreads.h"

using namespace platform;
using platform::test::joinFinished;
using platform::test::LogCapture;
using platform::test::OwnerThread;
using platform::test::pollUntil;

namespace {

constexpr int kWaitMs = 10000;

struct Received {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    QThread* thread;
};

// Records what it handles; answers wParam + lParam unless told otherwise.
class Recorder : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        {
            std::lock_guard guard(lock);
            received.push_back({message, wParam, lParam, QThread::currentThread()});
        }
        if (onMessage)
            return onMessage(message, wParam, lParam);
        return static_cast<std::intptr_t>(wParam) + lParam;
    }
    std::vector<Received> snapshot() {
        std::lock_guard guard(lock);
        return received;
    }
    std::size_t count() { return snapshot().size(); }

    std::function<std::intptr_t(std::uint32_t, std::uintptr_t, std::intptr_t)> onMessage;
    std::mutex lock;
    std::vector<Received> received;
};

MessageDispatcher& dispatcher() {
    return MessageDispatcher::instance();
}

// A handle no registration gave out.
WindowHandle neverIssued() {
    return WindowHandle::make(MessageDispatcher::programSlot(), WindowHandle::kMaxSerial);
}

// A handle of another program of the suite.
WindowHandle ofAnotherProgram(std::uint32_t serial) {
    const std::uint32_t slot = MessageDispatcher::programSlot();
    return WindowHandle::make(slot == 1 ? 2 : 1, serial);
}


// Runs `act` once on the UI thread, when the first queued call reaches one of
// its objects and before that object gets it: the moment a message sent from
// another thread waits to be handled.
class OnFirstQueuedCall : public QObject {
public:
    explicit OnFirstQueuedCall(std::function<void()> act) : act_(std::move(act)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OnFirstQueuedCall() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool fired() const { return !act_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall && act_) {
            auto act = std::exchange(act_, nullptr);
            act();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> act_;
};

}  // namespace

TEST(WindowHandleTest, HandlesFitThirtyTwoBitsAndTextRoundTrips) {
    const WindowHandle highest = WindowHandle::make(WindowHandle::kMaxSlot, WindowHandle::kMaxSerial);
    EXPECT_EQ(highest.value(), 0x7FFFFFFFu);  // positive even as a signed 32-bit number
    EXPECT_EQ(highest.slot(), 127u);
    EXPECT_EQ(highest.serial(), 0xFFFFFFu);
    EXPECT_TRUE(WindowHandle::make(128, 1).isNull());
    EXPECT_TRUE(WindowHandle::make(1, 1u << 24).isNull());

    const WindowHandle handle = WindowHandle::make(5, 123456);
    EXPECT_EQ(handle.toText(), QString::number((5u << 24) | 123456));
    EXPECT_EQ(WindowHandle::fromText(handle.toText()), handle);
    EXPECT_EQ(WindowHandle::fromParam(handle.toParam()), handle);
    // What a Windows peer may echo: any 32-bit value reads, none wider.
    EXPECT_EQ(WindowHandle::fromText(u"4294967295").value(), 0xFFFFFFFFu);
    EXPECT_TRUE(WindowHandle::fromParam(std::intptr_t{1} << 32).isNull());
    EXPECT_TRUE(WindowHandle::fromParam(-1).isNull());

    for (const char* bad : {"", "abc", "-1", "+5", " 5", "5 ", "12x", "0x10", "4294967296",
                            "18446744073709551615", "99999999999999999999999"}) {
        EXPECT_TRUE(WindowHandle::fromText(QString::fromLatin1(bad)).isNull()) << bad;
    }
}

TEST(WindowHandleTest, HandlesCarryTheProgramSlotAndAreNeverReused) {
    ASSERT_NE(MessageDispatcher::programSlot(), 0u);
    Recorder a, b;
    std::vector<WindowHandle> seen;
    {
        WindowRegistration first = dispatcher().registerTarget(a);
        WindowRegistration second = dispatcher().registerTarget(b);
        seen = {first.handle(), second.handle()};
    }
    WindowRegistration again = dispatcher().registerTarget(a);
    seen.push_back(again.handle());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].slot(), MessageDispatcher::programSlot());
        EXPECT_TRUE(MessageDispatcher::isLocal(seen[i]));
        EXPECT_FALSE(seen[i].isNull());
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(seen[i], seen[j]);
    }
    EXPECT_FALSE(isWindow(seen[0]));
    EXPECT_TRUE(isWindow(seen[2]));
}

TEST(MessageDispatcherTest, OnlyThreadsThatRunAnEventLoopOwnTargets) {
    Recorder target;
    LogCapture log;
    WindowHandle plain = neverIssued();
    std::thread([&] { plain = dispatcher().registerTarget(target).handle(); }).join();
    EXPECT_TRUE(plain.isNull());

    // A QThread whose run() has no loop: a send to its target would never
    // be answered.
    struct NoLoop : QThread {
        void run() override { handle = dispatcher().registerTarget(*target).handle(); }
        Recorder* target = nullptr;
        WindowHandle handle = neverIssued();
    } noLoop;
    noLoop.setObjectName(QStringLiteral("no loop"));
    noLoop.target = &target;
    noLoop.start();
    ASSERT_TRUE(noLoop.wait(kWaitMs));
    EXPECT_TRUE(noLoop.handle.isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("\"no loop\" runs no event loop")));

    // Registered from inside a running loop, or declared before it starts.
    OwnerThread owner;
    WindowRegistration inLoop;
    owner.run([&] { inLoop = dispatcher().registerTarget(target); });
    EXPECT_FALSE(inLoop.handle().isNull());
    struct Declared : QThread {
        void run() override {
            MessageDispatcher::declareEventLoopThread();
            WindowRegistration registration = dispatcher().registerTarget(*target);
            handle = registration.handle();
            exec();
        }
        Recorder* target = nullptr;
        std::atomic<WindowHandle> handle;
    } declared;
    declared.target = &target;
    declared.start();
    ASSERT_TRUE(pollUntil([&] { return isWindow(declared.handle.load()); }));
    EXPECT_EQ(sendMessage(declared.handle.load(), WM_USER, 2, 3), 5);
    declared.quit();
    ASSERT_TRUE(declared.wait(kWaitMs));
    owner.run([&] { inLoop.reset(); });
}

TEST(MessageDispatcherTest, SendOnTheOwnerThreadCallsTheTargetDirectly) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    EXPECT_EQ(sendMessage(registration.handle(), WM_USER + 801, 40, 2), 42);
    // Handled before sendMessage returned, with no event loop run.
    ASSERT_EQ(target.count(), 1u);
    EXPECT_EQ(target.snapshot()[0].thread, QThread::currentThread());
    EXPECT_EQ(target.snapshot()[0].message, WM_USER + 801);
}

TEST(MessageDispatcherTest, SendFromAWorkerBlocksUntilTheOwnerThreadHandledIt) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    std::atomic<bool> workerReturned{false};
    std::atomic<bool> returnedBeforeHandled{false};
    target.onMessage = [&](std::uint32_t, std::uintptr_t w, std::intptr_t l) {
        returnedBeforeHandled = workerReturned.load();
        return static_cast<std::intptr_t>(w * 100 + l);
    };
    std::atomic<std::intptr_t> result{-1};
    std::thread worker([&] {
        result = sendMessage(registration.handle(), WM_USER + 804, 5, -3);
        workerReturned = true;
    });
    joinFinished(worker, QTest::qWaitFor([&] { return workerReturned.load(); }, kWaitMs));
    EXPECT_EQ(result, 497);
    EXPECT_FALSE(returnedBeforeHandled);
    ASSERT_EQ(target.count(), 1u);
    EXPECT_EQ(target.snapshot()[0].thread, QThread::currentThread());
}

TEST(MessageDispatcherTest, DeadOrUnknownHandlesAnswerZeroAtOnce) {
    Recorder target;
    WindowHandle gone;
    {
        WindowRegistration registration = dispatcher().registerTarget(target);
        gone = registration.handle();
    }
    for (WindowHandle handle : {WindowHandle(), neverIssued(), gone}) {
        EXPECT_EQ(sendMessage(handle, WM_USER, 1, 1), 0);
        EXPECT_FALSE(postMessage(handle, WM_USER, 1, 1));
        EXPECT_FALSE(isWindow(handle));
        std::intptr_t fromWorker = -1;
        std::thread([&] { fromWorker = sendMessage(handle, WM_USER, 1, 1); }).join();
        EXPECT_EQ(fromWorker, 0);
    }
    EXPECT_EQ(target.count(), 0u);
}

TEST(MessageDispatcherTest, AQueuedMessageForATargetThatDiedIsAnsweredWithZero) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    std::optional<std::intptr_t> answer;
    ASSERT_TRUE(dispatcher().sendMessageCallback(registration.handle(), WM_USER, 1, 2,
                                                 [&](std::intptr_t r) { answer = r; }));
    registration.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
    EXPECT_EQ(*answer, 0);
    EXPECT_EQ(target.count(), 0u);
}

TEST(MessageDispatcherTest, AWorkerWaitingOnATargetThatIsDestroyedWakesWithZero) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    const WindowHandle handle = registration.handle();
    // The target dies when the worker's call reaches the UI thread, just
    // before it is handled.
    OnFirstQueuedCall destroyTarget([&] { registration.reset(); });
    std::atomic<std::intptr_t> result{-1};
    std::thread worker([&] { result = sendMessage(handle, WM_USER, 1, 2); });
    joinFinished(worker, QTest::qWaitFor([&] { return result != -1; }, kWaitMs));
    EXPECT_TRUE(destroyTarget.fired());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(target.count(), 0u);
}

TEST(MessageDispatcherTest, ATargetWhoseThreadEndsTakesWaitingSendersAlong) {
    Recorder target;
    auto owner = std::make_unique<OwnerThread>();
    WindowRegistration registration;
    owner->run([&] { registration = dispatcher().registerTarget(target); });
    const WindowHandle handle = registration.handle();

    std::atomic<bool> blocking{false};
    std::atomic<bool> sendQueued{false};
    target.onMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        if (message == WM_USER + 1) {
            blocking = true;
            // The thread ends with the target registered and a send queued.
            sendQueued = pollUntil([] { return ThreadInbox::current()->pending() == 1; });
            QThread::currentThread()->quit();
        }
        return std::intptr_t{9};
    };
    ASSERT_TRUE(postMessage(handle, WM_USER + 1));
    ASSERT_TRUE(pollUntil([&] { return blocking.load(); }));
    std::atomic<std::intptr_t> result{-1};
    std::thread sender([&] { result = sendMessage(handle, WM_USER + 2); });
    owner.reset();
    joinFinished(sender, pollUntil([&] { return result != -1; }));
    EXPECT_TRUE(sendQueued);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(isWindow(handle));
    EXPECT_EQ(target.count(), 1u);  // only the blocking message was handled
}

TEST(MessageDispatcherTest, PostedAndSentMessagesArriveInTheOrderTheyWereQueued) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    const WindowHandle handle = registration.handle();
    for (std::uintptr_t i = 0; i < 50; ++i)
        ASSERT_TRUE(postMessage(handle, WM_USER, i, 0));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (std::uintptr_t i = 50; i < 100; ++i)
            postMessage(handle, WM_USER, i, 0);
        sendMessage(handle, WM_USER, 100, 0);
        done = true;
    });
    joinFinished(worker, QTest::qWaitFor([&] { return done.load(); }, kWaitMs));
    const auto received = target.snapshot();
    ASSERT_EQ(received.size(), 101u);
    for (std::uintptr_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i].wParam, i);
}

TEST(MessageDispatcherTest, APostedMessageForATargetThatDiedBeforeDeliveryIsDropped) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    ASSERT_TRUE(postMessage(registration.handle(), WM_USER));
    registration.reset();
    Recorder witness;  // a later post on the same thread shows the queue was run
    WindowRegistration other = dispatcher().registerTarget(witness);
    ASSERT_TRUE(postMessage(other.handle(), WM_USER));
    ASSERT_TRUE(QTest::qWaitFor([&] { return witness.count() == 1; }, kWaitMs));
    EXPECT_EQ(target.count(), 0u);
}

TEST(MessageDispatcherTest, PostingCopyDataIsRefusedBecauseItsRecordWouldNotOutliveTheCall) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    CopyData record{1638, "x"};
    EXPECT_FALSE(postMessage(registration.handle(), WM_COPYDATA, 0, copyDataParam(record)));
    EXPECT_EQ(sendMessage(registration.handle(), WM_COPYDATA, 0, copyDataParam(record)),
              static_cast<std::intptr_t>(copyDataParam(record)));
}

TEST(MessageDispatcherTest, TheOwnerThreadKeepsHandlingSendsWhileItWaitsOnAWorker) {
    // The UI thread sends to a target on a worker thread, which reports back
    // to the UI thread by sendMessage before it answers.
    Recorder uiTarget;
    WindowRegistration ui = dispatcher().registerTarget(uiTarget);
    Recorder workerTarget;
    OwnerThread owner;
    WindowRegistration onWorker;
    owner.run([&] { onWorker = dispatcher().registerTarget(workerTarget); });
    workerTarget.onMessage = [&](std::uint32_t, std::uintptr_t w, std::intptr_t) {
        return sendMessage(ui.handle(), WM_USER + 807, w, 1) + 1;
    };
    EXPECT_EQ(sendMessage(onWorker.handle(), WM_USER, 10, 0), 12);
    ASSERT_EQ(uiTarget.count(), 1u);
    EXPECT_EQ(uiTarget.snapshot()[0].thread, QThread::currentThread());
    owner.run([&] { onWorker.reset(); });
}

TEST(MessageDispatcherTest, ASenderThatWaitsHandlesOnlyTheMessagesSentToItsThread) {
    // The UI thread has a timer running, a posted message and a socket with
    // data waiting; it sends to a worker that takes its time and meanwhile
    // sends to the UI thread. Only that sent message may run in the wait.
    Recorder ui;
    WindowRegistration uiWindow = dispatcher().registerTarget(ui);
    std::atomic<bool> waiting{false};
    std::vector<std::pair<std::uint32_t, bool>> seen;  // message, during the wait
    ui.onMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        seen.emplace_back(message, waiting.load());
        return std::intptr_t{1};
    };
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    QSocketNotifier readable(pipeEnds[0], QSocketNotifier::Read);
    std::vector<bool> socketReadDuringWait;
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        socketReadDuringWait.push_back(waiting.load());
        char byte;
        [[maybe_unused]] auto n = ::read(pipeEnds[0], &byte, 1);
    });

    Recorder work;
    OwnerThread owner;
    WindowRegistration workWindow;
    owner.run([&] { workWindow = dispatcher().registerTarget(work); });
    work.onMessage = [&](std::uint32_t, std::uintptr_t, std::intptr_t) {
        QThread::msleep(300);  // 30 timer intervals
        return sendMessage(uiWindow.handle(), WM_USER + 807) + 1;
    };
    ASSERT_TRUE(setTimer(uiWindow.handle(), 7004, 10));
    ASSERT_TRUE(postMessage(uiWindow.handle(), WM_USER + 801));
    ASSERT_EQ(::write(pipeEnds[1], "x", 1), 1);
    waiting = true;
    EXPECT_EQ(sendMessage(workWindow.handle(), WM_USER), 2);
    waiting = false;

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(WM_USER + 807, true));
    EXPECT_TRUE(socketReadDuringWait.empty());
    // What waited runs once the handler is back in its loop.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return seen.size() >= 3 && !socketReadDuringWait.empty(); }, kWaitMs));
    EXPECT_EQ(seen[1], std::make_pair(WM_USER + 801, false));
    EXPECT_EQ(seen[2], std::make_pair(WM_TIMER, false));
    EXPECT_EQ(socketReadDuringWait, std::vector<bool>{false});
    killTimer(uiWindow.handle(), 7004);
    owner.run([&] { workWindow.reset(); });
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(MessageDispatcherTest, ThreadsSendingToEachOtherAtOnceOrInACircleAllComplete) {
    // Three threads with a target each; each handler passes the message on
    // to the next thread until it has gone round, so every thread waits in
    // a send while another sends to it.
    constexpr int kThreads = 3;
    std::vector<std::unique_ptr<OwnerThread>> threads;
    std::vector<Recorder> targets(kThreads);
    std::vector<WindowRegistration> windows(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(std::make_unique<OwnerThread>());
        threads[i]->run([&, i] { windows[i] = dispatcher().registerTarget(targets[i]); });
    }
    for (int i = 0; i < kThreads; ++i) {
        targets[i].onMessage = [&, i](std::uint32_t, std::uintptr_t hops, std::intptr_t) {
            if (hops == 0)
                return std::intptr_t{100 + i};
            return sendMessage(windows[(i + 1) % kThreads].handle(), WM_USER, hops - 1);
        };
    }
    // Each thread starts a round at the same time: A→B→C→A→..., B→C→A→...
    std::atomic<int> ready{0};
    std::vector<std::atomic<std::intptr_t>> results(kThreads);
    for (auto& r : results)
        r = -1;
    for (int i = 0; i < kThreads; ++i) {
        threads[i]->post([&, i] {
            ++ready;
            pollUntil([&] { return ready.load() == kThreads; });
            results[i] = sendMessage(windows[(i + 1) % kThreads].handle(), WM_USER, 7);
        });
    }
    const bool finished = pollUntil([&] {
        return std::all_of(results.begin(), results.end(), [](auto& r) { return r != -1; });
    });
    if (!finished) {
        ADD_FAILURE() << "threads sending to each other wait on each other";
        std::abort();
    }
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(results[i], 100 + (i + 8) % kThreads) << i;
    for (int i = 0; i < kThreads; ++i)
        threads[i]->run([&, i] { windows[i].reset(); });
}

namespace {

struct FakeRouter : RemoteRouter {
    std::intptr_t sendRemote(WindowHandle t, std::uint32_t m, std::uintptr_t w,
                             std::intptr_t l) override {
        std::lock_guard guard(lock);
        sent.push_back({t, m, w, l});
        return 77;
    }
    bool postRemote(WindowHandle t, std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        std::lock_guard guard(lock);
        posted.push_back({t, m, w, l});
        return true;
    }
    bool isRemoteWindow(WindowHandle t) override {
        std::lock_guard guard(lock);
        ++asked;
        return t.serial() == 5;
    }
    bool mayBeRemoteWindow(WindowHandle t) override {
        std::lock_guard guard(lock);
        ++known;
        return t.serial() == 5;
    }
    struct Call {
        WindowHandle target;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::mutex lock;
    std::vector<Call> sent, posted;
    int asked = 0;
    int known = 0;  // what it was asked to tell from what it knows
};

// Installs a router for one test.
class WithRouter {
public:
    explicit WithRouter(std::shared_ptr<RemoteRouter> router) {
        dispatcher().setRemoteRouter(std::move(router));
    }
    ~WithRouter() { dispatcher().setRemoteRouter(nullptr); }
};

}  // namespace

TEST(MessageDispatcherTest, HandlesOfOtherProgramsGoToTheRouter) {
    auto router = std::make_shared<FakeRouter>();
    const WindowHandle remote = ofAnotherProgram(5);

    EXPECT_EQ(sendMessage(remote, WM_USER, 1, 2), 0);  // no router: nowhere to go
    {
        WithRouter installed(router);
        EXPECT_EQ(sendMessage(remote, WM_USER + 3, 1, 2), 77);
        EXPECT_TRUE(postMessage(remote, WM_CLOSE));
        EXPECT_TRUE(isWindow(remote));
        EXPECT_FALSE(isWindow(ofAnotherProgram(6)));
        EXPECT_FALSE(
            dispatcher().sendMessageCallback(remote, WM_USER, 0, 0, [](std::intptr_t) {}));
    }
    ASSERT_EQ(router->sent.size(), 1u);
    EXPECT_EQ(router->sent[0].target, remote);
    EXPECT_EQ(router->sent[0].message, WM_USER + 3);
    ASSERT_EQ(router->posted.size(), 1u);
    EXPECT_EQ(router->posted[0].message, WM_CLOSE);
}

TEST(MessageDispatcherTest, MayBeWindowTakesAnotherProgramsWindowsFromWhatTheRouterKnows) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    WindowHandle gone;
    {
        WindowRegistration old = dispatcher().registerTarget(target);
        gone = old.handle();
    }
    EXPECT_FALSE(dispatcher().mayBeWindow(ofAnotherProgram(5)));  // no router: unreachable
    auto router = std::make_shared<FakeRouter>();
    WithRouter installed(router);
    EXPECT_TRUE(dispatcher().mayBeWindow(registration.handle()));
    EXPECT_FALSE(dispatcher().mayBeWindow(gone));
    EXPECT_FALSE(dispatcher().mayBeWindow(WindowHandle()));
    EXPECT_TRUE(dispatcher().mayBeWindow(ofAnotherProgram(5)));
    EXPECT_FALSE(dispatcher().mayBeWindow(ofAnotherProgram(6)));
    EXPECT_EQ(router->known, 2);
    EXPECT_EQ(router->asked, 0);  // no program was asked
}

TEST(MessageDispatcherTest, IdsFromTheWireReachOnlyLiveTargetsOfThisProgram) {
    // A window id that a server echoes could name any program's window.
    auto router = std::make_shared<FakeRouter>();
    WithRouter installed(router);
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    WindowHandle gone;
    {
        WindowRegistration old = dispatcher().registerTarget(target);
        gone = old.handle();
    }
    EXPECT_EQ(dispatcher().sendLocal(registration.handle(), WM_USER, 40, 2), 42);
    EXPECT_TRUE(dispatcher().postLocal(registration.handle(), WM_USER, 1, 0));
    EXPECT_TRUE(dispatcher().isLocalWindow(registration.handle()));
    for (WindowHandle other : {ofAnotherProgram(5), gone, WindowHandle(), WindowHandle(0xFFFFFFFFu)}) {
        EXPECT_EQ(dispatcher().sendLocal(other, WM_USER, 40, 2), 0) << other.value();
        EXPECT_FALSE(dispatcher().postLocal(other, WM_USER, 1, 0)) << other.value();
        EXPECT_FALSE(dispatcher().isLocalWindow(other)) << other.value();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.count() == 2; }, kWaitMs));
    EXPECT_TRUE(router->sent.empty());
    EXPECT_TRUE(router->posted.empty());
    EXPECT_EQ(router->asked, 0);
}

TEST(MessageDispatcherTest, UninstallingARouterNeverWaitsAndCallsInItKeepItAlive) {
    // Uninstalled from inside its own call, as a window destroying the bus
    // does while its thread waits in a bus call.
    struct SelfRemovingRouter : RemoteRouter {
        explicit SelfRemovingRouter(std::shared_ptr<std::atomic<int>> state) : state(state) {}
        ~SelfRemovingRouter() override { *state = 2; }
        std::intptr_t sendRemote(WindowHandle, std::uint32_t, std::uintptr_t,
                                 std::intptr_t) override {
            dispatcher().setRemoteRouter(nullptr);
            *state = 1;  // still here after its owner let go
            return 5;
        }
        bool postRemote(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
            return false;
        }
        bool isRemoteWindow(WindowHandle) override { return false; }
        bool mayBeRemoteWindow(WindowHandle) override { return false; }
        std::shared_ptr<std::atomic<int>> state;
    };
    auto state = std::make_shared<std::atomic<int>>(0);
    dispatcher().setRemoteRouter(std::make_shared<SelfRemovingRouter>(state));
    std::atomic<std::intptr_t> result{-1};
    std::thread sender([&] { result = sendMessage(ofAnotherProgram(5), WM_USER); });
    joinFinished(sender, pollUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 5);
    EXPECT_EQ(*state, 2);  // the call's reference was the last one
    EXPECT_EQ(dispatcher().remoteRouter(), nullptr);
    EXPECT_EQ(sendMessage(ofAnotherProgram(5), WM_USER), 0);
}

TEST(MessageDispatcherTest, AHandlerReadsWhereItsMessageCameFrom) {
    Recorder inner;
    WindowRegistration innerWindow = dispatcher().registerTarget(inner);
    std::vector<MessageOrigin> seen;
    inner.onMessage = [&](std::uint32_t, std::uintptr_t, std::intptr_t) {
        seen.push_back(MessageDispatcher::currentMessageOrigin());
        return std::intptr_t{0};
    };
    Recorder outer;
    WindowRegistration outerWindow = dispatcher().registerTarget(outer);
    outer.onMessage = [&](std::uint32_t, std::uintptr_t, std::intptr_t) {
        seen.push_back(MessageDispatcher::currentMessageOrigin());
        sendMessage(innerWindow.handle(), WM_USER);  // our own send from inside it
        seen.push_back(MessageDispatcher::currentMessageOrigin());
        return std::intptr_t{8};
    };
    std::optional<std::intptr_t> result;
    ASSERT_TRUE(dispatcher().sendFromOtherProgram(
        outerWindow.handle(), WM_USER, 0, 0, nullptr, [] { return true; },
        [&](std::intptr_t r) { result = r; }));
    ASSERT_TRUE(dispatcher().postFromOtherProgram(innerWindow.handle(), WM_USER, 0, 0, nullptr));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value() && seen.size() == 4; }, kWaitMs));
    EXPECT_EQ(*result, 8);
    EXPECT_EQ(seen, (std::vector<MessageOrigin>{MessageOrigin::OtherProgram,
                                                MessageOrigin::ThisProgram,
                                                MessageOrigin::OtherProgram,
                                                MessageOrigin::OtherProgram}));
    EXPECT_EQ(MessageDispatcher::currentMessageOrigin(), MessageOrigin::ThisProgram);
    EXPECT_FALSE(dispatcher().sendFromOtherProgram(ofAnotherProgram(5), WM_USER, 0, 0, nullptr,
                                                   {}, [](std::intptr_t) {}));
}

TEST(MessageDispatcherTest, ASendNoLongerWantedWhenItsTurnComesIsNotHandled) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    std::atomic<bool> wanted{true};
    std::vector<std::optional<std::intptr_t>> results(2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(dispatcher().sendFromOtherProgram(
            registration.handle(), WM_USER, 20, 1, nullptr,
            [&, i] { return i == 0 || wanted.load(); },
            [&, i](std::intptr_t r) { results[i] = r; }));
    }
    wanted = false;  // the second caller hangs up before its turn
    ASSERT_TRUE(QTest::qWaitFor([&] { return results[0] && results[1]; }, kWaitMs));
    EXPECT_EQ(*results[0], 21);
    EXPECT_EQ(*results[1], 0);
    EXPECT_EQ(target.count(), 1u);
}

// Timers run on a manual source so the test moves time by hand.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setClock(&clock);
        dispatcher().setTimerSource(&source);
        registration = dispatcher().registerTarget(target);
    }
    void TearDown() override {
        registration.reset();
        dispatcher().setTimerSource(nullptr);
        setClock(nullptr);
    }
    std::vector<std::uintptr_t> timerIds() {
        std::vector<std::uintptr_t> ids;
        for (const Received& r : target.snapshot()) {
            if (r.message == WM_TIMER)
                ids.push_back(r.wParam);
        }
        return ids;
    }

    ManualClock clock;
    ManualTimerSource source{clock};
    Recorder target;
    WindowRegistration registration;
};

TEST_F(TimerTest, ATimerFiresOncePerIntervalOnItsTarget) {
    ASSERT_TRUE(setTimer(registration.handle(), 7004, 100));
    source.advance(99);
    EXPECT_TRUE(timerIds().empty());
    source.advance(1);
    EXPECT_EQ(timerIds(), std::vector<std::uintptr_t>{7004});
    source.advance(250);
    EXPECT_EQ(timerIds(), (std::vector<std::uintptr_t>{7004, 7004, 7004}));
    EXPECT_EQ(clock.tickCount(), 350u);
    EXPECT_EQ(target.snapshot()[0].thread, QThread::currentThread());
}

TEST_F(TimerTest, SettingTheSameIdAgainRestartsItAndKillStopsIt) {
    const WindowHandle handle = registration.handle();
    ASSERT_TRUE(setTimer(handle, 1, 100));
    ASSERT_TRUE(setTimer(handle, 2, 30));
    source.advance(90);                     // 2 fires at 30, 60, 90
    ASSERT_TRUE(setTimer(handle, 1, 100));  // restarted at 90: next at 190, not 100
    source.advance(20);
    EXPECT_EQ(timerIds(), (std::vector<std::uintptr_t>{2, 2, 2}));
    ASSERT_TRUE(killTimer(handle, 2));
    source.advance(80);
    EXPECT_EQ(timerIds(), (std::vector<std::uintptr_t>{2, 2, 2, 1}));
    EXPECT_FALSE(killTimer(handle, 2));
    EXPECT_FALSE(killTimer(handle, 99));
}

TEST_F(TimerTest, TimersOfADeadTargetStopAndCannotBeSet) {
    const WindowHandle handle = registration.handle();
    ASSERT_TRUE(setTimer(handle, 1, 10));
    registration.reset();
    source.advance(100);
    EXPECT_TRUE(timerIds().empty());
    EXPECT_EQ(source.activeCount(), 0u);
    EXPECT_FALSE(setTimer(handle, 1, 10));
    EXPECT_FALSE(killTimer(handle, 1));
}

TEST_F(TimerTest, TimersOfATargetWhoseThreadEndsAreStopped) {
    Recorder onWorker;
    auto owner = std::make_unique<OwnerThread>();
    WindowRegistration worker;
    owner->run([&] {
        worker = dispatcher().registerTarget(onWorker);
        EXPECT_TRUE(setTimer(worker.handle(), 7, 100));
    });
    ASSERT_EQ(source.activeCount(), 1u);
    owner.reset();  // the thread ends with the target still registered
    EXPECT_FALSE(isWindow(worker.handle()));
    EXPECT_EQ(source.activeCount(), 0u);
}

TEST_F(TimerTest, ATimerSetFromAWorkerFiresOnTheOwnerThread) {
    std::thread([&] { EXPECT_TRUE(setTimer(registration.handle(), 7017, 4000)); }).join();
    // The start is queued to the owner thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.activeCount() == 1; }, kWaitMs));
    source.advance(4000);
    ASSERT_EQ(timerIds(), std::vector<std::uintptr_t>{7017});
    EXPECT_EQ(target.snapshot()[0].thread, QThread::currentThread());
}

TEST_F(TimerTest, AZeroIntervalBecomesTheShortestInterval) {
    ASSERT_TRUE(setTimer(registration.handle(), 3, 0));
    source.advance(kMinimumTimerIntervalMs - 1);
    EXPECT_TRUE(timerIds().empty());
    source.advance(1);
    EXPECT_EQ(timerIds().size(), 1u);
}

TEST(QtTimerSourceTest, TheDefaultSourceDeliversRealTicksUntilKilled) {
    Recorder target;
    WindowRegistration registration = dispatcher().registerTarget(target);
    ASSERT_TRUE(setTimer(registration.handle(), 5, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.count() >= 2; }, kWaitMs));
    ASSERT_TRUE(killTimer(registration.handle(), 5));
    const std::size_t afterKill = target.count();
    QTest::qWait(50);
    EXPECT_EQ(target.count(), afterKill);
    for (const Received& r : target.snapshot()) {
        EXPECT_EQ(r.message, WM_TIMER);
        EXPECT_EQ(r.wParam, 5u);
    }
}

TEST(QtTimerSourceTest, IntervalsPastTheIntRangeAreLoweredInsteadOfNeverFiring) {
    QtTimerSource source;
    QObject context;
    for (std::uint32_t interval : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        source.start(TimerKey{WindowHandle(1), 1}, interval, &context, [] {});
        auto* timer = context.findChild<QTimer*>();
        ASSERT_NE(timer, nullptr) << interval;
        EXPECT_TRUE(timer->isActive()) << interval;
        EXPECT_EQ(timer->interval(), std::numeric_limits<int>::max()) << interval;
        source.stop(TimerKey{WindowHandle(1), 1});
    }
}
