#include <atomic>
#include <functional>
#include <utility>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>
#include <vector>

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/LocalEventWait.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageThread.h"
#include "platform/ThreadEvent.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"
#include "tests/platform/TestThreads.h"

using namespace platform;
using platform::test::kBoundMs;
using platform::test::pollUntil;

namespace {

constexpr std::uint32_t kWork = WM_USER + 707;

class Journal : public ThreadMessageHandler {
public:
    void onThreadStart() override { add("start", 0); }
    void onThreadMessage(const ThreadMessage& m) override {
        if (onMessage)
            onMessage(m);
        add("message", m.wParam);
    }
    void onThreadStop() override { add("stop", 0); }

    struct Line {
        std::string what;
        std::uintptr_t wParam;
        QThread* thread;
    };
    void add(std::string what, std::uintptr_t w) {
        std::lock_guard guard(lock);
        lines.push_back({std::move(what), w, QThread::currentThread()});
    }
    std::vector<Line> snapshot() {
        std::lock_guard guard(lock);
        return lines;
    }
    std::vector<std::uintptr_t> messages() {
        std::vector<std::uintptr_t> ws;
        for (const Line& l : snapshot()) {
            if (l.what == "message")
                ws.push_back(l.wParam);
        }
        return ws;
    }

    std::function<void(const ThreadMessage&)> onMessage;
    std::mutex lock;
    std::vector<Line> lines;
};

// A window of the UI thread that answers twice wParam.
struct UiWindow : MessageTarget {
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t w, std::intptr_t) override {
        return static_cast<std::intptr_t>(w) * 2;
    }
};

}  // namespace

TEST(MessageThreadTest, MessagesArriveInOrderOnTheWorkerAndStopHandlesThoseBeforeIt) {
    Journal journal;
    MessageThread thread(journal, QStringLiteral("worker"));
    EXPECT_FALSE(thread.post(kWork, 0));  // not started yet
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.start());
    EXPECT_TRUE(thread.isRunning());
    for (std::uintptr_t i = 1; i <= 200; ++i)
        ASSERT_TRUE(thread.post(kWork, i));
    ASSERT_TRUE(thread.stop());
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.post(kWork, 999));

    const auto lines = journal.snapshot();
    ASSERT_EQ(lines.size(), 202u);
    EXPECT_EQ(lines.front().what, "start");
    EXPECT_EQ(lines.back().what, "stop");
    for (std::uintptr_t i = 1; i <= 200; ++i)
        EXPECT_EQ(lines[i].wParam, i);
    for (const auto& line : lines) {
        EXPECT_NE(line.thread, QThread::currentThread());
        EXPECT_EQ(line.thread, lines.front().thread);
    }
}

TEST(MessageThreadTest, PostThreadMessageFindsTheThreadByIdAndKeepsEachPostersOrder) {
    Journal journal;
    MessageThread thread(journal, QStringLiteral("worker"));
    ASSERT_TRUE(thread.start());
    const ThreadId id = thread.id();
    auto poster = [id](std::uintptr_t base) {
        for (std::uintptr_t i = 0; i < 100; ++i)
            postThreadMessage(id, kWork, base + i);
    };
    std::thread a(poster, 1000), b(poster, 2000);
    a.join();
    b.join();
    ASSERT_TRUE(thread.stop());
    std::vector<std::uintptr_t> fromA, fromB;
    for (std::uintptr_t w : journal.messages())
        (w < 2000 ? fromA : fromB).push_back(w);
    ASSERT_EQ(fromA.size(), 100u);
    ASSERT_EQ(fromB.size(), 100u);
    for (std::uintptr_t i = 0; i < 100; ++i) {
        EXPECT_EQ(fromA[i], 1000 + i);
        EXPECT_EQ(fromB[i], 2000 + i);
    }
    EXPECT_FALSE(postThreadMessage(id, kWork));  // stopped
    EXPECT_FALSE(postThreadMessage(ThreadId::None, kWork));
    EXPECT_FALSE(postThreadMessage(static_cast<ThreadId>(0xFFFFFFF0u), kWork));
}

