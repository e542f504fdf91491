#pragma once
// Time as the programs see it: a millisecond tick count that wraps at 2^32,
// and the wall clock. Everything that reads time goes through clock(), so a
// test can install a ManualClock and move time by hand.
// Thread-safe.

#include <atomic>
#include <cstdint>

#include <QDateTime>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual std::uint32_t tickCount() const = 0;
    // The current local date and time.
    virtual QDateTime now() const = 0;
    // Seconds since 1970-01-01 UTC.
    std::int64_t secondsSinceEpoch() const { return now().toSecsSinceEpoch(); }
    // Blocks the calling thread for the given time (a ManualClock moves on
    // instead, so a test never waits).
    virtual void sleepFor(std::uint32_t milliseconds);
};

class SystemClock final : public Clock {
public:
    std::uint32_t tickCount() const override;
    QDateTime now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(9, 0)),
                         std::uint32_t tick = 0);
    std::uint32_t tickCount() const override { return tick_.load(); }
    QDateTime now() const override;
    void advance(std::int64_t milliseconds);
    void sleepFor(std::uint32_t milliseconds) override { advance(milliseconds); }
    void setTickCount(std::uint32_t tick) { tick_ = tick; }

private:
    std::atomic<std::uint32_t> tick_;
    std::atomic<std::int64_t> epochMs_;
};

// The clock in force; the system clock unless a test installed another.
Clock& clock();
// Installs a clock (nullptr restores the system clock). The caller keeps it
// alive while installed.
void setClock(Clock* replacement);

}  // namespace platform
