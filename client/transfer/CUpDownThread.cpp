#include "client/transfer/CUpDownThread.h"

#include <utility>

#include "client/transfer/CP2PListener.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/CTFOWFileMDAsyncSocket.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "core/CLogFile.h"
#include "core/CServerInfo_.h"
#include "platform/MessageDispatcher.h"
#include "platform/ThreadEvent.h"
#include "platform/WindowMessages.h"

using namespace transfer;

CUpDownThread::CUpDownThread(CUpDownManager& manager, platform::WindowHandle owner)
    : m_manager(manager), m_hOwnerWnd(owner), m_thread(*this, QStringLiteral("CUpDownThread")) {}

CUpDownThread::~CUpDownThread() {
    m_thread.stop();
}

bool CUpDownThread::Start() {
    const bool started = m_thread.start();
    if (!started) {
        std::lock_guard guard(m_graveLock);
        m_bGravesClosed = true;
    }
    return started;
}

bool CUpDownThread::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return m_thread.post(message, wParam, lParam);
}

void CUpDownThread::PostQuit() {
    m_thread.post(platform::WM_QUIT);
}

bool CUpDownThread::WaitForEnd(std::chrono::milliseconds timeout) {
    return m_thread.waitForEnd(timeout);
}

bool CUpDownThread::IsCurrentThread() const {
    return m_workerThread.load() == std::this_thread::get_id();
}

void CUpDownThread::DestroySocketLater(CAsyncSocketEx* socket) {
    if (!socket)
        return;
    {
        std::lock_guard guard(m_graveLock);
        if (!m_bGravesClosed) {
            m_graves.push_back(socket);
            // A post that fails leaves the socket here; onThreadStop takes it.
            m_thread.post(UMT_DESTROY_DETACHED_SOCKET, 0, reinterpret_cast<std::intptr_t>(socket));
            return;
        }
    }
    delete socket;
}

void CUpDownThread::DestroyDetachedSocket(CAsyncSocketEx* socket) {
    {
        std::lock_guard guard(m_graveLock);
        if (std::erase(m_graves, socket) == 0)
            return;
    }
    // A thread message never runs inside a socket notification, so the
    // socket is not in one of its own calls here.
    delete socket;
}

void CUpDownThread::onThreadStart() {
    m_workerThread = std::this_thread::get_id();
}

void CUpDownThread::onThreadStop() {
    if (m_P2PListener)
        m_P2PListener->Close();
    m_P2PListener.reset();
    m_nListenerPort = 0;
    std::vector<CAsyncSocketEx*> left;
    {
        std::lock_guard guard(m_graveLock);
        left = std::exchange(m_graves, {});
        m_bGravesClosed = true;
    }
    for (CAsyncSocketEx* socket : left)
        delete socket;
}

void CUpDownThread::StartListener(std::intptr_t eventParam) {
    auto listener = std::make_unique<CP2PListener>();
    const int port = CServerInfo_::GetP2PPort();
    if (!listener->Create(static_cast<unsigned>(port), CAsyncSocketEx::FD_ALL_EVENTS)) {
        CLogFile::Instance().Write("[ ERROR ] P2P Listen socket create failed. ErrorCode : %d",
                                   listener->GetLastError());
    } else {
        listener->SetOwnerWnd(m_hOwnerWnd);
        if (!listener->Listen(5)) {
            CLogFile::Instance().Write("[ ERROR ] P2P Listen socket listen failed. ErrorCode : %d",
                                       listener->GetLastError());
        } else {
            QString address;
            unsigned bound = 0;
            if (listener->GetSockName(address, bound))
                m_nListenerPort = static_cast<quint16>(bound);
            m_P2PListener = std::move(listener);
        }
    }
    if (platform::ThreadEvent* done = platform::ThreadEvent::fromParam(eventParam))
        done->set();
}

namespace {

// The end of a connect that could not start: the owner hears 1002 when it
// went to the relay, 1003 when it was direct (the sweep then tries the relay).
void ReportConnectFailure(CUpDownManager& manager, std::uint32_t id) {
    const platform::WindowHandle owner = manager.GetP2PClientOwnerWnd(id);
    const std::intptr_t ownerData = manager.GetP2PClientOwnerData(id);
    const bool relay = manager.IsP2PClientRelay(id);
    manager.SetP2PClientCloseState(id, kEndedBadly);
    manager.SetP2PClientConnectState(id, relay ? kIdle : kDirectFailed);
    platform::postMessage(owner, UM_TRANSFER_EVENT,
                          relay ? event::kRelayConnectFailed : event::kDirectConnectFailed,
                          ownerData);
}

void ConnectClient(CUpDownManager& manager, std::uint32_t id) {
    if (!manager.ConnectP2PClient(id))
        ReportConnectFailure(manager, id);
}

void ReconnectClientByRelay(CUpDownManager& manager, std::uint32_t id) {
    if (manager.ReconnectP2PClientByRelay(id)) {
        ConnectClient(manager, id);
        return;
    }
    const platform::WindowHandle owner = manager.GetP2PClientOwnerWnd(id);
    const std::intptr_t ownerData = manager.GetP2PClientOwnerData(id);
    manager.SetP2PClientCloseState(id, kEndedBadly);
    manager.SetP2PClientConnectState(id, kIdle);
    platform::postMessage(owner, UM_TRANSFER_EVENT, event::kRelayConnectFailed, ownerData);
}

}  // namespace

void CUpDownThread::onThreadMessage(const platform::ThreadMessage& message) {
    const auto id = static_cast<std::uint32_t>(message.lParam);
    switch (message.message) {
        case UMT_START_P2P_LISTENER:
            StartListener(message.lParam);
            break;
        case UMT_DISCONNECT_P2P_SERVICE:
            m_manager.DisconnectP2PService(id);
            break;
        case UMT_START_P2P_SERVICE:
            if (!m_manager.StartP2PService(id)) {
                m_manager.SetP2PServiceState(id, kIdle);
                m_manager.SetP2PServiceCloseState(id, kEndedBadly);
                m_manager.DeleteP2PServiceSocket(id);
            }
            break;
        case UMT_CONNECT_P2P_CLIENT:
            ConnectClient(m_manager, id);
            break;
        case UMT_RECONNECT_P2P_CLIENT:
            ReconnectClientByRelay(m_manager, id);
            break;
        case UMT_DISCONNECT_P2P_CLIENT:
            m_manager.DisconnectP2PClient(id);
            break;
        case UMT_DELETE_P2P_CLIENT:
            m_manager.DeleteP2PClient(id);
            break;
        case UMT_DISCONNECT_AND_DELETE_P2P_CLIENT:
            m_manager.DisconnectP2PClient(id);
            m_manager.DeleteP2PClient(id);
            break;
        case UMT_DESTROY_DETACHED_SOCKET:
            DestroyDetachedSocket(reinterpret_cast<CAsyncSocketEx*>(message.lParam));
            break;
        case UMT_TFOW_SEND_STEP:
            if (auto* socket =
                    dynamic_cast<CTFOWFileMDAsyncSocket*>(m_manager.FindP2PClientSocket(id)))
                socket->RunSendStep();
            break;
        case UMT_ANSWER_ALLOW:
            if (CServiceASyncSocket* socket = m_manager.FindP2PServiceSocket(id))
                socket->AnswerAllow(message.wParam != 0);
            break;
        default:
            break;
    }
}
