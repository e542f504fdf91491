#include "client/transfer/CAsyncSocketEx.h"

#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>

#include "core/Ipv4Address.h"

namespace {

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

// The notifiers and the context of queued calls live on the thread that
// created the descriptor; the context also outlives Close, so a queued
// DestroyLater still runs, and dies with the socket, so nothing queued runs
// after it.
struct CAsyncSocketEx::Notifiers {
    QObject context;
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
};

// What a Waker call reaches: the socket's context while the socket lives.
// The socket's thread clears it before the context goes, under the lock
// that every call takes, so no call posts to a context that is gone.
struct CAsyncSocketEx::WakeLink {
    std::mutex lock;
    QObject* context = nullptr;
    CAsyncSocketEx* socket = nullptr;
    bool due = false;

    static void Call(const std::shared_ptr<WakeLink>& link) {
        std::lock_guard guard(link->lock);
        if (!link->context || link->due)
            return;
        link->due = true;
        QMetaObject::invokeMethod(
            link->context, [link] { link->Deliver(); }, Qt::QueuedConnection);
    }

    // On the socket's thread.
    void Deliver() {
        CAsyncSocketEx* target = nullptr;
        {
            std::lock_guard guard(lock);
            due = false;
            target = socket;
        }
        if (target)
            target->notify([target] { target->OnWake(); });
    }
};

int CAsyncSocketEx::ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return 0;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case EINPROGRESS:
            return WSAEWOULDBLOCK;
        case EINTR:
            return WSAEINTR;
        case EINVAL:
            return WSAEINVAL;
        case EBADF:
        case ENOTSOCK:
            return WSAENOTSOCK;
        case EADDRINUSE:
            return WSAEADDRINUSE;
        case ENETUNREACH:
            return WSAENETUNREACH;
        case ECONNABORTED:
            return WSAECONNABORTED;
        case ECONNRESET:
        case EPIPE:
            return WSAECONNRESET;
        case ENOTCONN:
            return WSAENOTCONN;
        case ESHUTDOWN:
            return WSAESHUTDOWN;
        case ETIMEDOUT:
            return WSAETIMEDOUT;
        case ECONNREFUSED:
            return WSAECONNREFUSED;
        case EHOSTUNREACH:
            return WSAEHOSTUNREACH;
        default:
            return WSAEOTHER;
    }
}

CAsyncSocketEx::CAsyncSocketEx() = default;

CAsyncSocketEx::~CAsyncSocketEx() {
    if (wake_) {
        std::lock_guard guard(wake_->lock);
        wake_->context = nullptr;
        wake_->socket = nullptr;
    }
    Close();
}

std::function<void()> CAsyncSocketEx::Waker() {
    if (!notifiers_)
        notifiers_ = std::make_unique<Notifiers>();
    if (!wake_) {
        wake_ = std::make_shared<WakeLink>();
        wake_->context = &notifiers_->context;
        wake_->socket = this;
    }
    return [link = wake_] { WakeLink::Call(link); };
}

bool CAsyncSocketEx::Create(unsigned port, long events, const char* address) {
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    int error = 0;
    if (address && ::inet_pton(AF_INET, address, &local.sin_addr) != 1) {
        error = WSAEINVAL;
    } else {
        const int on = 1;
        if (port != 0)
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            error = ErrorFromErrno(errno);
    }
    if (error != 0) {
        ::close(fd);
        SetLastError(error);
        return false;
    }
    attach(fd, events, false);
    return true;
}

void CAsyncSocketEx::attach(int fd, long events, bool connected) {
    fd_ = fd;
    events_ = events;
    connecting_ = false;
    connected_ = connected;
    listening_ = false;
    readWanted_ = true;
    writesDue_ = connected && (events & FD_WRITE) ? 1 : 0;  // an accepted socket can take data
    roomAwaited_ = false;
    endSeen_ = false;
    if (!notifiers_)
        notifiers_ = std::make_unique<Notifiers>();
    notifiers_->read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    notifiers_->write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(notifiers_->read.get(), &QSocketNotifier::activated, &notifiers_->context,
                     [this] { onReadable(); });
    QObject::connect(notifiers_->write.get(), &QSocketNotifier::activated, &notifiers_->context,
                     [this] { onWritable(); });
    updateNotifiers();
}

