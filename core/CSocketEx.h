#pragma once
// A blocking IPv4 socket. Its descriptor is non-blocking underneath: a call
// that has to wait (Connect, Send, Receive) waits for the descriptor while
// the calling thread goes on handling the messages sent to its own targets
// (platform::LocalEventWait), so two threads that send to each other never
// wait on each other. Only one blocking call of a socket runs at a time: one
// that comes in meanwhile (from a handler run during the wait, or from
// another thread) is refused with EINPROGRESS.
//
// The notifications OnReceive and OnClose come on the thread that connected
// the socket, from its event loop, when Create selected FD_READ or FD_CLOSE.
// Close notifications carry the Windows Sockets error number that the peers
// of the suite reason in (SocketErrorCode).
//
// Threads: Create, Connect, ShutDown, Close and the notifications on the
// owner thread; Send and Receive from any thread. The descriptor itself is
// not guarded: a subclass serialises Send and Receive with Close.

#include <atomic>
#include <memory>
#include <sys/socket.h>

#include <QDeadlineTimer>
#include <QString>

#include "core/SocketCodes.h"

class QSocketNotifier;

class CSocketEx : public SocketCodes {
public:
    // The Windows Sockets number of a system error (0 stays 0).
    static int SocketErrorCode(int systemError);

    CSocketEx();
    virtual ~CSocketEx();
    CSocketEx(const CSocketEx&) = delete;
    CSocketEx& operator=(const CSocketEx&) = delete;

    // Creates an IPv4 socket of the type (SOCK_STREAM, SOCK_DGRAM) and binds
    // it to the port (0 = any) and the dotted address (null = any). Of the
    // event mask, FD_READ and FD_CLOSE select the notifications; the other
    // bits have no notification here. An address that is not a dotted IPv4
    // text fails with EINVAL. On failure the socket is closed, GetLastError
    // holds the cause and the result is false.
    bool Create(unsigned port = 0, int socketType = SOCK_STREAM, long eventMask = FD_ALL_EVENTS,
                const char* address = nullptr);
    // Connects to a dotted address or a host name; waits until connected,
    // refused, or cancelled (CancelDeadline). Resolving a name is not bounded.
    bool Connect(const QString& host, int port);

    // At most `size` bytes; waits for data (bounded by the receive time-out).
    // 0 at the end of the stream or when refused (EINPROGRESS), -1 on failure.
    virtual int Receive(void* buffer, int size, int flags = 0);
    // Sends all bytes, waiting for room as needed (each wait bounded by the
    // send time-out); `length` on success, 0 when refused, -1 on failure.
    virtual int Send(const void* data, int length, int flags = 0);

    // SO_RCVTIMEO and SO_SNDTIMEO; the waits of Receive and Send keep to them.
    bool SetIoTimeouts(int milliseconds);
    // Shuts the sending side down (SHUT_WR) or both.
    bool ShutDown(int how = SHUT_WR);
    // SO_LINGER {off, 0}: Close returns at once and the system still sends
    // what is queued.
    bool SetLingerOff();
    void Close();
    // The local end of the socket as dotted text and port.
    bool GetSockName(QString& address, unsigned& port) const;

    bool IsValid() const { return fd_ >= 0; }
    bool IsBlocking() const { return blocking_.load(); }
    // errno of the last failure of this socket's calls.
    int GetLastError() const { return lastError_.load(); }

protected:
    virtual void OnReceive(int errorCode) { (void)errorCode; }
    virtual void OnClose(int errorCode) { (void)errorCode; }

    // While a blocking call waits: when to cancel it (Forever: never). When
    // that moment passes the call fails with ECANCELED after OnCancelled.
    virtual QDeadlineTimer CancelDeadline() const {
        return QDeadlineTimer(QDeadlineTimer::Forever);
    }
    virtual void OnCancelled() {}

    void SetLastError(int error) { lastError_ = error; }

private:
    enum class WaitResult { Ready, TimedOut, Cancelled, Failed };
    WaitResult waitFor(short events, int timeoutMs);
    // After a failed recv or send: true to try again (interrupted, or the
    // socket became ready within the time-out); false with the error set.
    bool retryAfter(int error, short events, int timeoutMs);
    void armNotifier();
    void onReadable();
    void handleReadable();

    int fd_ = -1;
    long eventMask_ = 0;
    int receiveTimeoutMs_ = 0;  // 0: no bound
    int sendTimeoutMs_ = 0;
    std::atomic<bool> blocking_{false};
    std::atomic<int> lastError_{0};
    std::unique_ptr<QSocketNotifier> notifier_;  // owner thread only
    bool inNotification_ = false;                // owner thread only
};
