#pragma once
// Paces the chunks of one in-chat file: for each UMT_TFOW_SEND_NEXT it waits
// the delay in wParam (the platform clock's sleep) and then posts
// UMT_TFOW_SEND_STEP with the socket's client id to the transfer socket
// thread, where the send step runs (CTFOWFileMDAsyncSocket::RunSendStep: a
// bounded burst of chunks, which ends early when the network is full; the
// socket then asks for the next step when it has room). The first step
// comes 1000 ms after "ready", each later one right after it is asked for,
// so the first chunk leaves a second after "ready" and each later one
// right after the chunk before it.
// The receiver's "ok" plays no part.
//
// The pacer never touches the socket: it knows it only by id, and the
// socket thread finds the socket by that id, so a socket that has ended or
// gone meanwhile simply gets no step.
//
// Threads: the socket owns it and starts, quits and destroys it on the
// transfer socket thread; SendNext and Quit may be called from any thread.
// The delay runs on the pacer's own worker.

#include <atomic>
#include <cstdint>

#include "platform/MessageThread.h"

class CTFOWSendThread final : public platform::ThreadMessageHandler {
public:
    CTFOWSendThread(std::uint32_t clientId, platform::ThreadId socketThread);
    ~CTFOWSendThread() override;
    CTFOWSendThread(const CTFOWSendThread&) = delete;
    CTFOWSendThread& operator=(const CTFOWSendThread&) = delete;

    bool Start();
    // Asks for one more step after `delayMs`.
    bool SendNext(std::uint32_t delayMs);
    // No step follows; a delay under way ends early.
    void Quit();

    void onThreadMessage(const platform::ThreadMessage& message) override;

private:
    // The delay, in slices, so that Quit need not wait out a long one.
    void Wait(std::uint32_t delayMs) const;

    const std::uint32_t m_nClientId;
    const platform::ThreadId m_socketThread;
    std::atomic<bool> m_bQuitting{false};
    // Last, so it is joined before the members its handler uses go.
    platform::MessageThread m_thread;
};
