#pragma once
// Waiting on a thread that may own message targets. While it waits, the
// thread handles the messages SENT to its own targets (from its process's
// other threads, and from other programs over the bus) and nothing else:
// posted messages, timers, socket notifications, thread messages and user
// input stay queued until the handler that waits has returned. That is the
// rule every sender and window of the suite is written against, and it is
// what keeps two threads, or two programs, that send to each other at the
// same time from waiting on each other forever.
//
// Threads: created, waited on and destroyed on one thread; wake() from any
// thread. done() is evaluated on the waiting thread; a waker makes done()
// true before it calls wake(), and does not call wake() once done() may have
// been seen (guard both with the same lock as done()).

#include <functional>
#include <memory>

#include <QDeadlineTimer>

namespace platform {

class ThreadInbox;

class LocalEventWait {
public:
    LocalEventWait();
    ~LocalEventWait();
    LocalEventWait(const LocalEventWait&) = delete;
    LocalEventWait& operator=(const LocalEventWait&) = delete;

    // true when done() became true before the deadline.
    bool wait(const std::function<bool()>& done,
              QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Waits until the descriptor is ready for `events` (poll(2) flags);
    // returns its poll events, 0 when the deadline passed first.
    short waitForDescriptor(int fd, short events, QDeadlineTimer deadline);
    void wake();

private:
    std::shared_ptr<ThreadInbox> inbox_;
};

}  // namespace platform