TEST(MessageThreadTest, AHandlerWaitingInANestedLoopIsNotEnteredAgain) {
    Journal journal;
    MessageThread thread(journal, QStringLiteral("worker"));
    std::mutex lock;
    bool released = false;
    LocalEventWait* waiting = nullptr;
    std::atomic<bool> inFirst{false};
    journal.onMessage = [&](const ThreadMessage& m) {
        if (m.wParam != 1)
            return;
        LocalEventWait wait;
        {
            std::lock_guard guard(lock);
            waiting = &wait;
        }
        inFirst = true;
        wait.wait(
            [&] {
                std::lock_guard guard(lock);
                return released;
            },
            QDeadlineTimer(kBoundMs));
        std::lock_guard guard(lock);
        waiting = nullptr;
        journal.add("first done", 1);
    };
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.post(kWork, 1));
    ASSERT_TRUE(pollUntil([&] { return inFirst.load(); }));
    ASSERT_TRUE(thread.post(kWork, 2));  // its nudge reaches the nested loop first
    {
        std::lock_guard guard(lock);
        released = true;
        waiting->wake();
    }
    ASSERT_TRUE(thread.stop());
    std::vector<std::string> order;
    for (const auto& line : journal.snapshot())
        order.push_back(line.what + std::to_string(line.wParam));
    EXPECT_EQ(order,
              (std::vector<std::string>{"start0", "first done1", "message1", "message2", "stop0"}));
}

TEST(MessageThreadTest, StoppingFromTheUiThreadWhileTheWorkerSendsToItDoesNotDeadlock) {
    UiWindow window;
    WindowRegistration ui = MessageDispatcher::instance().registerTarget(window);
    Journal journal;
    std::atomic<std::intptr_t> answer{0};
    std::atomic<bool> sending{false};
    journal.onMessage = [&](const ThreadMessage& m) {
        sending = true;
        answer = sendMessage(ui.handle(), WM_USER + 804, m.wParam);
    };
    MessageThread thread(journal, QStringLiteral("packet worker"));
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.post(kWork, 21));
    ASSERT_TRUE(pollUntil([&] { return sending.load(); }));
    ASSERT_TRUE(thread.stop(std::chrono::milliseconds(10000)));
    EXPECT_EQ(answer, 42);
}

TEST(MessageThreadTest, StoppingInsideAQueuedCallWhileTheWorkerReportsToTheUiThread) {
    // Typical of a window that stops its worker when it handles a posted
    // WM_CLOSE while the worker reports to the window.
    UiWindow window;
    WindowRegistration ui = MessageDispatcher::instance().registerTarget(window);
    struct Reporter : ThreadMessageHandler {
        void onThreadMessage(const ThreadMessage& m) override {
            sending = true;
            answer = sendMessage(window, WM_USER + 804, m.wParam);
        }
        WindowHandle window;
        std::atomic<bool> sending{false};
        std::atomic<std::intptr_t> answer{0};
    } reporter;
    reporter.window = ui.handle();
    MessageThread thread(reporter, QStringLiteral("packet worker"));
    ASSERT_TRUE(thread.start());

    QObject context;
    std::optional<bool> stopped;
    QMetaObject::invokeMethod(
        &context, [&] { stopped = thread.stop(std::chrono::milliseconds(kBoundMs)); },
        Qt::QueuedConnection);
    ASSERT_TRUE(thread.post(kWork, 21));
    ASSERT_TRUE(pollUntil([&] { return reporter.sending.load(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.has_value(); }, 2 * kBoundMs));
    EXPECT_TRUE(*stopped);
    EXPECT_EQ(reporter.answer, 42);
}

TEST(MessageThreadTest, WhileTheHandlerWaitsInASendNoThreadMessageOrPostRunsOnTheWorker) {
    // The worker owns a target; while its handler waits for the UI thread,
    // a thread message and a message posted to its target stay queued.
    struct Marker : MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            hitWhileSending = inSend.load();
            hit = true;
            return 0;
        }
        std::atomic<bool> inSend{false}, hit{false}, hitWhileSending{false};
    };
    struct Worker : ThreadMessageHandler {
        void onThreadStart() override { own = MessageDispatcher::instance().registerTarget(marker); }
        void onThreadMessage(const ThreadMessage& m) override {
            std::lock_guard guard(lock);
            order.push_back(m.wParam);
            if (m.wParam != 1)
                return;
            marker.inSend = true;
            sendMessage(window, WM_USER + 804, 1);
            marker.inSend = false;
        }
        void onThreadStop() override { own.reset(); }
        WindowHandle window;
        Marker marker;
        WindowRegistration own;
        std::mutex lock;
        std::vector<std::uintptr_t> order;
    } worker;
    std::atomic<bool> uiEntered{false}, uiRelease{false};
    struct Blocking : MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            entered->store(true);
            pollUntil([this] { return release->load(); });
            return 0;
        }
        std::atomic<bool>* entered;
        std::atomic<bool>* release;
    } blocking;
    blocking.entered = &uiEntered;
    blocking.release = &uiRelease;
    platform::test::OwnerThread uiThread;
    WindowRegistration ui;
    uiThread.run([&] { ui = MessageDispatcher::instance().registerTarget(blocking); });
    worker.window = ui.handle();
    MessageThread thread(worker, QStringLiteral("worker"));
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.post(kWork, 1));
    ASSERT_TRUE(pollUntil([&] { return uiEntered.load(); }));
    ASSERT_TRUE(thread.post(kWork, 2));
    ASSERT_TRUE(postMessage(worker.own.handle(), WM_USER));
    QThread::msleep(50);  // time enough for either to run, were it allowed
    uiRelease = true;
    ASSERT_TRUE(pollUntil([&] { return worker.marker.hit.load(); }));
    ASSERT_TRUE(thread.stop());
    EXPECT_FALSE(worker.marker.hitWhileSending);
    EXPECT_EQ(worker.order, (std::vector<std::uintptr_t>{1, 2}));
    uiThread.run([&] { ui.reset(); });
}

