#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"
#include "tests/platform/TestThreads.h"

using namespace platform;
using platform::test::joinFinished;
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
    return WindowHandle::make(MessageDispatcher::processId(), ~0u);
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

TEST(WindowHandleTest, TextRoundTripsAndRejectsAnythingButDecimalDigits) {
    const WindowHandle handle = WindowHandle::make(4194303, 123456);
    EXPECT_EQ(handle.toText(), QString::number(handle.value()));
    EXPECT_EQ(WindowHandle::fromText(handle.toText()), handle);
    EXPECT_EQ(WindowHandle::fromText(u"18446744073709551615").value(), ~std::uint64_t{0});
    EXPECT_EQ(WindowHandle::fromParam(handle.toParam()), handle);

    for (const char* bad : {"", "abc", "-1", "+5", " 5", "5 ", "12x", "0x10",
                            "18446744073709551616", "99999999999999999999999"}) {
        EXPECT_TRUE(WindowHandle::fromText(QString::fromLatin1(bad)).isNull()) << bad;
    }
}

TEST(WindowHandleTest, HandlesCarryTheProcessIdAndAreNeverReused) {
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
        EXPECT_EQ(seen[i].processId(), static_cast<std::uint32_t>(::getpid()));
        EXPECT_FALSE(seen[i].isNull());
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(seen[i], seen[j]);
    }
    EXPECT_FALSE(isWindow(seen[0]));
    EXPECT_TRUE(isWindow(seen[2]));
}

TEST(MessageDispatcherTest, AThreadWithoutAnEventLoopCannotOwnTargets) {
    Recorder target;
    WindowHandle handle = neverIssued();
    std::thread([&] { handle = dispatcher().registerTarget(target).handle(); }).join();
    EXPECT_TRUE(handle.isNull());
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

    std::atomic<bool> release{false};
    std::atomic<bool> blocking{false};
    target.onMessage = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        if (message == WM_USER + 1) {
            blocking = true;
            pollUntil([&] { return release.load(); });
            QThread::currentThread()->quit();  // the thread ends with the target registered
        }
        return std::intptr_t{9};
    };
    ASSERT_TRUE(postMessage(handle, WM_USER + 1));
    ASSERT_TRUE(pollUntil([&] { return blocking.load(); }));

    // The sender owns a target, so it waits for its answer in a nested loop:
    // a call queued to it after the send runs in that wait, once the send is
    // queued behind the blocked handler.
    OwnerThread sender;
    Recorder senderTarget;
    WindowRegistration senderWindow;
    sender.run([&] { senderWindow = dispatcher().registerTarget(senderTarget); });
    std::atomic<std::intptr_t> result{-1};
    std::atomic<bool> sendQueued{false};
    sender.post([&] { result = sendMessage(handle, WM_USER + 2); });
    sender.post([&] { sendQueued = true; });
    const bool queued = pollUntil([&] { return sendQueued.load(); });
    release = true;
    owner.reset();
    ASSERT_TRUE(queued);
    ASSERT_TRUE(pollUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(isWindow(handle));
    EXPECT_EQ(target.count(), 1u);  // only the blocking message was handled
    sender.run([&] { senderWindow.reset(); });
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

TEST(MessageDispatcherTest, RemoteHandlesGoToTheRouter) {
    struct FakeRouter : RemoteRouter {
        std::intptr_t sendRemote(WindowHandle t, std::uint32_t m, std::uintptr_t w,
                                 std::intptr_t l) override {
            sent.push_back({t, m, w, l});
            return 77;
        }
        bool postRemote(WindowHandle t, std::uint32_t m, std::uintptr_t w,
                        std::intptr_t l) override {
            posted.push_back({t, m, w, l});
            return true;
        }
        bool isRemoteWindow(WindowHandle t) override { return t.serial() == 5; }
        struct Call {
            WindowHandle target;
            std::uint32_t message;
            std::uintptr_t wParam;
            std::intptr_t lParam;
        };
        std::vector<Call> sent, posted;
    } router;
    const WindowHandle remote = WindowHandle::make(MessageDispatcher::processId() + 1, 5);

    EXPECT_EQ(sendMessage(remote, WM_USER, 1, 2), 0);  // no router: nowhere to go
    dispatcher().setRemoteRouter(&router);
    EXPECT_EQ(sendMessage(remote, WM_USER + 3, 1, 2), 77);
    EXPECT_TRUE(postMessage(remote, WM_CLOSE));
    EXPECT_TRUE(isWindow(remote));
    EXPECT_FALSE(isWindow(WindowHandle::make(remote.processId(), 6)));
    EXPECT_FALSE(dispatcher().sendMessageCallback(remote, WM_USER, 0, 0, [](std::intptr_t) {}));
    dispatcher().setRemoteRouter(nullptr);
    ASSERT_EQ(router.sent.size(), 1u);
    EXPECT_EQ(router.sent[0].target, remote);
    EXPECT_EQ(router.sent[0].message, WM_USER + 3);
    ASSERT_EQ(router.posted.size(), 1u);
    EXPECT_EQ(router.posted[0].message, WM_CLOSE);
}

TEST(MessageDispatcherTest, UninstallingARouterWaitsForTheCallsStillInIt) {
    // Its owner may destroy a router as soon as it is uninstalled.
    struct SlowRouter : RemoteRouter {
        std::intptr_t sendRemote(WindowHandle, std::uint32_t, std::uintptr_t,
                                 std::intptr_t) override {
            entered = true;
            pollUntil([&] { return release.load(); });
            uninstalledDuringCall = uninstalled.load();
            return 5;
        }
        bool postRemote(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override {
            return false;
        }
        bool isRemoteWindow(WindowHandle) override { return false; }
        std::atomic<bool> entered{false}, release{false}, uninstalled{false};
        std::atomic<bool> uninstalledDuringCall{false};
    } router;
    const WindowHandle remote = WindowHandle::make(MessageDispatcher::processId() + 1, 5);
    dispatcher().setRemoteRouter(&router);
    std::atomic<std::intptr_t> result{-1};
    std::thread sender([&] { result = sendMessage(remote, WM_USER); });
    const bool entered = pollUntil([&] { return router.entered.load(); });
    std::thread uninstaller([&] {
        dispatcher().setRemoteRouter(nullptr);
        router.uninstalled = true;
    });
    EXPECT_FALSE(pollUntil([&] { return router.uninstalled.load(); }, 200));
    router.release = true;
    joinFinished(uninstaller, pollUntil([&] { return router.uninstalled.load(); }));
    joinFinished(sender, pollUntil([&] { return result != -1; }));
    ASSERT_TRUE(entered);
    EXPECT_FALSE(router.uninstalledDuringCall);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(sendMessage(remote, WM_USER), 0);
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
