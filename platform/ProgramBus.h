#pragma once
// The bus between the suite's programs, in place of WM_COPYDATA, private
// messages and FindWindow across processes.
//
// Each program has one endpoint: a local socket "bus-<slot>" in the user's
// runtime folder (mode 0700), where <slot> is the program's ProgramSlot, so
// a window handle (whose high bits are that slot) tells which endpoint to
// call. A program without a slot does not listen. The program's top-level
// windows are listed with their class name and caption, and published in
// the table "bus-<slot>.windows" beside the socket as soon as they change.
// Another program finds one, or all, by class, caption or both by reading
// the tables in the folder (tables of programs that died, or of an earlier
// start of a slot, are skipped; no endpoint is asked, so none that hangs or
// is stopped holds up a search), then sends it a message (code, wParam,
// lParam and, for WM_COPYDATA, the record) and gets the int result back, or
// posts it without waiting. Frames and tables are in BusWire.h.
//
// What a program knows of another's windows without asking it
// (RemoteRouter::mayBeRemoteWindow): a window is gone when its program's
// table is gone, when the slot that table names is free or held by another
// start than the handle's (ProgramSlot), or when its program took it off
// the bus (the table keeps the last ones it took off); any other window may
// live. A table names the runtime folder its writer holds its slot in, so
// programs whose slots are held in different folders still judge each
// other's rightly.
//
// What the receiver lets in:
// - only peers of the same user (the kernel's credentials of the socket);
// - only the message codes the program declared with acceptFromOtherPrograms
//   (none by default); any other code is refused with the answer 0 and a
//   log line;
// - only windows of this process: a call is never passed on to a third
//   program. The handler reads MessageDispatcher::currentMessageOrigin() ==
//   OtherProgram, and lParam is the peer's plain number (WM_COPYDATA's
//   points at a copy of the record, valid during the call).
// A sent message is handled as a sent message of the window's owner thread
// (during that thread's waits too); a posted one waits in its event queue.
// A sent message whose caller has hung up (it gave up waiting) before its
// turn comes is not handled.
//
// Threads and waits:
// - The endpoint's server runs on a thread of its own (the bus thread). It
//   never blocks: it queues each incoming message to the window's owner
//   thread and writes the answer when the window has handled it.
//   Destroying the bus therefore never waits for a window.
// - A caller (any thread) does its own socket I/O, every step bounded by the
//   call time-out. While it waits it handles the messages sent to its own
//   thread's targets, from this program or another, and nothing else
//   (LocalEventWait.h): two programs whose UI threads send to each other at
//   the same time both get their answers instead of waiting on each other.
// - The bus may be destroyed at any time on its owner thread, even by a
//   handler that runs while the same thread waits in a call of this bus:
//   calls in progress hold the state they need and end within their
//   time-out.
// - Posting never waits for room in a peer's full backlog: a program that is
//   stopped lets nobody in, and a post to it fails at once instead.
// - Locks: the window list lock, the accepted-codes lock and the reply-route
//   lock are leaves, never held while calling out, except that the route
//   lock is held while an answer is queued to the bus thread. The
//   dispatcher's registry lock and the program slot's lock may be taken
//   inside the window list lock (liveness checks, publishing the table,
//   which is written under it).

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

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

class ProgramBus final {
public:
    // How long a caller waits for a peer to connect and answer.
    static constexpr std::chrono::milliseconds kCallTimeout{5000};
    // Server side: a connection that sends nothing for this long, with no
    // answer pending, is dropped.
    static constexpr std::chrono::milliseconds kIdleConnectionTimeout{10000};

    // Listens at folder + "bus-" + endpointName. The default name is this
    // program's slot; other names are for tests that run two endpoints in
    // one process. Names are letters, digits, '-' and '_'.
    explicit ProgramBus(QString folder = Folders::runtimeFolder(), QString endpointName = {});
    ~ProgramBus();
    ProgramBus(const ProgramBus&) = delete;
    ProgramBus& operator=(const ProgramBus&) = delete;

    // false when the folder is empty or cannot be made private, the name is
    // not valid (or the program has no slot), or a live endpoint already
    // listens under the name. Without a folder nothing is called either.
    bool isListening() const { return listening_; }
    QString endpointPath() const { return endpointPath_; }
    void setCallTimeout(std::chrono::milliseconds timeout);

    // The codes other programs may send or post to this program's windows.
    // Adds to those declared before.
    void acceptFromOtherPrograms(std::initializer_list<std::uint32_t> codes);

    // The top-level windows of this program that others can find.
    void addWindow(WindowHandle handle, const QString& className, const QString& caption);
    void setCaption(WindowHandle handle, const QString& caption);
    void removeWindow(WindowHandle handle);

    // The first matching window of this program, in the order they were
    // added; never looks at another program.
    std::optional<BusAddress> findOwnWindow(const WindowQuery& query) const;
    // The first matching live window, the endpoints in name order with
    // numbers by their value (this program's included) and each endpoint's
    // windows in the order they were added.
    std::optional<BusAddress> findWindow(const WindowQuery& query) const;
    // Every matching live window in the same order, kMaxFoundWindows at
    // most.
    std::vector<BusAddress> findWindows(const WindowQuery& query) const;
    // nullopt when the peer cannot be reached, refuses or does not answer in
    // time; 0 for a window that is gone or a code it does not accept.
    std::optional<std::intptr_t> send(const BusAddress& to, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam,
                                      const CopyData* copyData = nullptr) const;
    bool post(const BusAddress& to, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam, const CopyData* copyData = nullptr) const;
    bool isWindow(const BusAddress& to) const;
    // Where a handle of another program lives.
    BusAddress addressOf(WindowHandle handle) const;

    // Handles of other programs, for the dispatcher: installAsRouter() puts
    // router() in place; the destructor takes it out again. WM_COPYDATA's
    // lParam is read as a CopyData record and its copy travels.
    std::shared_ptr<RemoteRouter> router() const;
    void installAsRouter() const;

    struct WindowList;
    struct AcceptedCodes;
    class Caller;
    class Server;

private:
    QString endpointPath_;
    bool listening_ = false;
    std::shared_ptr<WindowList> windows_;
    std::shared_ptr<AcceptedCodes> accepted_;
    std::shared_ptr<Caller> caller_;
    std::unique_ptr<QThread> thread_;
    Server* server_ = nullptr;  // lives on thread_
};

}  // namespace platform
