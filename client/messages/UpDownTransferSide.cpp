#include "client/messages/UpDownTransferSide.h"

#include <utility>

#include "client/transfer/CFileMDAsyncSocket.h"
#include "client/transfer/CMessageMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"

UpDownTransferSide::UpDownTransferSide(SocketMaker maker) : m_maker(std::move(maker)) {}

namespace {

// A socket of the kind with the request's transfer information, or none
// when it refuses it.
template <class Socket>
std::unique_ptr<CMDAsyncSocket> MakeSocket(const SendTransferRequest& request) {
    auto socket = std::make_unique<Socket>();
    if (!socket->SetTransferInfo(request.recipientId, request.relay, request.relaySession,
                                 request.reserved, request.reservationText, request.ownerData,
                                 request.payload, request.total, request.paths, request.owner)) {
        return nullptr;
    }
    return socket;
}

}  // namespace

UpDownTransferSide::SocketMaker UpDownTransferSide::NoteSockets() {
    return MakeSocket<CMessageMDAsyncSocket>;
}

UpDownTransferSide::SocketMaker UpDownTransferSide::FileSockets() {
    return MakeSocket<CFileMDAsyncSocket>;
}

std::uint32_t UpDownTransferSide::AddTransfer(const SendTransferRequest& request) {
    std::unique_ptr<CMDAsyncSocket> socket = m_maker(request);
    if (!socket)
        return 0;
    return CUpDownManager::Instance().AddP2PClient(socket, request.host, request.port);
}

int UpDownTransferSide::GetCloseState(std::uint32_t id) {
    return CUpDownManager::Instance().GetP2PClientCloseState(id);
}

void UpDownTransferSide::SetConnectState(std::uint32_t id, int state) {
    CUpDownManager::Instance().SetP2PClientConnectState(id, state);
}

bool UpDownTransferSide::Disconnect(std::uint32_t id) {
    return CUpDownManager::Instance().PostP2PSocketThreadMessage(
        transfer::UMT_DISCONNECT_P2P_CLIENT, static_cast<std::intptr_t>(id));
}

void UpDownTransferSide::Delete(std::uint32_t id) {
    CUpDownManager::Instance().DeleteP2PClient(id);
}

bool UpDownTransferSide::IsCleaningUp() const {
    return CUpDownManager::Instance().IsCleaningUp();
}
