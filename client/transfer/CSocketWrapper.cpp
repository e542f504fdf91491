#include "client/transfer/CSocketWrapper.h"

#include <exception>

#include "core/CLogFile.h"
#include "core/CServerInfo_.h"
#include "platform/Clock.h"

namespace {

std::optional<std::uint32_t> StampIf(bool running) {
    if (!running)
        return std::nullopt;
    return platform::clock().tickCount();
}

}  // namespace

template <typename T, int n>
void CSocketWrapper<T, n>::SetConnectState(int state) {
    m_nConnectState = state;
    m_dwConnectTick = StampIf(state == transfer::kConnecting);
    m_dwConnectedTick = StampIf(state == transfer::kConnectedState);
}

template <typename T, int n>
bool CSocketWrapper<T, n>::Connect(const QString& host, int port) {
    if (!m_pSocket)
        return false;
    try {
        bool started = m_pSocket->Create(0, CAsyncSocketEx::FD_ALL_EVENTS);
        if (started) {
            SetConnectState(transfer::kConnecting);
            m_nCloseState = transfer::kOpen;
            started = m_pSocket->Connect(host, port) ||
                      m_pSocket->GetLastError() == CAsyncSocketEx::WSAEWOULDBLOCK;
        }
        if (!started) {
            SetConnectState(transfer::kIdle);
            m_nCloseState = transfer::kEndedBadly;
        }
        return started;
    } catch (const std::exception&) {
        CLogFile::Instance().Write("[ ERROR ] CSocketWrapper::Connect() function failed.");
        return false;
    }
}

template <typename T, int n>
void CSocketWrapper<T, n>::Disconnect(ListLock& lock) {
    T* socket = m_pSocket;
    if (!socket)
        return;
    try {
        socket->AsyncSelect(CAsyncSocketEx::FD_CLOSE);
        lock.unlock();
        socket->Finish(false, -1);
        lock.lock();
        SetConnectState(transfer::kIdle);
        m_nCloseState = transfer::kEndedBadly;
    } catch (const std::exception&) {
        if (!lock.owns_lock())
            lock.lock();
        CLogFile::Instance().Write("[ ERROR ] CSocketWrapper::Disconnect() function failed.");
    }
}

template <typename T, int n>
std::uint32_t CSocketWrapperEx<T, n>::NewId() {
    std::lock_guard guard(s_idLock);
    if (s_nextId == 0xFFFFFFFFu)
        s_nextId = transfer::kFirstTransferId;
    return s_nextId++;
}

template <typename T, int n>
void CSocketWrapperEx<T, n>::SetNextId(std::uint32_t next) {
    std::lock_guard guard(s_idLock);
    s_nextId = next;
}

void CClientSocketWrapperEx::CompulsionDisconnect() {
    if (!m_pSocket)
        return;
    try {
        if (m_pSocket->IsValid())
            m_pSocket->AsyncSelect(CAsyncSocketEx::FD_CLOSE);
        m_pSocket->ShutDown(1);
        m_pSocket->Close();
        SetConnectState(transfer::kIdle);
        m_nCloseState = transfer::kEndedBadly;
    } catch (const std::exception&) {
        CLogFile::Instance().Write(
            "[ ERROR ] CClientSocketWrapperEx::CompulsionDisconnect() function failed.");
    }
}

bool CClientSocketWrapperEx::ConnectToHost() {
    if (m_strHost.isEmpty())
        return false;
    return Connect(m_strHost, m_nPort);
}

bool CClientSocketWrapperEx::SwitchToRelay() {
    if (!m_pSocket || m_nConnectState != transfer::kIdle || m_nCloseState != transfer::kEndedBadly)
        return false;
    m_pSocket->ClearReceiveBuffer();
    m_pSocket->SetRelayMode(true, true);
    m_nPort = CServerInfo_::GetRelayPort();
    m_strHost = CServerInfo_::GetRelayAddress();
    return true;
}

template class CSocketWrapper<CMDAsyncSocket, 1>;
template class CSocketWrapper<CServiceASyncSocket, 0>;
template class CSocketWrapperEx<CMDAsyncSocket, 1>;
template class CSocketWrapperEx<CServiceASyncSocket, 0>;