TEST(MessageThreadTest, WmQuitEndsTheWorkerAfterWhatCameBeforeIt) {
    Journal journal;
    MessageThread thread(journal, QStringLiteral("socket thread"));
    std::atomic<bool> release{false};
    journal.onMessage = [&](const ThreadMessage& m) {
        if (m.wParam == 1)
            pollUntil([&] { return release.load(); });
    };
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.post(kWork, 1));
    ASSERT_TRUE(thread.post(kWork, 2));
    ASSERT_TRUE(postThreadMessage(thread.id(), WM_QUIT));
    ASSERT_TRUE(thread.post(kWork, 3));  // queued behind the quit: never handled
    release = true;
    EXPECT_TRUE(thread.waitForEnd(std::chrono::milliseconds(kBoundMs)));
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.post(kWork, 4));
    EXPECT_EQ(journal.messages(), (std::vector<std::uintptr_t>{1, 2}));
    EXPECT_EQ(journal.snapshot().back().what, "stop");
}

// Thread timers run on a manual source so the test moves time by hand.
class ThreadTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setClock(&clock);
        MessageDispatcher::instance().setTimerSource(&source);
    }
    void TearDown() override {
        MessageDispatcher::instance().setTimerSource(nullptr);
        setClock(nullptr);
    }
    // Runs `call` on the worker through a thread message and waits for it.
    void onWorker(std::function<void()> call) {
        std::atomic<bool> done{false};
        {
            std::lock_guard guard(lock);
            pending = [&] {
                call();
                done = true;
            };
        }
        ASSERT_TRUE(thread.post(kRun));
        ASSERT_TRUE(pollUntil([&] { return done.load(); }));
    }
    std::vector<std::uintptr_t> ticks() {
        std::lock_guard guard(lock);
        return timerTicks;
    }

    static constexpr std::uint32_t kRun = WM_USER + 1;
    ManualClock clock;
    ManualTimerSource source{clock};
    std::mutex lock;
    std::function<void()> pending;
    std::vector<std::uintptr_t> timerTicks;
    struct Handler : ThreadMessageHandler {
        explicit Handler(ThreadTimerTest& t) : test(t) {}
        void onThreadMessage(const ThreadMessage& m) override {
            std::function<void()> call;
            {
                std::lock_guard guard(test.lock);
                if (m.message == WM_TIMER)
                    test.timerTicks.push_back(m.wParam);
                else
                    call = std::exchange(test.pending, nullptr);
            }
            if (call)
                call();
        }
        ThreadTimerTest& test;
    } handler{*this};
    MessageThread thread{handler, QStringLiteral("socket thread")};
};

TEST_F(ThreadTimerTest, ATimerTicksAsThreadMessagesUntilKilled) {
    ASSERT_TRUE(thread.start());
    std::uintptr_t first = 0, second = 0;
    onWorker([&] {
        first = setThreadTimer(5000);
        second = setThreadTimer(2000);
    });
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    source.advance(5000);  // second at 2000 and 4000, first at 5000
    ASSERT_TRUE(pollUntil([&] { return ticks().size() == 3; }));
    EXPECT_EQ(ticks(), (std::vector<std::uintptr_t>{second, second, first}));
    bool killed = false, killedAgain = true;
    onWorker([&] {
        killed = killThreadTimer(second);
        killedAgain = killThreadTimer(second);
    });
    EXPECT_TRUE(killed);
    EXPECT_FALSE(killedAgain);
    source.advance(5000);
    ASSERT_TRUE(pollUntil([&] { return ticks().size() == 4; }));
    EXPECT_EQ(ticks().back(), first);
    ASSERT_TRUE(thread.stop());
    EXPECT_EQ(source.activeCount(), 0u);
}

TEST_F(ThreadTimerTest, ATickQueuedBeforeItsTimerIsKilledIsNotDelivered) {
    ASSERT_TRUE(thread.start());
    std::uintptr_t timer = 0;
    onWorker([&] { timer = setThreadTimer(100); });
    // The tick joins the thread messages while the worker handles one; the
    // same handler then kills the timer.
    onWorker([&] {
        source.advance(100);
        EXPECT_TRUE(killThreadTimer(timer));
    });
    ASSERT_TRUE(thread.stop());
    EXPECT_TRUE(ticks().empty());
}

