#include <atomic>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/LocalEventWait.h"
#include "tests/platform/TestThreads.h"

using platform::LocalEventWait;
using platform::test::kBoundMs;

namespace {

constexpr int kWaitMs = 10000;

}  // namespace

// A thread waits inside the delivery of one queued call (a posted message,
// a call from another thread) more often than not; the calls queued behind
// it before it started must still be handled during the wait, or a sender
// waiting for one of them would never be answered.
TEST(LocalEventWaitTest, AWaitInsideAQueuedCallHandlesTheCallsQueuedBehindIt) {
    QObject context;
    std::optional<bool> waitResult;
    bool behindRan = false;
    bool behindRanDuringWait = false;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            LocalEventWait wait;
            waitResult = wait.wait([&] { return behindRan; }, QDeadlineTimer(kBoundMs));
            behindRanDuringWait = behindRan;
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &context, [&] { behindRan = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitResult.has_value(); }, kBoundMs + kWaitMs));
    EXPECT_TRUE(*waitResult);
    EXPECT_TRUE(behindRanDuringWait);
}

TEST(LocalEventWaitTest, AWakeFromAnotherThreadEndsTheWaitAndTheDeadlineBoundsIt) {
    LocalEventWait wait;
    std::atomic<bool> waiting{false};
    std::atomic<bool> done{false};
    std::thread waker([&] {
        platform::test::pollUntil([&] { return waiting.load(); });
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
