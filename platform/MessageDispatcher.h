#pragma once
// Window messages inside a process, and the door to other programs' windows.
//
// A target registers on its owner thread (a thread that runs a Qt event loop:
// the UI thread or a QThread) and gets a WindowHandle. Then:
// - sendMessage on the owner thread calls the target directly; from another
//   thread it queues the call to the owner's event loop and blocks until the
//   target has handled it, returning its result. A dead or unknown handle
//   gives 0 at once; a target that dies before it handles a waiting send
//   wakes the sender with 0.
// - postMessage only queues; a message for a target that died before delivery
//   is dropped. Posting WM_COPYDATA is refused (its data would not outlive
//   the call), as the desktop this layer replaces does.
// - A handle of another process goes to the installed RemoteRouter (the
//   program's ProgramBus): send waits for the other program with a time-out,
//   post does not wait for its answer.
// - setTimer/killTimer deliver WM_TIMER (wParam = timer id) on the owner
//   thread; setting an existing id restarts it; unregistering kills them.
//
// Threads: every call is thread-safe. A thread that owns targets and waits in
// sendMessage for another thread keeps handling the messages sent to its own
// targets (LocalEventWait), so the UI thread never deadlocks with a worker
// that reports to it; a thread that owns none just blocks. Unregister a
// target on its owner thread (the WindowRegistration's destructor does,
// where the window is destroyed); a target whose thread ends first is
// treated as dead from then on.
//
// Locks: one registry lock guards the targets, the timer table and the
// handle counter. It is never held while a target runs, while waiting, or
// while calling the router or a timer source; it is the innermost lock of
// the layer. The router lock, a leaf too, guards the router in use.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/MessageTarget.h"
#include "platform/TimerSource.h"
#include "platform/WindowHandle.h"

namespace platform {

// Carries messages to handles of other processes.
class RemoteRouter {
public:
    virtual ~RemoteRouter() = default;
    virtual std::intptr_t sendRemote(WindowHandle target, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam) = 0;
    virtual bool postRemote(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) = 0;
    virtual bool isRemoteWindow(WindowHandle target) = 0;
};

class WindowRegistration;

// Shortest interval of a timer; 0 and smaller values become this.
inline constexpr std::uint32_t kMinimumTimerIntervalMs = 10;

class MessageDispatcher {
public:
    static MessageDispatcher& instance();

    // Registers `target` on the calling thread. The target must outlive the
    // registration. A thread without a Qt event loop (a plain std::thread)
    // gets an empty registration with the null handle.
    [[nodiscard]] WindowRegistration registerTarget(MessageTarget& target);
    void unregisterTarget(WindowHandle handle);

    std::intptr_t sendMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam);
    bool postMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam);
    bool isWindow(WindowHandle handle);

    // Queues the message to a target of this process without waiting; after
    // the target handled it, `onResult` runs on the owner thread with the
    // result. When the target dies first, `onResult` gets 0 on whichever
    // thread drops the message. false (and no call) for a dead or foreign
    // handle. Anything lParam points to must stay valid until `onResult`.
    bool sendMessageCallback(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam, std::function<void(std::intptr_t)> onResult);

    bool setTimer(WindowHandle handle, std::uintptr_t timerId, std::uint32_t intervalMs);
    bool killTimer(WindowHandle handle, std::uintptr_t timerId);

    // nullptr restores the default. Install before timers are set; the
    // caller keeps it alive while installed.
    void setTimerSource(TimerSource* source);
    // nullptr uninstalls. Returns once no call is inside the router it
    // replaces (each ends within its own time-out), so the caller may
    // destroy that one next; never call it from inside a router call.
    void setRemoteRouter(RemoteRouter* router);
    RemoteRouter* remoteRouter() const;

    // Whether the calling thread owns registered targets (and so must keep
    // handling their messages while it waits).
    bool currentThreadOwnsTargets();

    // This process's id as handles carry it.
    static std::uint32_t processId();
    static bool isLocal(WindowHandle handle) { return handle.processId() == processId(); }

    MessageDispatcher(const MessageDispatcher&) = delete;
    MessageDispatcher& operator=(const MessageDispatcher&) = delete;
    ~MessageDispatcher();

private:
    MessageDispatcher();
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