TEST(ThreadTimerOutsideTest, OnlyAMessageThreadWorkerHasThreadTimers) {
    EXPECT_EQ(setThreadTimer(100), 0u);
    EXPECT_FALSE(killThreadTimer(1));
}

TEST(ThreadEventTest, AWorkerSetsTheEventItWasHandedAndTheWaitHasATimeOut) {
    Journal journal;
    std::atomic<bool> hold{false};
    journal.onMessage = [&](const ThreadMessage& m) {
        if (hold)
            pollUntil([] { return false; }, 300);
        ThreadEvent::fromParam(m.lParam)->set();
    };
    MessageThread thread(journal, QStringLiteral("socket thread"));
    ASSERT_TRUE(thread.start());
    ThreadEvent connected;
    ASSERT_TRUE(thread.post(WM_USER + 707, 0, connected.toParam()));
    EXPECT_TRUE(connected.wait(std::chrono::milliseconds(kBoundMs)));
    EXPECT_TRUE(connected.isSet());  // manual reset: it stays set
    EXPECT_TRUE(connected.wait(std::chrono::milliseconds(0)));

    hold = true;
    ThreadEvent late;
    ASSERT_TRUE(thread.post(WM_USER + 708, 0, late.toParam()));
    EXPECT_FALSE(late.wait(std::chrono::milliseconds(20)));
    EXPECT_TRUE(late.wait(std::chrono::milliseconds(kBoundMs)));
    ASSERT_TRUE(thread.stop());
}

TEST(ThreadEventTest, AnAutomaticEventLetsOneWaiterThrough) {
    ThreadEvent event(ThreadEvent::Reset::Automatic);
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (event.wait(std::chrono::milliseconds(kBoundMs)))
                ++through;
        });
    for (int i = 1; i <= 3; ++i) {
        event.set();
        EXPECT_TRUE(pollUntil([&] { return through.load() == i; })) << i;
        EXPECT_FALSE(event.isSet());
    }
    for (auto& w : waiters)
        w.join();
    event.set();
    event.reset();
    EXPECT_FALSE(event.wait(std::chrono::milliseconds(10)));
}

TEST(ThreadEventTest, TheUiThreadWaitingForAnEventHandlesWhatTheWorkerSendsIt) {
    UiWindow window;
    WindowRegistration ui = MessageDispatcher::instance().registerTarget(window);
    std::atomic<std::intptr_t> answer{0};
    Journal journal;
    journal.onMessage = [&](const ThreadMessage& m) {
        answer = sendMessage(ui.handle(), WM_USER + 807, 21);
        ThreadEvent::fromParam(m.lParam)->set();
    };
    MessageThread thread(journal, QStringLiteral("socket thread"));
    ASSERT_TRUE(thread.start());
    ThreadEvent done;
    ASSERT_TRUE(thread.post(WM_USER + 707, 0, done.toParam()));
    EXPECT_TRUE(done.wait(std::chrono::milliseconds(kBoundMs)));
    EXPECT_EQ(answer, 42);
    ASSERT_TRUE(thread.stop());
}

TEST(MessageThreadTest, AStopThatTimesOutReportsItAndALaterStopFinishes) {
    Journal journal;
    std::atomic<bool> release{false};
    std::atomic<bool> busy{false};
    journal.onMessage = [&](const ThreadMessage&) {
        busy = true;
        pollUntil([&] { return release.load(); });
    };
    MessageThread thread(journal, QStringLiteral("worker"));
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.post(kWork, 1));
    ASSERT_TRUE(pollUntil([&] { return busy.load(); }));
    EXPECT_FALSE(thread.stop(std::chrono::milliseconds(20)));
    EXPECT_FALSE(thread.post(kWork, 2));  // stopping: nothing new is taken
    release = true;
    EXPECT_TRUE(thread.stop());
    EXPECT_EQ(journal.messages(), std::vector<std::uintptr_t>{1});
}

TEST(MessageThreadTest, StartReportsAThreadTheSystemCannotCreate) {
    // Every new thread asks for more stack than the address space holds.
    pthread_attr_t saved;
    pthread_attr_t huge;
    ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
    ASSERT_EQ(pthread_getattr_default_np(&huge), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t{1} << 48), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    Journal journal;
    MessageThread thread(journal, QStringLiteral("worker"));
    const bool started = thread.start();
    pthread_setattr_default_np(&saved);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&saved);

    EXPECT_FALSE(started);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(thread.post(kWork, 1));
    EXPECT_TRUE(journal.snapshot().empty());
    // With threads to be had again, the same object starts.
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(thread.post(kWork, 1));
    ASSERT_TRUE(thread.stop());
    EXPECT_EQ(journal.messages(), std::vector<std::uintptr_t>{1});
}
