#pragma once
// What the in-chat registry asks of the transfer manager when it ends a
// file whose connection is still open; CUpDownManager in the program, a
// recorder in tests.
//
// Threads: called by the registry on its caller's thread with the
// registry's lock held (lock order: registry, then the manager's lists).

#include <cstdint>

class ITFOWConnections {
public:
    virtual ~ITFOWConnections() = default;

    virtual bool IsCleaningUp() const = 0;
    // 0 while the outgoing connection is open; 2 for an unknown id.
    virtual int GetP2PClientCloseState(std::uint32_t clientId) = 0;
    virtual void SetP2PClientConnectState(std::uint32_t clientId, int state) = 0;
    virtual bool PostP2PSocketThreadMessage(std::uint32_t message, std::intptr_t lParam) = 0;

    // The transfer manager's.
    static ITFOWConnections& Manager();
};
