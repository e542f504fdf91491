#pragma once
// The listen socket on the P2P port: every peer connection it accepts is
// served by a new CServiceASyncSocket, registered with the transfer manager.
// Threads: lives on the transfer socket thread.

#include "client/transfer/CAsyncSocketEx.h"
#include "platform/WindowHandle.h"

class CP2PListener : public CAsyncSocketEx {
public:
    // The window (the main view) that the accepted sockets report to.
    void SetOwnerWnd(platform::WindowHandle owner) { m_hOwnerWnd = owner; }

protected:
    void OnAccept(int error) override;

private:
    platform::WindowHandle m_hOwnerWnd;
};
