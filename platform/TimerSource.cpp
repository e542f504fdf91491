#include "platform/TimerSource.h"

#include <algorithm>
#include <limits>

namespace platform {

void QtTimerSource::start(const TimerKey& key, std::uint32_t intervalMs, QObject* context,
                          std::function<void()> fire) {
    stop(key);
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, timer, std::move(fire));
    // QTimer takes an int; a longer interval would turn negative and never fire.
    constexpr std::uint32_t kLongest = std::numeric_limits<int>::max();
    timer->start(static_cast<int>(std::min(intervalMs, kLongest)));
    std::lock_guard guard(lock_);
    timers_[key] = timer;
}

void QtTimerSource::stop(const TimerKey& key) {
    QPointer<QTimer> timer;
    {
        std::lock_guard guard(lock_);
        auto found = timers_.find(key);
        if (found == timers_.end())
            return;
        timer = found->second;
        timers_.erase(found);
    }
    delete timer.data();
}

void ManualTimerSource::start(const TimerKey& key, std::uint32_t intervalMs, QObject*,
                              std::function<void()> fire) {
    std::lock_guard guard(lock_);
    timers_[key] = Timer{now_ + intervalMs, intervalMs, nextOrder_++, std::move(fire)};
}

void ManualTimerSource::stop(const TimerKey& key) {
    std::lock_guard guard(lock_);
    timers_.erase(key);
}

void ManualTimerSource::advance(std::int64_t milliseconds) {
    std::unique_lock guard(lock_);
    const std::int64_t end = now_ + milliseconds;
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            const bool earlier =
                next == timers_.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order);
            if (it->second.due <= end && earlier)
                next = it;
        }
        if (next == timers_.end())
            break;
        clock_.advance(next->second.due - now_);
        now_ = next->second.due;
        next->second.due += std::max<std::uint32_t>(next->second.interval, 1);
        std::function<void()> fire = next->second.fire;
        // The target may set or kill timers while it handles the tick.
        guard.unlock();
        fire();
        guard.lock();
    }
    clock_.advance(end - now_);
    now_ = end;
}

std::size_t ManualTimerSource::activeCount() const {
    std::lock_guard guard(lock_);
    return timers_.size();
}

}  // namespace platform
