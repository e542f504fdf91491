#include "client/transfer/CP2PListener.h"

#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"

void CP2PListener::OnAccept(int error) {
    if (error != 0)
        return;
    // The accepted socket lives on this thread, the transfer socket thread,
    // like the listener, and deletes itself there when it finishes.
    auto* socket = new CServiceASyncSocket();
    socket->SetConnectInfo(m_hOwnerWnd, false, 0);
    if (!Accept(*socket)) {
        delete socket;
        return;
    }
    CUpDownManager& manager = CUpDownManager::Instance();
    const std::uint32_t id = manager.AddP2PServiceSocket(socket, transfer::kConnectedState);
    if (id != 0 && socket->AsyncSelect(CAsyncSocketEx::FD_READ | CAsyncSocketEx::FD_CLOSE))
        return;
    if (id != 0) {
        manager.SetP2PServiceState(id, transfer::kIdle);
        manager.SetP2PServiceCloseState(id, transfer::kEndedBadly);
    }
    // Not inside one of its own notifications; its destructor unlinks it.
    delete socket;
}
