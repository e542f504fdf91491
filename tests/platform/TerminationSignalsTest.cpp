#include <csignal>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include "platform/TerminationSignals.h"
#include "tests/platform/TestThreads.h"

namespace {

using platform::TerminationSignals;
using platform::test::kBoundMs;

// Runs the event loop until `calls` holds `count` entries or the bound passes.
bool waitForCalls(const std::vector<int>& calls, std::size_t count) {
    const QDeadlineTimer deadline(kBoundMs);
    while (calls.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return calls.size() >= count;
}

// Lets the event loop run a little, for calls that must not come.
void runEventsBriefly() {
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(TerminationSignalsTest, EachSignalRunsTheCallbackOnceFromTheEventLoop) {
    for (const int signalNumber : TerminationSignals::kSignals) {
        std::vector<int> calls;
        TerminationSignals termination([&](int received) { calls.push_back(received); });
        ASSERT_TRUE(termination.isInstalled());

        ASSERT_EQ(std::raise(signalNumber), 0);
        EXPECT_TRUE(calls.empty()) << "the callback ran inside the signal handler";

        ASSERT_TRUE(waitForCalls(calls, 1)) << "signal " << signalNumber;
        runEventsBriefly();
        EXPECT_EQ(calls, std::vector<int>{signalNumber});
    }
}

TEST(TerminationSignalsTest, SignalsComeInTheOrderRaised) {
    std::vector<int> calls;
    TerminationSignals termination([&](int received) { calls.push_back(received); });
    ASSERT_TRUE(termination.isInstalled());

    std::raise(SIGINT);
    std::raise(SIGTERM);
    std::raise(SIGINT);
    ASSERT_TRUE(waitForCalls(calls, 3));
    runEventsBriefly();
    EXPECT_EQ(calls, (std::vector<int>{SIGINT, SIGTERM, SIGINT}));
}

volatile std::sig_atomic_t earlierHandlerCalls = 0;
extern "C" void earlierHandler(int) {
    earlierHandlerCalls = earlierHandlerCalls + 1;
}

TEST(TerminationSignalsTest, TheEarlierHandlerIsBackAfterTheObjectIsGone) {
    struct sigaction earlier = {};
    earlier.sa_handler = &earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved = {};
    ASSERT_EQ(::sigaction(SIGHUP, &earlier, &saved), 0);
    earlierHandlerCalls = 0;

    std::vector<int> calls;
    {
        TerminationSignals termination([&](int received) { calls.push_back(received); });
        ASSERT_TRUE(termination.isInstalled());
        std::raise(SIGHUP);
        ASSERT_TRUE(waitForCalls(calls, 1));
        EXPECT_EQ(earlierHandlerCalls, 0);
    }
    std::raise(SIGHUP);
    runEventsBriefly();
    EXPECT_EQ(earlierHandlerCalls, 1);
    EXPECT_EQ(calls.size(), 1u);
    ::sigaction(SIGHUP, &saved, nullptr);
}

TEST(TerminationSignalsTest, ASecondObjectStaysOutWhileTheFirstLives) {
    std::vector<int> first;
    std::vector<int> second;
    TerminationSignals termination([&](int received) { first.push_back(received); });
    ASSERT_TRUE(termination.isInstalled());
    {
        TerminationSignals other([&](int received) { second.push_back(received); });
        EXPECT_FALSE(other.isInstalled());
    }
    // The second one leaving must not have taken the first one's handlers.
    std::raise(SIGTERM);
    ASSERT_TRUE(waitForCalls(first, 1));
    EXPECT_TRUE(second.empty());
}

TEST(TerminationSignalsDeathTest, EndByDefaultActionEndsTheProcessByTheSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signalNumber : TerminationSignals::kSignals) {
        EXPECT_EXIT(
            {
                TerminationSignals termination([](int) {});
                TerminationSignals::endByDefaultAction(signalNumber);
            },
            ::testing::KilledBySignal(signalNumber), "")
            << "signal " << signalNumber;
    }
}

}  // namespace
