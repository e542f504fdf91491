#pragma once
// The socket of the messenger-server link: reads the stream, cuts it into
// packets (ServerPacketFramer) and hands each to the link agent, and tells
// the main window when the connection closes.
//
// Threads: created, connected, read and closed on the socket thread
// (CClientSocketThread), where its notifications run; Send from any thread.
// Locks, outermost first: the socket lock (re-entrant) guards the framer's
// tail and is held for one read and its framing, and around each Send; the
// I/O lock of CIOTimeOutSocket lies inside it. Packets are handed to the
// agent after the socket lock is released, so the receive path never holds
// it while the agent takes its queue lock or a login answer takes the
// socket-thread lock (senders take the socket-thread lock, then this one).

#include <mutex>
#include <vector>

#include "core/CIOTimeOutSocket.h"
#include "core/ServerPacketFramer.h"
#include "platform/WindowHandle.h"

class CClientSocket : public CIOTimeOutSocket {
public:
    CClientSocket(int socketKind, platform::WindowHandle notifyWindow);

    int Send(const void* data, int length, int flags = 0) override;

    // The stream of a new connection starts with an empty tail.
    void ResetStream();

    int SocketKind() const { return socketKind_; }

protected:
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;

private:
    // Frames `bytes` onto the tail; false when the stream cannot be framed
    // any further (a packet grew past the framer's bound).
    bool ParsePackets(QByteArrayView bytes, std::vector<_tagServerPacket>& packets);
    void DropOverlongStream();

    const int socketKind_;
    const platform::WindowHandle notifyWindow_;
    std::recursive_mutex socketLock_;
    ServerPacketFramer framer_;  // guarded by socketLock_
};