void CAsyncSocketEx::updateNotifiers() {
    if (!notifiers_ || !notifiers_->read)
        return;
    const bool valid = fd_ >= 0;
    bool read = false;
    if (valid && listening_)
        read = (events_ & FD_ACCEPT) != 0;
    else if (valid && connected_ && !endSeen_)
        read = ((events_ & FD_READ) && readWanted_) ||
               (!(events_ & FD_READ) && (events_ & FD_CLOSE) && readWanted_);
    const bool write =
        valid && (connecting_ ||
                  (connected_ && (writesDue_ > 0 || (roomAwaited_ && (events_ & FD_WRITE)))));
    notifiers_->read->setEnabled(read);
    notifiers_->write->setEnabled(write);
}

bool CAsyncSocketEx::Connect(const QString& host, int port) {
    if (fd_ < 0) {
        SetLastError(WSAENOTSOCK);
        return false;
    }
    sockaddr_in remote{};
    if (port <= 0 || port > 65535 || !ResolveIpv4(host, port, remote)) {
        SetLastError(port <= 0 || port > 65535 ? WSAEINVAL : WSAHOST_NOT_FOUND);
        return false;
    }
    const int result = ::connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    const int error = result == 0 ? 0 : errno;
    if (result != 0 && error != EINPROGRESS) {
        SetLastError(ErrorFromErrno(error));
        return false;
    }
    // Either way the end of the connect is reported by OnConnect, from the
    // write notification.
    connecting_ = true;
    updateNotifiers();
    if (result == 0)
        return true;
    SetLastError(WSAEWOULDBLOCK);
    return false;
}

