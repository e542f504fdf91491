#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

void Clock::sleepFor(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t SystemClock::tickCount() const {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    return static_cast<std::uint32_t>(ms);
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

ManualClock::ManualClock(QDateTime start, std::uint32_t tick)
    : tick_(tick), epochMs_(start.toMSecsSinceEpoch()) {}

QDateTime ManualClock::now() const {
    return QDateTime::fromMSecsSinceEpoch(epochMs_.load());
}

void ManualClock::advance(std::int64_t milliseconds) {
    tick_ += static_cast<std::uint32_t>(milliseconds);
    epochMs_ += milliseconds;
}

namespace {
// Never destroyed: objects that end at exit (the log writes its END banner
// then) may still read the time.
SystemClock& systemClock() {
    static SystemClock* const instance = new SystemClock;
    return *instance;
}
std::atomic<Clock*> installed{nullptr};
}  // namespace

Clock& clock() {
    Clock* c = installed.load();
    return c ? *c : systemClock();
}

void setClock(Clock* replacement) {
    installed = replacement;
}

}  // namespace platform
