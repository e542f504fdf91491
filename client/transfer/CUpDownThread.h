#pragma once
// The transfer socket thread: a message thread that hosts the P2P listener
// and every transfer socket, and runs the transfer manager's thread
// messages (UMT_* of TransferConstants.h) one at a time.
//
// Threads: built, started, told to quit and destroyed by the transfer
// manager on its caller's thread; the handlers, the listener and the
// sockets run on the worker. DestroySocketLater and the accessors are
// thread-safe.
// Locks: m_graveLock (a leaf) guards m_graves and m_bGravesClosed.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QtGlobal>

#include "platform/MessageThread.h"
#include "platform/ThreadEvent.h"
#include "platform/WindowHandle.h"

class CAsyncSocketEx;
class CP2PListener;
class CUpDownManager;

class CUpDownThread final : public platform::ThreadMessageHandler {
public:
    CUpDownThread(CUpDownManager& manager, platform::WindowHandle owner);
    ~CUpDownThread() override;
    CUpDownThread(const CUpDownThread&) = delete;
    CUpDownThread& operator=(const CUpDownThread&) = delete;

    bool Start();
    bool Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    void PostQuit();
    bool WaitForEnd(std::chrono::milliseconds timeout);
    platform::ThreadId Id() const { return m_thread.id(); }
    bool IsCurrentThread() const;

    // The port the listener is bound to; 0 until it listens.
    quint16 ListenerPort() const { return m_nListenerPort.load(); }
    // Set when UMT_START_P2P_LISTENER has been handled, whatever came of
    // it. It lives as long as the thread object, so a starter that gave up
    // waiting leaves nothing dangling.
    platform::ThreadEvent& ListenerStarted() { return m_listenerStarted; }

    // Takes a socket that left the manager's lists and deletes it on this
    // thread (UMT_DESTROY_DETACHED_SOCKET). A socket that a stopping thread
    // can no longer take is deleted when the thread ends; once it has
    // ended, nothing else can reach the socket and the caller's thread
    // deletes it at once.
    void DestroySocketLater(CAsyncSocketEx* socket);

    void onThreadStart() override;
    void onThreadMessage(const platform::ThreadMessage& message) override;
    void onThreadStop() override;

private:
    void StartListener(std::intptr_t eventParam);
    void DestroyDetachedSocket(CAsyncSocketEx* socket);

    CUpDownManager& m_manager;
    const platform::WindowHandle m_hOwnerWnd;
    std::unique_ptr<CP2PListener> m_P2PListener;  // worker only
    std::atomic<quint16> m_nListenerPort{0};
    platform::ThreadEvent m_listenerStarted{platform::ThreadEvent::Reset::Manual};
    std::mutex m_graveLock;
    std::vector<CAsyncSocketEx*> m_graves;
    bool m_bGravesClosed = false;
    std::atomic<std::thread::id> m_workerThread{};
    // Last, so it is stopped (joined) before the members its handler uses go.
    platform::MessageThread m_thread;
};
