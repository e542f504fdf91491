#pragma once
// A non-blocking IPv4 stream socket that reports its network events as
// notifications on the thread that created it, from that thread's Qt event
// loop (the transfer socket thread is a platform::MessageThread, which runs
// one). Calls never wait: a call that cannot complete now fails with
// WSAEWOULDBLOCK and the matching notification follows.
//
// Notifications, each only while selected with AsyncSelect (or Create):
//   OnConnect(error)  once, when a Connect that returned WSAEWOULDBLOCK ends;
//                     0 when connected, else the error (WSAECONNREFUSED...).
//   OnAccept(error)   a listening socket has a connection to Accept.
//   OnReceive(error)  bytes (or the end of the stream) wait to be read. After
//                     one notification the next comes only once Receive has
//                     been called again (or AsyncSelect re-selects FD_READ).
//   OnSend(error)     the socket can take data. Like the posted messages of
//                     Windows Sockets, these are counted and delivered one at
//                     a time while the socket is writable, whatever is
//                     selected by then: one after the connect (when FD_WRITE
//                     is selected) or the accept, and one per AsyncSelect
//                     that includes FD_WRITE, so a sender that selects
//                     FD_WRITE once per answer of its peer gets one pass per
//                     answer even when several arrive in one read. A Send
//                     that failed with WSAEWOULDBLOCK makes one due when room
//                     comes, if FD_WRITE is selected then. Close drops what
//                     is due. It never repeats by itself.
//   OnClose(error)    the peer ended the stream (0) or reset it
//                     (WSAECONNRESET), when no FD_READ is selected or once a
//                     Receive has returned 0.
//   OnWake()          a call of Waker() came, from any thread (the transfer
//                     workers); calls that come while one is due are one.
//                     It comes whatever is selected, also after Close.
// OnReceive, OnSend and OnClose come only while there is a stream: once
// accepted, or once OnConnect reported 0. A socket whose connect failed, at
// once or in OnConnect, reports nothing more.
// A notification never runs inside another one of the same socket. The
// socket may be deleted only on its thread, and never from inside one of its
// own notifications: DestroyLater deletes it once the running call returns.
//
// Error numbers are those of Windows Sockets, which the peers reason in.
//
// Threads: every call on the creating (owner) thread, except where said.

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "core/SocketCodes.h"

class CAsyncSocketEx : public SocketCodes {
public:
    // The Windows Sockets number of an errno value (0 stays 0).
    static int ErrorFromErrno(int error);

    CAsyncSocketEx();
    virtual ~CAsyncSocketEx();
    CAsyncSocketEx(const CAsyncSocketEx&) = delete;
    CAsyncSocketEx& operator=(const CAsyncSocketEx&) = delete;

    // A non-blocking stream socket bound to the port (0: any) and dotted
    // address (null: any), with the events selected. SO_REUSEADDR is set on
    // a socket bound to a port, so a listener can start again at once.
    bool Create(unsigned port = 0, long events = FD_ALL_EVENTS, const char* address = nullptr);
    // Starts connecting to a dotted address or a host name (resolved
    // blocking). true when connected at once (OnConnect still follows);
    // false with WSAEWOULDBLOCK while it goes on, or with the error.
    bool Connect(const QString& host, int port);
    bool Listen(int backlog = 5);
    // Takes a waiting connection into `into`, which must not be created;
    // it gets this socket's thread and the events FD_READ|FD_WRITE|FD_CLOSE.
    bool Accept(CAsyncSocketEx& into);
    // Selects the notifications; see above for FD_WRITE.
    bool AsyncSelect(long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);

    // recv once: the bytes read, 0 at the end of the stream, -1 on failure
    // (GetLastError: WSAEWOULDBLOCK when nothing waits).
    virtual int Receive(void* buffer, int size);
    // send once: the bytes taken (maybe fewer than asked), -1 on failure
    // (WSAEWOULDBLOCK when the socket cannot take any now).
    virtual int Send(const void* data, int length);

    // SHUT_WR for 1 (sends), SHUT_RDWR for 2.
    bool ShutDown(int how = 1);
    // Closes the descriptor; no notification follows. Safe to call twice.
    void Close();
    // Deletes this socket on its thread once the running call returns.
    void DestroyLater();

    // A call that any thread may make, any number of times, to have OnWake
    // run on this socket's thread soon after, as a notification of its own
    // (so never inside another one, and never while the thread waits in a
    // send). A call after the socket is gone does nothing. Owner thread.
    std::function<void()> Waker();

    bool IsValid() const { return fd_ >= 0; }
    // The last failure of this socket's calls (Windows Sockets number).
    int GetLastError() const { return lastError_; }
    bool GetSockName(QString& address, unsigned& port) const;
    bool GetPeerName(QString& address, unsigned& port) const;

protected:
    virtual void OnConnect(int error) { (void)error; }
    virtual void OnAccept(int error) { (void)error; }
    virtual void OnReceive(int error) { (void)error; }
    virtual void OnSend(int error) { (void)error; }
    virtual void OnClose(int error) { (void)error; }
    virtual void OnWake() {}

    void SetLastError(int error) { lastError_ = error; }

private:
    struct Notifiers;
    struct WakeLink;
    void attach(int fd, long events, bool connected);
    void updateNotifiers();
    void onReadable();
    void onWritable();
    template <typename Call>
    void notify(Call call);

    int fd_ = -1;
    long events_ = 0;
    int lastError_ = 0;
    bool connecting_ = false;
    // Accepted, or its connect succeeded. A socket that is not (its connect
    // failed, at once or later) polls as hung up and writable, which is
    // neither the end of a stream nor room in one.
    bool connected_ = false;
    bool listening_ = false;
    bool readWanted_ = true;    // cleared after OnReceive until Receive runs
    int writesDue_ = 0;         // OnSend notifications to deliver when writable
    bool roomAwaited_ = false;  // a Send would block: OnSend when room comes
    bool endSeen_ = false;      // Receive returned 0: OnClose is due
    bool inNotification_ = false;
    bool destroyWhenDone_ = false;
    std::unique_ptr<Notifiers> notifiers_;
    std::shared_ptr<WakeLink> wake_;
};
