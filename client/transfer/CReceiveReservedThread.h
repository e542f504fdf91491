#pragma once
// The thread that fetches, one at a time, the items the relay server keeps
// for this user (notes, files and group messages that came while the user
// was away, reserved items whose time has come, read receipts), until the
// relay says that none is left or a connection fails.
//
// Threads: created, started, waited for and destroyed by the transfer
// manager on its caller's thread; everything else runs on its own worker.
// When the run ends it tells CUpDownManager::OnReceiveReservedThreadExit
// from its worker.

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/WindowHandle.h"

class CReceiveReservedThread {
public:
    // `reserved`: the run serves reserved items; `relayStored`: items the
    // relay kept while the user was online. Neither: items of the time the
    // user was logged out.
    CReceiveReservedThread(platform::WindowHandle owner, bool reserved, bool relayStored);
    // Tells a running fetch to end and waits for it.
    ~CReceiveReservedThread();
    CReceiveReservedThread(const CReceiveReservedThread&) = delete;
    CReceiveReservedThread& operator=(const CReceiveReservedThread&) = delete;

    // false when the thread could not be started.
    bool Start();
    // true when the fetch ended within the time-out.
    bool WaitForEnd(std::chrono::milliseconds timeout);
    // Asks the fetch to end after the item in hand (WM_QUIT).
    void PostQuit();
    // Posts a thread message to the fetch's worker (its socket asks for the
    // next item with UMT_START_RECEIVE_RESERVED); false when it has ended.
    bool PostThreadMessage(std::uint32_t message);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
