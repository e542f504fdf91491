#include <QThread>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/IdleTimeSource.h"
#include "tests/support/XvfbServer.h"

namespace {

TEST(IdleTimeSource, DisplayThatCannotBeReachedTellsNothing) {
    const std::unique_ptr<platform::IdleTimeSource> source =
        platform::makeSystemIdleTimeSource("unix:99999");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->lastInputTick(), std::nullopt);
    // Asking again neither retries nor fails differently.
    EXPECT_EQ(source->lastInputTick(), std::nullopt);
}

class IdleTimeSourceOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb_.running())
            GTEST_SKIP() << "Xvfb is not installed";
        platform::setClock(&clock_);
    }
    void TearDown() override { platform::setClock(nullptr); }

    // Idle milliseconds as the source reports them against the installed clock.
    std::uint32_t idleNow(platform::IdleTimeSource& source) {
        const std::optional<std::uint32_t> last = source.lastInputTick();
        EXPECT_TRUE(last.has_value());
        return clock_.tickCount() - last.value_or(clock_.tickCount());
    }

    testsupport::XvfbServer xvfb_;
    platform::ManualClock clock_;
};

TEST_F(IdleTimeSourceOnXvfb, ReportsTheServersGrowingIdleTime) {
    const auto source = platform::makeSystemIdleTimeSource(xvfb_.display());
    clock_.setTickCount(50'000'000);
    const std::uint32_t first = idleNow(*source);
    QThread::msleep(300);
    const std::uint32_t second = idleNow(*source);
    // Nobody touches a fresh virtual server: its idle time only grows.
    EXPECT_LT(first, 10u * 60 * 1000);
    EXPECT_GE(second, first + 200);
}

TEST_F(IdleTimeSourceOnXvfb, IdleTimeSurvivesTheTickCountWrapping) {
    const auto source = platform::makeSystemIdleTimeSource(xvfb_.display());
    // Just after the wrap the last input lies "above" now; the unsigned
    // difference still gives a small idle time.
    clock_.setTickCount(5);
    const std::uint32_t idle = idleNow(*source);
    EXPECT_LT(idle, 10u * 60 * 1000);
}

}  // namespace
