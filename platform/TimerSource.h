#pragma once
// Where the ticks of window timers (setTimer) come from. The dispatcher owns
// the timer table and turns a tick into WM_TIMER for the right target; a
// source only makes repeating ticks. QtTimerSource is the default;
// ManualTimerSource lets a test fire due timers by advancing a ManualClock.
//
// Threads: the dispatcher calls start() and stop() for a key on the owner
// thread of the key's target, where `context` lives. ManualTimerSource fires
// on the thread that calls advance(); its calls are thread-safe.

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "platform/Clock.h"
#include "platform/WindowHandle.h"

namespace platform {

struct TimerKey {
    WindowHandle handle;
    std::uintptr_t id = 0;
    friend auto operator<=>(const TimerKey&, const TimerKey&) = default;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Starts the repeating timer `key`, replacing one of the same key.
    virtual void start(const TimerKey& key, std::uint32_t intervalMs, QObject* context,
                       std::function<void()> fire) = 0;
    virtual void stop(const TimerKey& key) = 0;
};

// One QTimer per key, a child of `context` (so it dies with its target).
// Intervals past the int range that QTimer takes are lowered to its longest.
class QtTimerSource final : public TimerSource {
public:
    void start(const TimerKey& key, std::uint32_t intervalMs, QObject* context,
               std::function<void()> fire) override;
    void stop(const TimerKey& key) override;

private:
    std::mutex lock_;  // guards the map, not the timers (each lives on its key's owner thread)
    std::map<TimerKey, QPointer<QTimer>> timers_;
};

// Timers that fire only when a test moves time with advance().
class ManualTimerSource final : public TimerSource {
public:
    explicit ManualTimerSource(ManualClock& clock) : clock_(clock) {}

    void start(const TimerKey& key, std::uint32_t intervalMs, QObject* context,
               std::function<void()> fire) override;
    void stop(const TimerKey& key) override;

    // Moves the clock forward by `milliseconds`, stopping at each due tick on
    // the way to fire it (earliest first), so each timer fires once per
    // interval that passes.
    void advance(std::int64_t milliseconds);
    std::size_t activeCount() const;

private:
    struct Timer {
        std::int64_t due = 0;
        std::uint32_t interval = 0;
        std::uint64_t order = 0;  // keeps ties in start order
        std::function<void()> fire;
    };

    ManualClock& clock_;
    mutable std::mutex lock_;  // guards now_, nextOrder_ and timers_; never held while firing
    std::int64_t now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::map<TimerKey, Timer> timers_;
};

}  // namespace platform
