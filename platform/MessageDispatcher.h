#pragma once
// Window messages inside a process, and the door to other programs' windows.
//
// Which threads own targets: a target registers on its owner thread, which
// must run a Qt event loop: the application's main thread, a MessageThread
// worker, or a QThread that registers from inside its running exec() loop
// (or called declareEventLoopThread() first). Any other thread (a plain
// std::thread, a QThread whose run() has no loop) gets the null handle and
// a log line, since nothing queued to its targets would ever arrive.
//
// Which entry point for which source of ids:
// - sendMessage, postMessage, isWindow: for handles this program got from
//   its own registrations or from a sibling program of the suite over the
//   bus (a window found by class or caption, a handle a sibling sent us).
//   A handle of another program goes to the installed RemoteRouter (the
//   program's ProgramBus).
// - sendLocal, postLocal, isLocalWindow: for ids read from a server packet
//   or from a peer on the network (window ids that the server echoes). They
//   reach only a live target of this process and never another program: 0
//   or false for anything else.
// - sendFromOtherProgram, postFromOtherProgram: for the bus alone, which
//   hands over what other programs send; the target sees the origin.
//
// What a message does:
// - sendMessage on the owner thread calls the target directly; from another
//   thread it queues the call to the owner's inbox (ThreadInbox) and waits
//   until the target has handled it, returning its result. A dead or
//   unknown handle gives 0 at once; a target (or owner thread) that dies
//   before it handles a waiting send wakes the sender with 0.
// - postMessage only queues, to the owner's event queue; a message for a
//   target that died before delivery is dropped. Posting WM_COPYDATA is
//   refused (its data would not outlive the call), as on the desktop this
//   layer replaces.
// - setTimer/killTimer deliver WM_TIMER (wParam = timer id) through the
//   owner's event queue; setting an existing id restarts it; unregistering
//   kills them. Intervals shorter than kMinimumTimerIntervalMs are raised to
//   it, and longer than the Qt range (about 24.8 days) lowered to it.
//
// What runs while a thread waits (in a send to another thread or program,
// in a ThreadEvent, in MessageThread::stop): only messages sent to its own
// targets (LocalEventWait.h). Its posted messages, timers and socket
// notifications run after the handler that waits has returned.
//
// Threads: every call is thread-safe. Unregister a target on its owner
// thread (the WindowRegistration's destructor does, where the window is
// destroyed); a target whose thread ends first is treated as dead from
// then on.
//
// Locks: one registry lock guards the targets and the timer table. It is
// never held while a target runs, while waiting, or while calling the router
// or a timer source; only a thread's inbox lock and Qt's event queue lock
// are taken inside it. A new handle's serial comes from the program's slot
// (ProgramSlot), under the slot's own lock, before the registry lock is
// taken. The router lock, a leaf, guards the router in use.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/MessageTarget.h"
#include "platform/TimerSource.h"
#include "platform/WindowHandle.h"

namespace platform {

// Carries messages to handles of other programs. A router may be uninstalled
// and dropped by its owner while calls are still inside it (even from a
// handler that runs while its own thread waits in one of them): each call
// keeps the router alive until it returns.
class RemoteRouter {
public:
    virtual ~RemoteRouter() = default;
    virtual std::intptr_t sendRemote(WindowHandle target, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual bool postRemote(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) = 0;
    virtual bool isRemoteWindow(WindowHandle target) = 0;
    // false only when the router knows, without asking the target's
    // program, that the window is gone (see MessageDispatcher::mayBeWindow).
    virtual bool mayBeRemoteWindow(WindowHandle target) = 0;
};

// Where the message a target handles came from.
enum class MessageOrigin {
    ThisProgram,   // one of our own threads (also outside any handler)
    OtherProgram,  // another program over the bus: lParam is a plain number
};

class WindowRegistration;

// Shortest interval of a timer; 0 and smaller values become this.
inline constexpr std::uint32_t kMinimumTimerIntervalMs = 10;

class MessageDispatcher {
public:
    static MessageDispatcher& instance();

    // Registers `target` on the calling thread (see above for which threads
    // may). The target must outlive the registration. The null handle when
    // the thread runs no event loop or the program has given out all its
    // handles.
    [[nodiscard]] WindowRegistration registerTarget(MessageTarget& target);
    void unregisterTarget(WindowHandle handle);
    // Lets a thread that starts its event loop later own targets now.
    static void declareEventLoopThread();

