#include <atomic>
#include <optional>
#include <thread>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/LocalEventWait.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "tests/platform/TestThreads.h"

using namespace platform;
using platform::test::joinFinished;
using platform::test::kBoundMs;
using platform::test::pollUntil;

namespace {

constexpr int kWaitMs = 10000;

struct Flag : MessageTarget {
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
        raised = true;
        return 1;
    }
    std::atomic<bool> raised{false};
};

}  // namespace

// A thread waits inside the delivery of one queued call more often than not.
// The calls queued behind it (posted messages, timers) must wait for it to
// return; a message sent to the thread's target meanwhile must not.
TEST(LocalEventWaitTest, AWaitRunsTheMessagesSentToItsThreadButNotThoseQueuedBehindIt) {
    Flag sentTo;
    WindowRegistration window = MessageDispatcher::instance().registerTarget(sentTo);
    QObject context;
    std::optional<bool> waitResult;
    bool behindRan = false;
    bool behindRanDuringWait = true;
    std::atomic<std::intptr_t> sendResult{-1};
    std::thread sender;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            sender = std::thread([&] { sendResult = sendMessage(window.handle(), WM_USER); });
            LocalEventWait wait;
            waitResult = wait.wait([&] { return sentTo.raised.load(); }, QDeadlineTimer(kBoundMs));
            behindRanDuringWait = behindRan;
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &context, [&] { behindRan = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitResult.has_value() && behindRan; },
                                kBoundMs + kWaitMs));
    joinFinished(sender, pollUntil([&] { return sendResult != -1; }));
    EXPECT_TRUE(*waitResult);
    EXPECT_FALSE(behindRanDuringWait);
    EXPECT_EQ(sendResult, 1);
}

TEST(LocalEventWaitTest, AWakeFromAnotherThreadEndsTheWaitAndTheDeadlineBoundsIt) {
    LocalEventWait wait;
    std::atomic<bool> waiting{false};
    std::atomic<bool> done{false};
    std::thread waker([&] {
        pollUntil([&] { return waiting.load(); });
        done = true;
        wait.wake();
    });
    EXPECT_TRUE(wait.wait(
        [&] {
            waiting = true;
            return done.load();
        },
        QDeadlineTimer(kBoundMs)));
    waker.join();

    QDeadlineTimer deadline(50);
    EXPECT_FALSE(wait.wait([] { return false; }, deadline));
    EXPECT_TRUE(deadline.hasExpired());
}

TEST(LocalEventWaitTest, AWaitForADescriptorEndsWhenItIsReadyAndRunsSentMessagesMeanwhile) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Flag sentTo;
    WindowRegistration window = MessageDispatcher::instance().registerTarget(sentTo);
    std::thread other([&] {
        sendMessage(window.handle(), WM_USER);  // handled by the wait below
        EXPECT_EQ(::write(ends[1], "x", 1), 1);
    });
    LocalEventWait wait;
    EXPECT_EQ(wait.waitForDescriptor(ends[0], POLLIN, QDeadlineTimer(kBoundMs)) & POLLIN, POLLIN);
    other.join();
    EXPECT_TRUE(sentTo.raised);

    char byte;
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    QDeadlineTimer deadline(50);
    EXPECT_EQ(wait.waitForDescriptor(ends[0], POLLIN, deadline), 0);
    EXPECT_TRUE(deadline.hasExpired());
    ::close(ends[0]);
    ::close(ends[1]);
}
