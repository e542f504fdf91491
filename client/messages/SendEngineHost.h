#pragma once
// What a send engine asks of the window it works for: the end of the
// sending state, closing, the retry, the reserved time, the window that the
// transfers report to, an immediate repaint and the owner of its message
// boxes.
//
// Not thread-safe: the user-interface thread only.

#include <cstdint>

#include "platform/WindowHandle.h"

class QObject;

class SendEngineHost {
public:
    virtual ~SendEngineHost() = default;

    virtual void LeaveSendingState() = 0;
    // Closes the window from the event loop (as a posted WM_CLOSE would).
    virtual void CloseWindow() = 0;
    // Sends once more over the rows left (the window's Send).
    virtual void SendAgain() = 0;
    virtual bool IsReserved() const = 0;
    // The reserved sending time in seconds since 1970.
    virtual std::int64_t GetReservedTime() const = 0;
    // Where UM_TRANSFER_EVENT and UM_RELAY_WELCOME of the transfers go.
    virtual platform::WindowHandle TransferEventWindow() const = 0;
    virtual void RedrawNow() = 0;
    // The window the engine's message boxes belong to, or none.
    virtual QObject* PromptOwner() const = 0;
};
