#pragma once
// The registry of every transfer connection of the client: outgoing
// (client) connections that send notes, files, receipts, pictures,
// attachments and in-chat files, and incoming (service) connections that
// receive notes, files and in-chat files. Windows know a connection by its
// transfer id; each side counts its own ids from 0x10000000, so a lookup is
// always made in one side's list.
//
// Threads and ownership:
// - Every transfer socket lives on the transfer socket thread (a
//   platform::MessageThread) and is called and deleted only there. Other
//   threads steer a connection by id with PostP2PSocketThreadMessage.
// - A client wrapper owns its socket. The worker (_Run) removes flagged
//   wrappers; it detaches the socket under the list lock and hands it to the
//   socket thread for deletion (UMT_DESTROY_DETACHED_SOCKET), so no socket is
//   deleted while the socket thread may be inside it.
// - A service socket owns itself and is destroyed on the socket thread when
//   it finishes; its destructor detaches it from its wrapper.
// - Find*Socket answer only on the socket thread (null on any other); what
//   they return stays valid until the calling handler returns.
// Locks: the service list lock and the client list lock (each recursive)
// are never held together; the id counters have their own locks. Messages
// to windows are posted, never sent, while a list lock is held.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <QString>

#include "client/transfer/TransferConstants.h"
#include "platform/MessageThread.h"
#include "platform/WindowHandle.h"

class CMDAsyncSocket;
class CServiceASyncSocket;
class CReceiveReservedThread;

class CUpDownManager {
public:
    static CUpDownManager& Instance();

    // At login: cleanup, then the worker, the socket thread with its
    // listener on the P2P port, and the stored-items fetch.
    bool init(platform::WindowHandle owner);
    // At logout: ends every connection and the threads, each wait bounded.
    void cleanup();

    // Registers an outgoing connection and asks the socket thread to connect
    // it to host:port. On success the manager takes the socket (`socket` is
    // left empty) and returns its id; on 0 the caller still owns it.
    std::uint32_t AddP2PClient(std::unique_ptr<CMDAsyncSocket>& socket, const QString& host,
                               int port);
    // A service socket that connects to the relay for the relay number that
    // the messenger server announced; its id, or 0.
    std::uint32_t AddP2PService(platform::WindowHandle owner, std::uint32_t relayNumber);
    // Socket thread: wraps an incoming-side socket; its id, or 0 while
    // cleaning (the caller then deletes the socket).
    std::uint32_t AddP2PServiceSocket(CServiceASyncSocket* socket, int connectState);

    void StartReceiveReserved(platform::WindowHandle owner, bool reserved, bool relayStored);
    void OnReceiveReservedThreadExit();
    bool IsCleaningUp() const { return m_bCleaning.load(); }

    // Posts to the socket thread, retrying for 1500 ms; false when there is
    // no socket thread or the post never went through.
    bool PostP2PSocketThreadMessage(std::uint32_t message, std::intptr_t lParam,
                                    std::uintptr_t wParam = 0);
    platform::ThreadId SocketThreadId() const;
    bool IsSocketThread() const;
    // The port the P2P listener is bound to (CServerInfo_::GetP2PPort, or
    // the one the system chose when that is 0); 0 while none listens.
    quint16 ListenerPort() const;

    // Client side, by id; unknown ids do nothing or give the default.
    void SetP2PClientConnectState(std::uint32_t id, int state);
    void SetP2PClientCloseState(std::uint32_t id, int state);
    int GetP2PClientState(std::uint32_t id);                        // 0 when unknown
    int GetP2PClientCloseState(std::uint32_t id);                   // 2 when unknown
    platform::WindowHandle GetP2PClientOwnerWnd(std::uint32_t id);  // null when unknown
    std::intptr_t GetP2PClientOwnerData(std::uint32_t id);          // -1 unknown, 0 no socket
    bool IsP2PClientRelay(std::uint32_t id);                        // false when unknown
    void DeleteP2PClient(std::uint32_t id);
    bool ConnectP2PClient(std::uint32_t id);
    void DisconnectP2PClient(std::uint32_t id);
    bool ReconnectP2PClientByRelay(std::uint32_t id);
    CMDAsyncSocket* FindP2PClientSocket(std::uint32_t id);  // socket thread only

    // Service side, by id.
    void SetP2PServiceState(std::uint32_t id, int state);
    void SetP2PServiceCloseState(std::uint32_t id, int state);
    bool StartP2PService(std::uint32_t id);
    void DisconnectP2PService(std::uint32_t id);
    void DeleteP2PServiceSocket(std::uint32_t id);
    void OnP2PServiceSocketDestroyed(std::uint32_t id);
    CServiceASyncSocket* FindP2PServiceSocket(std::uint32_t id);  // socket thread only

    // The user's consent answer for a service connection, from any thread:
    // runs the socket's AnswerAllow on the socket thread. false when it
    // could not be posted.
    bool AnswerAllow(std::uint32_t serviceId, bool accept);

    ~CUpDownManager();
    CUpDownManager(const CUpDownManager&) = delete;
    CUpDownManager& operator=(const CUpDownManager&) = delete;

    struct Impl;
    struct Worker;

private:
    CUpDownManager();

    std::atomic<bool> m_bCleaning{false};
    std::unique_ptr<Impl> impl_;
};
