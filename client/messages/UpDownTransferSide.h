#pragma once
// The real transfer side of a send engine: each request becomes a transfer
// socket registered with CUpDownManager, which owns it from then on and
// reports its events to the request's window. The kind of socket is the
// flow's: notes go through CMessageMDAsyncSocket (ForNotes), file items
// through CFileMDAsyncSocket (ForFiles).
//
// Threads: as CUpDownManager (any thread may call it).

#include <functional>
#include <memory>

#include "client/messages/SendTransferSide.h"

class CMDAsyncSocket;

class UpDownTransferSide final : public SendTransferSide {
public:
    // Makes the socket for a request with its transfer information set, or
    // none when the socket refuses it.
    using SocketMaker = std::function<std::unique_ptr<CMDAsyncSocket>(const SendTransferRequest&)>;

    explicit UpDownTransferSide(SocketMaker maker);
    static SocketMaker NoteSockets();
    static SocketMaker FileSockets();

    std::uint32_t AddTransfer(const SendTransferRequest& request) override;
    int GetCloseState(std::uint32_t id) override;
    void SetConnectState(std::uint32_t id, int state) override;
    bool Disconnect(std::uint32_t id) override;
    void Delete(std::uint32_t id) override;
    bool IsCleaningUp() const override;

private:
    SocketMaker m_maker;
};
