#pragma once
// A worker thread that takes its commands as thread messages, in the order
// they were posted. The worker runs a Qt event loop, so what it owns
// (sockets, message targets) works on it; the thread messages themselves go
// through the thread's own queue and are never handled re-entrantly: while
// the handler waits (in a send, for a ThreadEvent) only messages sent to
// the worker's targets run (LocalEventWait.h), and thread messages, thread
// timers and posted messages wait until it returns.
//
// Thread timers (setThreadTimer, on the worker itself) deliver WM_TIMER
// with wParam = the timer's id among the thread messages; a killed timer's
// ticks still queued are taken out. Posting WM_QUIT ends the worker as
// stop() does: the messages posted before it are handled, those after it
// are refused, the loop ends and onThreadStop() runs.
//
// Lifecycle: start() runs onThreadStart() on the worker, then its loop;
// stop() lets the messages posted before it be handled, then ends the loop,
// runs onThreadStop() on the worker and joins. Messages posted after stop()
// are refused. The destructor stops (and waits as long as it takes).
// Declare the MessageThread after what its handler uses, so it is destroyed
// (and joined) first.
//
// Threads: post from any thread. start/stop/waitForEnd/destroy on one
// controlling thread, never on the worker itself. While stop() waits it
// keeps handling messages sent to the controlling thread's targets, so a
// worker that sends to the UI thread while the UI thread stops it cannot
// deadlock.
// Locks: the id registry lock, then the queue lock of one thread.

#include <chrono>
#include <cstdint>
#include <memory>

#include <QString>

namespace platform {

enum class ThreadId : std::uint32_t { None = 0 };

struct ThreadMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// What a MessageThread runs; every call is on the worker thread.
class ThreadMessageHandler {
public:
    virtual ~ThreadMessageHandler() = default;
    virtual void onThreadStart() {}
    virtual void onThreadMessage(const ThreadMessage& message) = 0;
    virtual void onThreadStop() {}
};

class MessageThread {
public:
    MessageThread(ThreadMessageHandler& handler, QString name);
    ~MessageThread();
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    // false when already started or the thread cannot be created. Returns
    // after onThreadStart() has run.
    bool start();
    // false when the worker did not end within the time-out (it keeps
    // running; stop() or the destructor may be called again).
    bool stop(std::chrono::milliseconds timeout = std::chrono::milliseconds::max());
    // Waits for a worker told to end (WM_QUIT) without telling it again.
    bool waitForEnd(std::chrono::milliseconds timeout = std::chrono::milliseconds::max());
    bool isRunning() const;

    // Process-unique; valid from construction to destruction.
    ThreadId id() const;
    bool post(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Posts to the MessageThread of that id; false when there is none, or it is
// not running or is stopping.
bool postThreadMessage(ThreadId thread, std::uint32_t message, std::uintptr_t wParam = 0,
                       std::intptr_t lParam = 0);

// Thread timers of the calling MessageThread worker: a new timer of that
// interval and its id (never 0), or 0 when the calling thread is not a
// running MessageThread worker. Intervals follow setTimer's rules.
std::uintptr_t setThreadTimer(std::uint32_t intervalMs);
// false for an id that is not a running timer of the calling worker.
bool killThreadTimer(std::uintptr_t timerId);

}  // namespace platform
