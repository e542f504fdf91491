#pragma once
// Bounded waits and an owner thread for the platform tests. A test that waits
// for another thread or program gives up after a generous time and fails,
// instead of hanging the whole run when the code under test is broken.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

namespace platform::test {

// Long enough for a machine busy with other test processes.
inline constexpr int kBoundMs = 20000;

// Polls `done` without running events; false when it still fails after `ms`.
inline bool pollUntil(const std::function<bool()>& done, int ms = kBoundMs) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Joins a helper thread that the test saw finish. One that did not finish
// within the bound is stuck in the code under test: the test fails and its
// program ends here, where a join would hang the whole run.
inline void joinFinished(std::thread& thread, bool finished) {
    if (!finished) {
        ADD_FAILURE() << "a helper thread is stuck; the test program ends here";
        std::abort();
    }
    thread.join();
}

// A QThread with an event loop on which a test registers targets.
class OwnerThread {
public:
    OwnerThread() {
        thread_.start();
        context_.moveToThread(&thread_);
    }
    ~OwnerThread() {
        thread_.quit();
        thread_.wait();
    }
    OwnerThread(const OwnerThread&) = delete;
    OwnerThread& operator=(const OwnerThread&) = delete;

    // Runs `call` on the thread and returns when it has.
    template <typename F>
    void run(F call) {
        QMetaObject::invokeMethod(&context_, call, Qt::BlockingQueuedConnection);
    }
    // Queues `call` to the thread's loop.
    template <typename F>
    void post(F call) {
        QMetaObject::invokeMethod(&context_, call, Qt::QueuedConnection);
    }
    QThread* thread() { return &thread_; }

private:
    QThread thread_;
    QObject context_;
};

}  // namespace platform::test
