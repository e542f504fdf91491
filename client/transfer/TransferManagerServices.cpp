#include "client/transfer/TransferManagerServices.h"

#include <memory>

#include "client/transfer/CRcvChkMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"

bool TransferManagerServices::init(platform::WindowHandle owner) {
    return CUpDownManager::Instance().init(owner);
}

// A notice of the server means the relay kept an item while the user was
// online.
void TransferManagerServices::startReceiveReserved(platform::WindowHandle owner, bool reserved,
                                                   bool serverNotice) {
    CUpDownManager::Instance().StartReceiveReserved(owner, reserved, serverNotice);
}

// The receipt key is the id of the user the receipt is addressed to.
std::uint32_t TransferManagerServices::startReadReceiptTransfer(const QString& receiptKey,
                                                                const QString& packetText,
                                                                const QString& relayHost,
                                                                int relayPort) {
    auto receipt = std::make_unique<CRcvChkMDAsyncSocket>();
    receipt->SetTransferInfo(receiptKey, packetText);
    std::unique_ptr<CMDAsyncSocket> socket = std::move(receipt);
    return CUpDownManager::Instance().AddP2PClient(socket, relayHost, relayPort);
}
