#pragma once
// A blocking socket with a connected flag, two I/O time stamps and a
// deadline that bounds the next blocking wait while the socket is not
// connected (that is, a connect; later reads and writes are bounded by the
// socket's I/O time-outs).
//
// Time stamps (ms of platform::clock().tickCount()): the last I/O time is
// stamped at each send and at the start of each receive; the pending-send
// time at each send, and it goes back to 0 (no send waiting for an answer)
// at the end of each receive, a refused one too.
//
// Threads: the owner thread connects, receives and closes; any thread sends.
// The connected flag and the time stamps are atomics, read from any thread
// without a lock. The I/O lock (re-entrant, innermost of the socket's locks)
// is held during one Send or one Receive.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/CSocketEx.h"

class CIOTimeOutSocket : public CSocketEx {
public:
    // `length` when every byte went out; -1 otherwise (a refused or partial
    // send is a failure, never reported as sent).
    int Send(const void* data, int length, int flags = 0) override;
    int Receive(void* buffer, int size, int flags = 0) override;

    // Bounds the next blocking waits to `milliseconds` from now, while the
    // socket is not connected. The deadline clears itself when it passes.
    void SetDeadline(std::uint32_t milliseconds);
    void ClearDeadline();

    bool IsConnected() const { return connected_.load(); }
    void SetConnected(bool connected) { connected_ = connected; }
    std::uint32_t GetPendingSendTime() const { return pendingSendTime_.load(); }
    std::uint32_t GetLastIOTime() const { return lastIOTime_.load(); }

protected:
    QDeadlineTimer CancelDeadline() const override;
    void OnCancelled() override { ClearDeadline(); }

private:
    std::atomic<bool> connected_{false};
    std::atomic<std::uint32_t> lastIOTime_{0};
    std::atomic<std::uint32_t> pendingSendTime_{0};
    std::recursive_mutex ioLock_;  // held during one Send or one Receive

    // Set and cleared on the owner thread. A wait on another thread reads
    // the armed flag first and the deadline only while not connected, when
    // no other thread sends.
    std::atomic<bool> deadlineArmed_{false};
    QDeadlineTimer deadline_;
    std::uint32_t deadlineLength_ = 0;
};
