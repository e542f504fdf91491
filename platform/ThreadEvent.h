#pragma once
// An event object, for handing "done" from one thread to another: a thread
// message's lParam may carry one (toParam) that its handler sets at its
// end, whatever happened, while the poster waits for it with a time-out.
// A manual-reset event stays set until reset(); an automatic one lets one
// waiter through and clears itself.
//
// While a thread waits here it handles the messages sent to its own targets
// and nothing else (LocalEventWait.h), so a UI thread that waits for a
// worker which sends to it meanwhile is not deadlocked.
//
// Thread-safe. The event lock is a leaf guarding the state and the waiters.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class LocalEventWait;

class ThreadEvent {
public:
    enum class Reset { Manual, Automatic };

    explicit ThreadEvent(Reset reset = Reset::Manual, bool initiallySet = false);
    ThreadEvent(const ThreadEvent&) = delete;
    ThreadEvent& operator=(const ThreadEvent&) = delete;

    void set();
    void reset();
    bool isSet() const;
    // true when the event was (or became) set within the time-out.
    bool wait(std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

    // For lParam of a thread message within this process.
    std::intptr_t toParam() { return reinterpret_cast<std::intptr_t>(this); }
    static ThreadEvent* fromParam(std::intptr_t lParam) {
        return reinterpret_cast<ThreadEvent*>(lParam);
    }

private:
    bool takeIfSet();

    const Reset reset_;
    mutable std::mutex lock_;  // guards set_ and waiters_
    bool set_;
    std::vector<LocalEventWait*> waiters_;
};

}  // namespace platform