bool CAsyncSocketEx::Listen(int backlog) {
    if (fd_ < 0) {
        SetLastError(WSAENOTSOCK);
        return false;
    }
    if (::listen(fd_, backlog) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    listening_ = true;
    updateNotifiers();
    return true;
}

bool CAsyncSocketEx::Accept(CAsyncSocketEx& into) {
    if (fd_ < 0 || !listening_) {
        SetLastError(fd_ < 0 ? WSAENOTSOCK : WSAEINVAL);
        return false;
    }
    if (into.fd_ >= 0) {
        SetLastError(WSAEINVAL);
        return false;
    }
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    into.attach(fd, FD_READ | FD_WRITE | FD_CLOSE, true);
    return true;
}

bool CAsyncSocketEx::AsyncSelect(long events) {
    if (fd_ < 0) {
        SetLastError(WSAENOTSOCK);
        return false;
    }
    events_ = events;
    readWanted_ = true;
    // While connecting, the end of the connect makes the first one due.
    if ((events & FD_WRITE) && !connecting_)
        ++writesDue_;
    updateNotifiers();
    return true;
}

int CAsyncSocketEx::Receive(void* buffer, int size) {
    if (fd_ < 0) {
        SetLastError(WSAENOTSOCK);
        return -1;
    }
    readWanted_ = true;
    const ssize_t got = ::recv(fd_, buffer, static_cast<size_t>(std::max(size, 0)), 0);
    if (got < 0) {
        const int error = errno;
        SetLastError(ErrorFromErrno(error));
        if (connected_ && !wouldBlock(error) && error != EINTR) {
            // The stream is broken; the close notification tells the owner.
            endSeen_ = true;
            const int code = ErrorFromErrno(error);
            QMetaObject::invokeMethod(
                &notifiers_->context,
                [this, code] {
                    if (fd_ >= 0 && (events_ & FD_CLOSE))
                        notify([this, code] { OnClose(code); });
                },
                Qt::QueuedConnection);
        }
        updateNotifiers();
        return -1;
    }
    if (got == 0 && !endSeen_) {
        endSeen_ = true;
        QMetaObject::invokeMethod(
            &notifiers_->context,
            [this] {
                if (fd_ >= 0 && (events_ & FD_CLOSE))
                    notify([this] { OnClose(0); });
            },
            Qt::QueuedConnection);
    }
    updateNotifiers();
    return static_cast<int>(got);
}

int CAsyncSocketEx::Send(const void* data, int length) {
    if (fd_ < 0) {
        SetLastError(WSAENOTSOCK);
        return -1;
    }
    const ssize_t sent = ::send(fd_, data, static_cast<size_t>(std::max(length, 0)), MSG_NOSIGNAL);
    if (sent < 0) {
        const int error = errno;
        SetLastError(ErrorFromErrno(error));
        if (wouldBlock(error)) {
            roomAwaited_ = true;
            updateNotifiers();
        }
        return -1;
    }
    return static_cast<int>(sent);
}

bool CAsyncSocketEx::ShutDown(int how) {
    if (fd_ < 0) {
        SetLastError(WSAENOTSOCK);
        return false;
    }
    if (::shutdown(fd_, how >= 2 ? SHUT_RDWR : how == 0 ? SHUT_RD : SHUT_WR) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return false;
    }
    return true;
}

void CAsyncSocketEx::Close() {
    if (notifiers_) {
        notifiers_->read.reset();
        notifiers_->write.reset();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    connecting_ = false;
    connected_ = false;
    listening_ = false;
    writesDue_ = 0;
    roomAwaited_ = false;
}

void CAsyncSocketEx::DestroyLater() {
    if (inNotification_) {
        destroyWhenDone_ = true;
        return;
    }
    if (!notifiers_) {
        delete this;
        return;
    }
    QMetaObject::invokeMethod(
        &notifiers_->context, [this] { delete this; }, Qt::QueuedConnection);
}

bool CAsyncSocketEx::GetSockName(QString& address, unsigned& port) const {
    return Ipv4EndOf(fd_, false, address, port);
}

bool CAsyncSocketEx::GetPeerName(QString& address, unsigned& port) const {
    return Ipv4EndOf(fd_, true, address, port);
}

template <typename Call>
void CAsyncSocketEx::notify(Call call) {
    if (inNotification_) {
        // Only a nested event loop gets here; the call waits for the
        // running one to return.
        QMetaObject::invokeMethod(
            &notifiers_->context,
            [this, call] {
                if (fd_ >= 0)
                    notify(call);
            },
            Qt::QueuedConnection);
        return;
    }
    inNotification_ = true;
    call();
    inNotification_ = false;
    if (destroyWhenDone_)
        delete this;
}

void CAsyncSocketEx::onReadable() {
    if (fd_ < 0)
        return;
    if (listening_) {
        notify([this] { OnAccept(0); });
        return;
    }
    if (events_ & FD_READ) {
        // One notification per Receive, as the owner reads at its pace.
        readWanted_ = false;
        updateNotifiers();
        notify([this] { OnReceive(0); });
        return;
    }
    // Only FD_CLOSE is selected: look whether the stream ended without
    // taking the data that may wait.
    char probe = 0;
    const ssize_t got = ::recv(fd_, &probe, 1, MSG_PEEK);
    const int error = got < 0 ? errno : 0;
    if (got > 0 || wouldBlock(error) || error == EINTR) {
        if (got > 0) {
            readWanted_ = false;  // until FD_READ is selected again
            updateNotifiers();
        }
        return;
    }
    endSeen_ = true;
    updateNotifiers();
    const int code = ErrorFromErrno(error);
    notify([this, code] { OnClose(code); });
}

void CAsyncSocketEx::onWritable() {
    if (fd_ < 0)
        return;
    if (connecting_) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        connecting_ = false;
        connected_ = error == 0;
        writesDue_ = error == 0 && (events_ & FD_WRITE) ? 1 : 0;
        updateNotifiers();
        const int code = ErrorFromErrno(error);
        if (events_ & FD_CONNECT)
            notify([this, code] { OnConnect(code); });
        return;
    }
    // The room a failed Send waited for has come with this one.
    if (writesDue_ > 0)
        --writesDue_;
    roomAwaited_ = false;
    updateNotifiers();
    notify([this] { OnSend(0); });
}
