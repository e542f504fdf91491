#pragma once
// Waiting without blocking the messages sent to this thread: wait() spins a
// nested event loop (user input excluded) on the calling thread until done()
// holds or the deadline passes, so a thread that waits for another thread or
// program still handles the messages queued to its own targets, those queued
// before the wait began included. That is what keeps two threads, or two
// programs, that send to each other at the same time from waiting on each
// other forever.
//
// Posted messages and timers of the waiting thread may run during the wait.
//
// Threads: created, waited on and destroyed on one thread; wake() from any
// thread. done() is evaluated on the waiting thread; a waker must make done()
// true before it calls wake(), and must not call wake() once done() may have
// been seen (guard both with the same lock as done()).

#include <functional>

#include <QDeadlineTimer>
#include <QObject>

namespace platform {

class LocalEventWait {
public:
    LocalEventWait() = default;
    LocalEventWait(const LocalEventWait&) = delete;
    LocalEventWait& operator=(const LocalEventWait&) = delete;

    // true when done() became true before the deadline.
    bool wait(const std::function<bool()>& done,
              QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    void wake();

private:
    QObject waker_;
};

}  // namespace platform