    std::intptr_t sendMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam);
    bool postMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam);
    bool isWindow(WindowHandle handle);
    // Like isWindow, but never waits on another program: for a handle of
    // another program, false only when the router knows it is gone (its
    // program ended or was started anew, or took the window off the bus),
    // true otherwise. For those who must not be held up by a sibling that
    // hangs or is stopped.
    bool mayBeWindow(WindowHandle handle);

    std::intptr_t sendLocal(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam);
    bool postLocal(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam);
    bool isLocalWindow(WindowHandle handle);

    // Queues the message to a target of this process as a sent message
    // without waiting; after the target handled it, `onResult` runs on the
    // owner thread with the result. When the target dies first, `onResult`
    // gets 0 on whichever thread drops the message. false (and no call) for
    // a dead or foreign handle. Anything lParam points to must stay valid
    // until `onResult`.
    bool sendMessageCallback(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam, std::function<void(std::intptr_t)> onResult);

    // For the bus: a message another program sent (handled as a sent
    // message, during waits too) or posted (queued) to a target of this
    // process. `keepAlive` lives until the message is done (what lParam
    // points to). A send whose `stillWanted` answers false when its turn
    // comes (its caller gave up) is not handled and answers 0.
    bool sendFromOtherProgram(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam, std::shared_ptr<const void> keepAlive,
                              std::function<bool()> stillWanted,
                              std::function<void(std::intptr_t)> onResult);
    bool postFromOtherProgram(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam, std::shared_ptr<const void> keepAlive);

    // During handleMessage: where the message came from.
    static MessageOrigin currentMessageOrigin();

    bool setTimer(WindowHandle handle, std::uintptr_t timerId, std::uint32_t intervalMs);
    bool killTimer(WindowHandle handle, std::uintptr_t timerId);

    // nullptr restores the default. Install before timers are set; the
    // caller keeps it alive while installed.
    void setTimerSource(TimerSource* source);
    // nullptr uninstalls. Never waits: calls already inside the previous
    // router keep it alive until they return.
    void setRemoteRouter(std::shared_ptr<RemoteRouter> router);
    std::shared_ptr<RemoteRouter> remoteRouter() const;

    // This program's slot as its handles carry it (ProgramSlot).
    static std::uint32_t programSlot();
    static bool isLocal(WindowHandle handle) { return handle.slot() == programSlot(); }

    MessageDispatcher(const MessageDispatcher&) = delete;
    MessageDispatcher& operator=(const MessageDispatcher&) = delete;
    ~MessageDispatcher();

private:
    MessageDispatcher();
    bool isTarget(WindowHandle handle, bool (RemoteRouter::*ask)(WindowHandle));
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Unregisters its target when destroyed or reset (on the owner thread).
class WindowRegistration {
public:
    WindowRegistration() = default;
    WindowRegistration(WindowRegistration&& other) noexcept : handle_(other.handle_) {
        other.handle_ = {};
    }
    WindowRegistration& operator=(WindowRegistration&& other) noexcept;
    WindowRegistration(const WindowRegistration&) = delete;
    WindowRegistration& operator=(const WindowRegistration&) = delete;
    ~WindowRegistration() { reset(); }

    WindowHandle handle() const { return handle_; }
    void reset();

private:
    friend class MessageDispatcher;
    explicit WindowRegistration(WindowHandle handle) : handle_(handle) {}
    WindowHandle handle_;
};

// The calls under the names the programs know them by.
inline std::intptr_t sendMessage(WindowHandle handle, std::uint32_t message,
                                 std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return MessageDispatcher::instance().sendMessage(handle, message, wParam, lParam);
}
inline bool postMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam = 0,
                        std::intptr_t lParam = 0) {
    return MessageDispatcher::instance().postMessage(handle, message, wParam, lParam);
}
inline bool isWindow(WindowHandle handle) {
    return MessageDispatcher::instance().isWindow(handle);
}
inline bool setTimer(WindowHandle handle, std::uintptr_t timerId, std::uint32_t intervalMs) {
    return MessageDispatcher::instance().setTimer(handle, timerId, intervalMs);
}
inline bool killTimer(WindowHandle handle, std::uintptr_t timerId) {
    return MessageDispatcher::instance().killTimer(handle, timerId);
}

}  // namespace platform
