#pragma once
// The transfer manager's record of one connection: its socket, its transfer
// id, where its connect stands and how it ended, and when its connect
// (or its wait for the receiver's answer) began.
//
//   CSocketWrapper<CServiceASyncSocket, 0>   incoming side; the socket owns itself
//   CSocketWrapper<CMDAsyncSocket, 1>        outgoing side; the wrapper owns the socket
//   CSocketWrapperEx<T, n>                   takes a new id of its side at construction
//   CClientSocketWrapperEx                   outgoing: where the next connect goes
//   CServiceSocketWrapperEx                  incoming
//
// Threads: the fields are guarded by the lock of the manager's list that
// holds the wrapper; every member is called with that lock held, and the
// calls that touch the socket run on the transfer socket thread only.
// Disconnect releases the lock while the socket finishes (see there). The
// id counter of each side has a lock of its own, a leaf.

#include <cstdint>
#include <mutex>
#include <optional>

#include <QString>

#include "client/transfer/CMDAsyncSocket.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/TransferConstants.h"

template <typename T, int n>
class CSocketWrapper {
public:
    using ListLock = std::unique_lock<std::recursive_mutex>;

    explicit CSocketWrapper(T* socket) : m_pSocket(socket) {}
    // A wrapper that owns its socket deletes it. The manager detaches every
    // socket before a wrapper goes (sockets die on the socket thread), so
    // this is the last resort of a socket that was never handed over.
    virtual ~CSocketWrapper() {
        if (m_bOwnSocket)
            delete m_pSocket;
    }
    CSocketWrapper(const CSocketWrapper&) = delete;
    CSocketWrapper& operator=(const CSocketWrapper&) = delete;

    // State 1 starts the connect stamp, state 2 the connected stamp; any
    // other state stops both.
    void SetConnectState(int state);
    void ClearTicks() {
        m_dwConnectTick.reset();
        m_dwConnectedTick.reset();
    }

    // Socket thread. Creates the socket (any local port, every event) and
    // starts a connect that does not block; false when there is no socket
    // or the connect failed at once (state 0, close state 2).
    bool Connect(const QString& host, int port);
    // Socket thread, `lock` holding the list lock once: ends the transfer as
    // cancelled. The socket's Finish reports to windows and may take locks
    // that come before the list locks, so the lock is released around it;
    // the caller keeps the wrapper alive (it is shared) and the socket lives
    // on, since only this thread destroys sockets (a service socket that
    // destroys itself in Finish is not touched again).
    void Disconnect(ListLock& lock);

    T* m_pSocket;
    std::uint32_t m_nId = 0;
    int m_nConnectState = transfer::kIdle;
    int m_nCloseState = transfer::kOpen;
    // The tick counts when the connect and the wait for the answer began,
    // while they run. Every tick count is a valid start, 0 included (the
    // count wraps to it), so "not running" is no value of its own.
    std::optional<std::uint32_t> m_dwConnectTick;
    std::optional<std::uint32_t> m_dwConnectedTick;
    std::uint8_t m_bDelete = 0;
    const std::uint8_t m_bOwnSocket = n;
};

template <typename T, int n>
class CSocketWrapperEx : public CSocketWrapper<T, n> {
public:
    explicit CSocketWrapperEx(T* socket) : CSocketWrapper<T, n>(socket) { this->m_nId = NewId(); }

    // The next id of this side: 0x10000000 up to 0xFFFFFFFE, then again.
    static std::uint32_t NewId();
    // Where the count of this side goes on (tests start it near the wrap).
    static void SetNextId(std::uint32_t next);

private:
    static inline std::mutex s_idLock;
    static inline std::uint32_t s_nextId = transfer::kFirstTransferId;
};

class CClientSocketWrapperEx : public CSocketWrapperEx<CMDAsyncSocket, 1> {
public:
    CClientSocketWrapperEx(CMDAsyncSocket* socket, QString host, int port)
        : CSocketWrapperEx(socket), m_strHost(std::move(host)), m_nPort(port) {}

    // Socket thread: closes the socket without finishing the transfer.
    void CompulsionDisconnect();
    // Socket thread: connects to m_strHost:m_nPort; false without a host.
    bool ConnectToHost();
    // Points the next connect at the relay server; only after a failed
    // attempt (state 0, close state 2) of a socket that exists.
    bool SwitchToRelay();

    QString m_strHost;
    int m_nPort;
};

class CServiceSocketWrapperEx : public CSocketWrapperEx<CServiceASyncSocket, 0> {
public:
    using CSocketWrapperEx::CSocketWrapperEx;
};

extern template class CSocketWrapper<CMDAsyncSocket, 1>;
extern template class CSocketWrapper<CServiceASyncSocket, 0>;
extern template class CSocketWrapperEx<CMDAsyncSocket, 1>;
extern template class CSocketWrapperEx<CServiceASyncSocket, 0>;
