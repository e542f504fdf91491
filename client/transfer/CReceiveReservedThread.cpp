#include "client/transfer/CReceiveReservedThread.h"

#include <sys/socket.h>

#include "client/transfer/CReceiveReservedSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "core/CServerInfo_.h"
#include "platform/MessageThread.h"
#include "platform/WindowMessages.h"

struct CReceiveReservedThread::Impl final : platform::ThreadMessageHandler {
    Impl(CReceiveReservedThread& owner, platform::WindowHandle ownerWnd, bool reserved,
         bool relayStored)
        : self(owner), hOwnerWnd(ownerWnd), bReserved(reserved), bRelayStored(relayStored) {}

    void onThreadMessage(const platform::ThreadMessage& message) override {
        if (message.message == transfer::UMT_START_RECEIVE_RESERVED)
            StartReceiveReserved();
    }

    // Runs after the loop has ended: the socket goes with the worker.
    void onThreadStop() override {
        pSocket.reset();
        CUpDownManager::Instance().OnReceiveReservedThreadExit();
    }

    // One item per connection: the socket of the item before is done.
    void StartReceiveReserved() {
        pSocket.reset();
        if (CUpDownManager::Instance().IsCleaningUp()) {
            thread.post(platform::WM_QUIT);
            return;
        }
        pSocket = std::make_unique<CReceiveReservedSocket>();
        pSocket->SetParams(&self, hOwnerWnd, bReserved, bRelayStored);
        if (!pSocket->Create(0, SOCK_STREAM, CSocketEx::FD_ALL_EVENTS)) {
            pSocket->SetConnected(false);
            thread.post(platform::WM_QUIT);
            return;
        }
        pSocket->SetDeadline(transfer::kStoredItemConnectMs);
        const bool connected =
            pSocket->Connect(CServerInfo_::GetRelayAddress(), CServerInfo_::GetRelayPort());
        pSocket->ClearDeadline();
        pSocket->SetConnected(connected);
        if (!connected) {
            thread.post(platform::WM_QUIT);
            return;
        }
        pSocket->SetIoTimeouts(CReceiveReservedSocket::kIoTimeoutMs);
        pSocket->SendGetRequest();
    }

    CReceiveReservedThread& self;
    const platform::WindowHandle hOwnerWnd;
    const bool bReserved;
    const bool bRelayStored;
    std::unique_ptr<CReceiveReservedSocket> pSocket;  // worker only
    // Last, so it is joined before the rest goes.
    platform::MessageThread thread{*this, QStringLiteral("CReceiveReservedThread")};
};

CReceiveReservedThread::CReceiveReservedThread(platform::WindowHandle owner, bool reserved,
                                               bool relayStored)
    : impl_(std::make_unique<Impl>(*this, owner, reserved, relayStored)) {}

CReceiveReservedThread::~CReceiveReservedThread() {
    impl_->thread.post(platform::WM_QUIT);
    impl_->thread.stop();
}

bool CReceiveReservedThread::Start() {
    if (!impl_->thread.start())
        return false;
    if (!impl_->thread.post(transfer::UMT_START_RECEIVE_RESERVED)) {
        impl_->thread.stop();
        return false;
    }
    return true;
}

bool CReceiveReservedThread::WaitForEnd(std::chrono::milliseconds timeout) {
    return impl_->thread.waitForEnd(timeout);
}

void CReceiveReservedThread::PostQuit() {
    impl_->thread.post(platform::WM_QUIT);
}

bool CReceiveReservedThread::PostThreadMessage(std::uint32_t message) {
    return impl_->thread.post(message);
}
