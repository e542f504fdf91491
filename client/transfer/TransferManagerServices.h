#pragma once
// The transfer services that the client installs for the messenger core:
// the server session starts the transfer manager at login and asks it for
// the items the relay keeps, through these.
//
// Threads: called on the server session's thread; CUpDownManager says what
// runs where from there.

#include "core/ClientServices.h"

class TransferManagerServices final : public TransferServices {
public:
    bool init(platform::WindowHandle owner) override;
    void startReceiveReserved(platform::WindowHandle owner, bool reserved,
                              bool serverNotice) override;
    // A CRcvChkMDAsyncSocket for the receipt, registered with the manager;
    // its id, or 0 when the manager took none (the socket is dropped then,
    // before it ever had a descriptor).
    std::uint32_t startReadReceiptTransfer(const QString& receiptKey, const QString& packetText,
                                           const QString& relayHost, int relayPort) override;
};
