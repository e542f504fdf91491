#pragma once
// The bus between the suite's programs, in place of WM_COPYDATA, private
// messages and FindWindow across processes.
//
// Each program has one endpoint: a local socket "bus-<name>" in the user's
// runtime folder (mode 0700), where <name> is the process id, so a window
// handle (whose high bits are that id) tells which endpoint to call. The
// program's top-level windows are listed with their class name and caption;
// another program finds one by class, caption or both by asking every
// endpoint in the folder (sockets of programs that died are skipped), then
// sends it a message (code, wParam, lParam and, for WM_COPYDATA, the record)
// and gets the int result back, or posts it without waiting. The receiver
// accepts only peers of the same user, hands the message to the window's
// owner thread during the call, and answers. Frames are in BusWire.h.
//
// Threads and waits:
// - The endpoint's server runs on a thread of its own (the bus thread). It
//   never blocks: it queues each incoming message to the window's owner
//   thread with sendMessageCallback and writes the answer when the window
//   has handled it. Destroying the bus therefore never waits for a window.
// - A caller (any thread) does its own socket I/O, every step bounded by the
//   call time-out. A thread that owns windows waits in a nested event loop
//   (LocalEventWait), so messages sent to its windows meanwhile, from this
//   program or another, are still handled: two programs whose UI threads
//   send to each other at the same time both get their answers instead of
//   waiting on each other. Posted messages and timers of that thread may
//   run during the wait; user input does not. A thread that owns no window
//   (nobody can send to it) just blocks on the socket.
// - Locks: the window list lock and the reply-route lock are leaves, never
//   held while calling out, except that the route lock is held while an
//   answer is queued to the bus thread. The dispatcher's registry lock may
//   be taken inside the window list lock (liveness checks).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

#include "platform/BusWire.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"

class QThread;

namespace platform {

// A window of some program: the endpoint socket to call, and its handle.
struct BusAddress {
    QString endpoint;
    WindowHandle handle;
};

class ProgramBus final : public RemoteRouter {
public:
    // How long a caller waits for a peer to connect and answer.
    static constexpr std::chrono::milliseconds kCallTimeout{5000};
    // Server side: a connection that sends nothing for this long, with no
    // answer pending, is dropped.
    static constexpr std::chrono::milliseconds kIdleConnectionTimeout{10000};

    // Listens at folder + "bus-" + endpointName. The default name is this
    // process's id; other names are for tests that run two endpoints in one
    // process. Names are letters, digits, '-' and '_'.
    explicit ProgramBus(QString folder = Folders::runtimeFolder(), QString endpointName = {});
    ~ProgramBus() override;
    ProgramBus(const ProgramBus&) = delete;
    ProgramBus& operator=(const ProgramBus&) = delete;

    // false when the folder is empty or cannot be made private, the name is
    // not valid, or a live endpoint already listens under the name. Without
    // a folder nothing is called either.
    bool isListening() const { return listening_; }
    QString endpointPath() const { return endpointPath_; }
    void setCallTimeout(std::chrono::milliseconds timeout) { callTimeoutMs_ = timeout.count(); }

    // The top-level windows of this program that others can find.
    void addWindow(WindowHandle handle, const QString& className, const QString& caption);
    void setCaption(WindowHandle handle, const QString& caption);
    void removeWindow(WindowHandle handle);

    // The first matching live window, asking the endpoints in name order
    // (this program's included) and each endpoint's windows in the order
    // they were added.
    std::optional<BusAddress> findWindow(const WindowQuery& query) const;
    // nullopt when the peer cannot be reached, refuses or does not answer in
    // time; 0 for a window that is gone.
    std::optional<std::intptr_t> send(const BusAddress& to, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam,
                                      const CopyData* copyData = nullptr) const;
    bool post(const BusAddress& to, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam, const CopyData* copyData = nullptr) const;
    bool isWindow(const BusAddress& to) const;
    // Where a handle of another process lives.
    BusAddress addressOf(WindowHandle handle) const;

    // Handles of other processes, for the dispatcher: install with
    // MessageDispatcher::instance().setRemoteRouter(&bus). WM_COPYDATA's
    // lParam is read as a CopyData record and its copy travels.
    std::intptr_t sendRemote(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) override;
    bool postRemote(WindowHandle target, std::uint32_t message, std::uintptr_t wParam,
                    std::intptr_t lParam) override;
    bool isRemoteWindow(WindowHandle target) override;

    struct WindowList;
    class Server;

private:
    std::optional<BusFrame> call(const QString& endpoint, BusFrame request, bool awaitReply) const;
    BusFrame messageFrame(BusKind kind, const BusAddress& to, std::uint32_t message,
                          std::uintptr_t wParam, std::intptr_t lParam,
                          const CopyData* copyData) const;

    QString folder_;
    QString endpointPath_;
    std::atomic<std::int64_t> callTimeoutMs_{kCallTimeout.count()};
    bool listening_ = false;
    std::shared_ptr<WindowList> windows_;
    std::unique_ptr<QThread> thread_;
    Server* server_ = nullptr;  // lives on thread_
};

}  // namespace platform
