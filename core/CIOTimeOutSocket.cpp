#include "core/CIOTimeOutSocket.h"

#include <cerrno>

#include "platform/Clock.h"

int CIOTimeOutSocket::Send(const void* data, int length, int flags) {
    std::lock_guard guard(ioLock_);
    const std::uint32_t now = platform::clock().tickCount();
    pendingSendTime_ = now;
    lastIOTime_ = now;
    return CSocketEx::Send(data, length, flags) == length ? length : -1;
}

int CIOTimeOutSocket::Receive(void* buffer, int size, int flags) {
    if (IsBlocking()) {
        pendingSendTime_ = 0;
        SetLastError(EINPROGRESS);
        return 0;
    }
    lastIOTime_ = platform::clock().tickCount();
    int got = 0;
    {
        std::lock_guard guard(ioLock_);
        got = CSocketEx::Receive(buffer, size, flags);
    }
    pendingSendTime_ = 0;
    return got;
}

void CIOTimeOutSocket::SetDeadline(std::uint32_t milliseconds) {
    ClearDeadline();
    deadline_ = QDeadlineTimer(static_cast<qint64>(milliseconds));
    deadlineLength_ = milliseconds;
    deadlineArmed_ = true;
}

void CIOTimeOutSocket::ClearDeadline() {
    deadline_ = QDeadlineTimer();
    deadlineArmed_ = false;
    deadlineLength_ = 0;
}

QDeadlineTimer CIOTimeOutSocket::CancelDeadline() const {
    if (!deadlineArmed_ || IsConnected())
        return QDeadlineTimer(QDeadlineTimer::Forever);
    return deadline_;
}
