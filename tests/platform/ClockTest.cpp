#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

struct InstalledClock {
    explicit InstalledClock(platform::Clock& c) { platform::setClock(&c); }
    ~InstalledClock() { platform::setClock(nullptr); }
};

}  // namespace

TEST(Clock, ManualClockMovesTickAndWallTimeTogether) {
    platform::ManualClock manual(QDateTime(QDate(2026, 12, 27), QTime(23, 59, 59)), 100);
    InstalledClock installed(manual);
    manual.advance(1500);
    EXPECT_EQ(platform::clock().tickCount(), 1600u);
    EXPECT_EQ(platform::clock().now(), QDateTime(QDate(2026, 12, 28), QTime(0, 0, 0, 500)));
}

TEST(Clock, TickCountWrapsLikeA32BitCounter) {
    platform::ManualClock manual(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), 0xFFFFFF00u);
    manual.advance(0x200);
    EXPECT_EQ(manual.tickCount(), 0x100u);
    // The unsigned difference still gives the true elapsed time.
    EXPECT_EQ(manual.tickCount() - 0xFFFFFF00u, 0x200u);
}

TEST(Clock, SystemClockIsRestoredWhenNoneIsInstalled) {
    platform::setClock(nullptr);
    auto before = QDateTime::currentDateTime();
    auto now = platform::clock().now();
    EXPECT_LE(std::llabs(before.msecsTo(now)), 5000);
}
