#include "core/CClientSocketThread.h"

#include <new>
#include <sys/socket.h>

#include "core/CClientSocket.h"
#include "core/CServerInfo_.h"
#include "core/ClientServices.h"
#include "core/ServerLinkConstants.h"
#include "core/ServerPacket.h"
#include "platform/LocalEventWait.h"
#include "platform/ThreadEvent.h"

CClientSocketThread::CClientSocketThread() : thread_(*this, QStringLiteral("server socket")) {}

CClientSocketThread::~CClientSocketThread() {
    thread_.stop();
}

bool CClientSocketThread::Start() {
    return thread_.start();
}

bool CClientSocketThread::PostThreadMessage(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
    return thread_.post(message, wParam, lParam);
}

bool CClientSocketThread::PostQuit() {
    return thread_.post(platform::WM_QUIT);
}

bool CClientSocketThread::WaitForEnd(int timeoutMs) {
    return thread_.waitForEnd(std::chrono::milliseconds(timeoutMs));
}

bool CClientSocketThread::IsRunning() const {
    return thread_.isRunning();
}

bool CClientSocketThread::WaitUntilReady() {
    platform::LocalEventWait wait;
    for (int poll = 0; poll < kReadyPollCount; ++poll) {
        if (ready_.load() != kNotReady)
            return true;
        wait.wait([] { return false; }, QDeadlineTimer(kReadyPollIntervalMs));
    }
    return ready_.load() != kNotReady;
}

bool CClientSocketThread::IsSocketThread() const {
    return threadId_.load() == std::this_thread::get_id();
}

bool CClientSocketThread::HasSocket() {
    std::lock_guard guard(threadLock_);
    return socket_ != nullptr;
}

bool CClientSocketThread::IsConnected() {
    std::lock_guard guard(threadLock_);
    return socket_ && socket_->IsConnected();
}

std::uint32_t CClientSocketThread::GetPendingSendTime() {
    std::lock_guard guard(threadLock_);
    return socket_ && socket_->IsConnected() ? socket_->GetPendingSendTime() : 0;
}

std::uint32_t CClientSocketThread::GetLastIOTime() {
    std::lock_guard guard(threadLock_);
    return socket_ && socket_->IsConnected() ? socket_->GetLastIOTime() : 0;
}

bool CClientSocketThread::Send(const QByteArray& bytes) {
    std::lock_guard guard(threadLock_);
    if (!socket_ || !socket_->IsConnected())
        return false;
    const int length = static_cast<int>(bytes.size());
    return socket_->Send(bytes.constData(), length) == length;
}

bool CClientSocketThread::GetLocalAddress(QString& address, unsigned& port) {
    std::lock_guard guard(threadLock_);
    return socket_ && socket_->IsConnected() && socket_->GetSockName(address, port);
}

void CClientSocketThread::KeepUntilEnd(std::shared_ptr<platform::ThreadEvent> event) {
    std::lock_guard guard(lateEventsLock_);
    lateEvents_.push_back(std::move(event));
}

void CClientSocketThread::onThreadStart() {
    threadId_ = std::this_thread::get_id();
    CreateClientSocket(kMessengerServerSocketKind);
}

void CClientSocketThread::onThreadMessage(const platform::ThreadMessage& message) {
    auto* done = platform::ThreadEvent::fromParam(message.lParam);
    if (message.message == UMT_CONNECT_SERVER)
        OnConnectServer(done);
    else if (message.message == UMT_DISCONNECT_SERVER)
        OnDisconnectServer(done);
}

void CClientSocketThread::onThreadStop() {
    std::lock_guard guard(threadLock_);
    socket_.reset();
    ready_ = kNotReady;
    threadId_ = std::thread::id();
}

void CClientSocketThread::CreateClientSocket(int socketKind) {
    std::lock_guard guard(threadLock_);
    notifyWindow_ = ClientServices::mainWindow().mainFrame();
    try {
        socket_ = std::make_unique<CClientSocket>(socketKind, notifyWindow_);
        ready_ = kSocketCreated;
    } catch (const std::bad_alloc&) {
        ready_ = kCreationFailed;
    }
}

void CClientSocketThread::OnConnectServer(platform::ThreadEvent* done) {
    {
        std::lock_guard guard(threadLock_);
        if (socket_) {
            CClientSocket& socket = *socket_;
            socket.SetConnected(false);
            if (socket.Create(0, SOCK_STREAM, CSocketEx::FD_ALL_EVENTS, nullptr)) {
                socket.SetDeadline(kConnectTimeoutMs);
                socket.SetIoTimeouts(kSocketIoTimeoutMs);
                socket.ResetStream();
                if (socket.Connect(CServerInfo_::GetServerAddress(),
                                   CServerInfo_::GetServerPort())) {
                    socket.SetConnected(true);
                } else {
                    socket.ShutDown(SHUT_WR);
                    socket.Close();
                }
                // The bound is for the connect alone.
                socket.ClearDeadline();
            }
        }
    }
    if (done)
        done->set();
}

void CClientSocketThread::OnDisconnectServer(platform::ThreadEvent* done) {
    {
        std::lock_guard guard(threadLock_);
        if (socket_) {
            if (socket_->IsValid())
                socket_->SetLingerOff();
            socket_->ShutDown(SHUT_WR);
            socket_->Close();
            socket_->SetConnected(false);
        }
    }
    if (done)
        done->set();
}
