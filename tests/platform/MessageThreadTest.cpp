#include <atomic>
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

TEST(MessageThreadTest, StoppingInsideAQueuedCallWhileTheWorkersReportWaitsBehindIt) {
    // Typical of a window that stops its worker when it handles a posted
    // WM_CLOSE: the worker's report to the window was queued behind it.
    UiWindow window;
    WindowRegistration ui = MessageDispatcher::instance().registerTarget(window);
    struct Marker : MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            hit = true;
            return 0;
        }
        std::atomic<bool> hit{false};
    };
    // Owns a target, so it waits for the window's answer in a nested loop.
    struct Reporter : ThreadMessageHandler {
        void onThreadStart() override {
            own = MessageDispatcher::instance().registerTarget(marker);
        }
        void onThreadMessage(const ThreadMessage& m) override {
            answer = sendMessage(window, WM_USER + 804, m.wParam);
        }
        void onThreadStop() override { own.reset(); }
        WindowHandle window;
        Marker marker;
        WindowRegistration own;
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
    // The marker reaches the worker in its nested wait: its report is queued
    // to this thread by then, behind the stop.
    ASSERT_TRUE(postMessage(reporter.own.handle(), WM_USER));
    ASSERT_TRUE(pollUntil([&] { return reporter.marker.hit.load(); }));

    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.has_value(); }, 2 * kBoundMs));
    EXPECT_TRUE(*stopped);
    EXPECT_EQ(reporter.answer, 42);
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
