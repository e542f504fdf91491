#include "core/CSocketEx.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "core/Ipv4Address.h"
#include "platform/LocalEventWait.h"

namespace {

// Marks the socket busy for one blocking call; refuses a second one.
class BlockingCall {
public:
    explicit BlockingCall(std::atomic<bool>& flag) : flag_(flag), owned_(!flag.exchange(true)) {}
    ~BlockingCall() {
        if (owned_)
            flag_ = false;
    }
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;
    bool refused() const { return !owned_; }

private:
    std::atomic<bool>& flag_;
    bool owned_;
};

bool setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

int CSocketEx::SocketErrorCode(int systemError) {
    switch (systemError) {
        case 0:
            return 0;
        case ECONNABORTED:
        case ETIMEDOUT:  // an established connection the system gave up on
            return WSAECONNABORTED;
        case ECONNRESET:
        case EPIPE:
            return WSAECONNRESET;
        default:
            return WSAEOTHER;
    }
}

CSocketEx::CSocketEx() = default;

CSocketEx::~CSocketEx() {
    Close();
}

bool CSocketEx::Create(unsigned port, int socketType, long eventMask, const char* address) {
    Close();
    const int fd = ::socket(AF_INET, socketType | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(errno);
        return false;
    }
    if (!setNonBlocking(fd)) {
        SetLastError(errno);
        ::close(fd);
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    int bindError = 0;
    if (address && ::inet_pton(AF_INET, address, &local.sin_addr) != 1)
        bindError = EINVAL;
    else if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        bindError = errno;
    if (bindError != 0) {
        ::close(fd);
        SetLastError(bindError);
        return false;
    }
    fd_ = fd;
    eventMask_ = eventMask;
    return true;
}

CSocketEx::WaitResult CSocketEx::waitFor(short events, int timeoutMs) {
    const QDeadlineTimer ioBound =
        timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    platform::LocalEventWait wait;
    for (;;) {
        const QDeadlineTimer cancel = CancelDeadline();
        const QDeadlineTimer bound = std::min(ioBound, cancel);
        const short ready = wait.waitForDescriptor(fd_, events, bound);
        if (ready & (events | POLLERR | POLLHUP))
            return WaitResult::Ready;
        if (ready & POLLNVAL)
            return WaitResult::Failed;
        if (!cancel.isForever() && cancel.hasExpired()) {
            OnCancelled();
            return WaitResult::Cancelled;
        }
        if (ioBound.hasExpired())
            return WaitResult::TimedOut;
    }
}

bool CSocketEx::Connect(const QString& host, int port) {
    if (fd_ < 0) {
        SetLastError(EBADF);
        return false;
    }
    BlockingCall call(blocking_);
    if (call.refused()) {
        SetLastError(EINPROGRESS);
        return false;
    }
    sockaddr_in peer{};
    if (port <= 0 || port > 0xFFFF || !ResolveIpv4(host, port, peer)) {
        SetLastError(EHOSTUNREACH);
        return false;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS) {
            SetLastError(errno);
            return false;
        }
        switch (waitFor(POLLOUT, 0)) {
            case WaitResult::Ready:
                break;
            case WaitResult::Cancelled:
                SetLastError(ECANCELED);
                return false;
            case WaitResult::TimedOut:
                SetLastError(ETIMEDOUT);
                return false;
            case WaitResult::Failed:
                SetLastError(EBADF);
                return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        if (error != 0) {
            SetLastError(error);
            return false;
        }
    }
    armNotifier();
    return true;
}

int CSocketEx::Receive(void* buffer, int size, int flags) {
    BlockingCall call(blocking_);
    if (call.refused()) {
        SetLastError(EINPROGRESS);
        return 0;
    }
    if (fd_ < 0) {
        SetLastError(EBADF);
        return -1;
    }
    for (;;) {
        const ssize_t got = ::recv(fd_, buffer, static_cast<size_t>(size), flags);
        if (got >= 0)
            return static_cast<int>(got);
        if (!retryAfter(errno, POLLIN, receiveTimeoutMs_))
            return -1;
    }
}

int CSocketEx::Send(const void* data, int length, int flags) {
    BlockingCall call(blocking_);
    if (call.refused()) {
        SetLastError(EINPROGRESS);
        return 0;
    }
    if (fd_ < 0) {
        SetLastError(EBADF);
        return -1;
    }
    const auto* bytes = static_cast<const char*>(data);
    int sent = 0;
    while (sent < length) {
        const ssize_t put =
            ::send(fd_, bytes + sent, static_cast<size_t>(length - sent), flags | MSG_NOSIGNAL);
        if (put >= 0) {
            sent += static_cast<int>(put);
            continue;
        }
        if (!retryAfter(errno, POLLOUT, sendTimeoutMs_))
            return -1;
    }
    return length;
}

bool CSocketEx::retryAfter(int error, short events, int timeoutMs) {
    if (error == EINTR)
        return true;
    if (!wouldBlock(error)) {
        SetLastError(error);
        return false;
    }
    const WaitResult waited = waitFor(events, timeoutMs);
    if (waited != WaitResult::Ready) {
        SetLastError(waited == WaitResult::Cancelled ? ECANCELED : ETIMEDOUT);
        return false;
    }
    return true;
}

bool CSocketEx::SetIoTimeouts(int milliseconds) {
    if (fd_ < 0)
        return false;
    const timeval value{milliseconds / 1000, (milliseconds % 1000) * 1000};
    if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) != 0 ||
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) != 0) {
        SetLastError(errno);
        return false;
    }
    receiveTimeoutMs_ = milliseconds;
    sendTimeoutMs_ = milliseconds;
    return true;
}

bool CSocketEx::ShutDown(int how) {
    if (fd_ < 0)
        return false;
    if (::shutdown(fd_, how) != 0) {
        SetLastError(errno);
        return false;
    }
    return true;
}

bool CSocketEx::SetLingerOff() {
    if (fd_ < 0)
        return false;
    const linger off{0, 0};
    if (::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &off, sizeof off) != 0) {
        SetLastError(errno);
        return false;
    }
    return true;
}

void CSocketEx::Close() {
    if (notifier_) {
        notifier_->setEnabled(false);
        // A notifier is not deleted inside its own notification.
        if (inNotification_)
            notifier_.release()->deleteLater();
        else
            notifier_.reset();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    receiveTimeoutMs_ = 0;
    sendTimeoutMs_ = 0;
}

bool CSocketEx::GetSockName(QString& address, unsigned& port) const {
    return Ipv4EndOf(fd_, false, address, port);
}

void CSocketEx::armNotifier() {
    if ((eventMask_ & (FD_READ | FD_CLOSE)) == 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { onReadable(); });
}

void CSocketEx::onReadable() {
    inNotification_ = true;
    handleReadable();
    inNotification_ = false;
}

// Tells data from the end of the stream without taking any bytes: the
// receive handler reads them itself.
void CSocketEx::handleReadable() {
    char probe = 0;
    const ssize_t got = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got > 0) {
        if (eventMask_ & FD_READ)
            OnReceive(0);
        return;
    }
    const int error = got == 0 ? 0 : errno;
    if (got < 0 && (wouldBlock(error) || error == EINTR))
        return;
    // The stream has ended: no more notifications of this connection.
    notifier_->setEnabled(false);
    if (eventMask_ & FD_CLOSE)
        OnClose(SocketErrorCode(error));
}
