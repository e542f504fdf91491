#pragma once
// The messages sent (not posted) to one thread's targets that wait to be
// handled. A thread that waits (in a send to another thread or program, or
// for a ThreadEvent) handles exactly these meanwhile and nothing else:
// posted messages, timers, socket notifications and thread messages stay
// in the thread's Qt event queue until the outer handler returns, as on
// the desktop this layer stands in for.
//
// The owner thread drains its inbox in two places: from its event loop (a
// push posts one drain call there) and inside every wait (a push wakes the
// waiter through an eventfd). Calls run oldest first and may nest: a call
// that itself waits handles the calls pushed after it.
//
// Threads: current() and the waits on the owner thread; push() and wake()
// from any thread. The inbox closes when its thread ends: calls still
// queued are dropped (a dropped call answers its sender 0) and later pushes
// are refused.
// Locks: the inbox lock guards the queue and the flags. It is a leaf, never
// held while a call runs.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <QDeadlineTimer>

class QObject;

namespace platform {

class ThreadInbox {
public:
    using Call = std::function<void()>;

    // The calling thread's inbox, made on first use.
    static std::shared_ptr<ThreadInbox> current();

    ThreadInbox();
    ~ThreadInbox();
    ThreadInbox(const ThreadInbox&) = delete;
    ThreadInbox& operator=(const ThreadInbox&) = delete;

    // false once the thread has ended; the call is then dropped.
    bool push(Call call);
    // Makes a wait of the owner thread look at its condition again.
    void wake();

    struct WaitResult {
        bool done = false;   // the condition held
        short revents = 0;   // the descriptor's poll events that ended the wait
    };
    // Owner thread: runs the calls pushed meanwhile until `done` (may be
    // empty) holds, `fd` (when >= 0) is ready for `events`, or the deadline
    // passes.
    WaitResult wait(const std::function<bool()>& done, QDeadlineTimer deadline, int fd = -1,
                    short events = 0);

    // Owner thread: runs what is queued now (and what those calls push).
    void drain();
    // Drops the queued calls and refuses new ones (the owner thread ends).
    void close();
    // How many calls wait now (for diagnostics and tests).
    std::size_t pending();

private:
    void drainFromLoop();
    void consumeWakeups();

    std::mutex lock_;  // guards queue_, closed_, drainPosted_
    std::deque<Call> queue_;
    bool closed_ = false;
    bool drainPosted_ = false;
    int wakeFd_ = -1;  // eventfd; readable while a wake is pending
    QObject* context_ = nullptr;  // on the owner thread; the loop's drain calls go to it
};

}  // namespace platform
