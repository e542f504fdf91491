#include "core/CClientSocket.h"

#include <sys/socket.h>

#include "core/CClientSocketIOAgent.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "core/ServerLinkConstants.h"
#include "platform/MessageDispatcher.h"

CClientSocket::CClientSocket(int socketKind, platform::WindowHandle notifyWindow)
    : socketKind_(socketKind), notifyWindow_(notifyWindow), framer_(socketKind) {}

int CClientSocket::Send(const void* data, int length, int flags) {
    std::lock_guard guard(socketLock_);
    return CIOTimeOutSocket::Send(data, length, flags);
}

void CClientSocket::ResetStream() {
    std::lock_guard guard(socketLock_);
    framer_.clear();
}

void CClientSocket::OnReceive(int) {
    std::vector<_tagServerPacket> packets;
    bool framed = true;
    {
        std::lock_guard guard(socketLock_);
        char buffer[kReceiveChunkBytes];
        const int got = std::max(0, Receive(buffer, kReceiveChunkBytes));
        if (!IsConnected()) {
            ShutDown(SHUT_WR);
            Close();
            return;
        }
        framed = ParsePackets(QByteArrayView(buffer, got), packets);
    }
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    for (const _tagServerPacket& packet : packets)
        agent.OnPacket(packet);
    if (!framed)
        DropOverlongStream();
}

bool CClientSocket::ParsePackets(QByteArrayView bytes, std::vector<_tagServerPacket>& packets) {
    std::lock_guard guard(socketLock_);
    return framer_.feed(bytes, packets) == ServerPacketFramer::FeedResult::Ok;
}

// A peer that sends no form feed within the bound is not speaking the
// protocol: the link goes down as if the connection had been aborted here.
void CClientSocket::DropOverlongStream() {
    CLogFile::Instance().Write(
        "[ ERROR ] CClientSocket::OnReceive() - Packet longer than %lld bytes, connection closed.",
        static_cast<long long>(ServerPacketFramer::kMaxPacketBytes));
    {
        std::lock_guard guard(socketLock_);
        SetConnected(false);
        ShutDown(SHUT_WR);
        Close();
    }
    OnClose(WSAECONNABORTED);
}

void CClientSocket::OnClose(int errorCode) {
    if (socketKind_ != kMessengerServerSocketKind)
        return;
    const bool loggedIn =
        CQuarrowMessengerApp::Instance().GetLoginState() == CQuarrowMessengerApp::kLoggedIn;
    if (errorCode == WSAECONNABORTED || loggedIn)
        platform::postMessage(notifyWindow_, UM_LOGIN_STATE_CHANGED, 0, 0);
    else
        platform::postMessage(notifyWindow_, platform::WM_COMMAND, ID_LOGOUT, 0);
}
