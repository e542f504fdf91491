#pragma once
// The thread that owns the one messenger-server socket: it creates the
// socket when it starts, connects and disconnects it on request (thread
// messages UMT_CONNECT_SERVER and UMT_DISCONNECT_SERVER, whose lParam is a
// platform::ThreadEvent set at the end of the handler, whatever happened),
// and runs every notification of the socket, so the framing and the first
// stage of packet handling run here. Posting WM_QUIT ends it; the socket is
// deleted as it ends.
//
// Threads: the socket thread runs the handlers; Start, PostThreadMessage,
// PostQuit, WaitForEnd and WaitUntilReady on one controlling thread (the
// user-interface thread); the queries and Send from any thread.
// Locks: the thread lock (re-entrant) guards the socket pointer and the
// window to notify, and is held through a connect, a disconnect and a send.
// Order: the thread lock, then the socket lock, then the socket's I/O lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/MessageThread.h"
#include "platform/WindowHandle.h"

class CClientSocket;

namespace platform {
class ThreadEvent;
}

class CClientSocketThread : private platform::ThreadMessageHandler {
public:
    // Ready states.
    static constexpr int kNotReady = 0;
    static constexpr int kSocketCreated = 1;
    static constexpr int kCreationFailed = -1;

    CClientSocketThread();
    // Ends the thread if it still runs (waiting as long as it takes).
    ~CClientSocketThread() override;
    CClientSocketThread(const CClientSocketThread&) = delete;
    CClientSocketThread& operator=(const CClientSocketThread&) = delete;

    // false when the thread cannot be started.
    bool Start();
    bool PostThreadMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // WM_QUIT: the messages posted before it are handled, then the thread ends.
    bool PostQuit();
    bool WaitForEnd(int timeoutMs);
    bool IsRunning() const;
    // Polls the ready state every 10 ms, at most 200 times; true once it is
    // not kNotReady.
    bool WaitUntilReady();
    int ReadyState() const { return ready_.load(); }
    bool IsSocketThread() const;

    bool HasSocket();
    bool IsConnected();
    // 0 unless connected.
    std::uint32_t GetPendingSendTime();
    std::uint32_t GetLastIOTime();
    // Sends every byte when connected; false when not connected or not every
    // byte went out.
    bool Send(const QByteArray& bytes);
    bool GetLocalAddress(QString& address, unsigned& port);

    // Keeps the event of a request whose requester stopped waiting, until the
    // thread has ended and no handler can set it any more.
    void KeepUntilEnd(std::shared_ptr<platform::ThreadEvent> event);

private:
    void onThreadStart() override;
    void onThreadMessage(const platform::ThreadMessage& message) override;
    void onThreadStop() override;

    void CreateClientSocket(int socketKind);
    void OnConnectServer(platform::ThreadEvent* done);
    void OnDisconnectServer(platform::ThreadEvent* done);

    std::recursive_mutex threadLock_;
    platform::WindowHandle notifyWindow_;    // guarded by threadLock_
    std::unique_ptr<CClientSocket> socket_;  // guarded by threadLock_
    std::mutex lateEventsLock_;              // a leaf; guards lateEvents_
    std::vector<std::shared_ptr<platform::ThreadEvent>> lateEvents_;
    std::atomic<int> ready_{kNotReady};
    std::atomic<std::thread::id> threadId_{};
    platform::MessageThread thread_;  // last: ends before what it uses is destroyed
};
