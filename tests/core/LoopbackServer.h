#pragma once
// The server's end of a messenger-server connection for the link tests: a
// plain POSIX listener on 127.0.0.1 that accepts one client, reads what it
// sends and writes what the test says. Every wait is bounded, so a broken
// client fails the test instead of hanging it.

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>

#include "tests/platform/TestThreads.h"

namespace linktest {

using platform::test::kBoundMs;

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() {
        closeConnection();
        if (listener_ >= 0)
            ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // 0: any free port. false when the port cannot be had.
    bool listen(std::uint16_t port = 0, int backlog = 8) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0)
            return false;
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, backlog) != 0)
            return false;
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        return true;
    }
    std::uint16_t port() const { return port_; }

    bool accept(int ms = kBoundMs) {
        closeConnection();
        pollfd watched{listener_, POLLIN, 0};
        if (::poll(&watched, 1, ms) != 1)
            return false;
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        received_.clear();
        return connection_ >= 0;
    }
    bool connected() const { return connection_ >= 0; }

    bool write(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t put = ::send(connection_, bytes.constData() + sent,
                                       static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            sent += put;
        }
        return true;
    }

    // The bytes up to and with the next `end`; empty when none came in time.
    QByteArray readUntil(char end, int ms = kBoundMs) {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            const qsizetype at = received_.indexOf(end);
            if (at >= 0) {
                const QByteArray packet = received_.left(at + 1);
                received_.remove(0, at + 1);
                return packet;
            }
            if (!receiveSome(deadline))
                return {};
        }
    }
    // The next packet, form feed included.
    QByteArray readPacket(int ms = kBoundMs) { return readUntil('\f', ms); }
    // Exactly `count` bytes, or what came before the time ran out.
    QByteArray readExactly(qsizetype count, int ms = kBoundMs) {
        const QDeadlineTimer deadline(ms);
        while (received_.size() < count && receiveSome(deadline)) {
        }
        const QByteArray bytes = received_.left(count);
        received_.remove(0, bytes.size());
        return bytes;
    }
    // Whatever arrives within `ms`.
    QByteArray readFor(int ms) {
        const QDeadlineTimer deadline(ms);
        while (receiveSome(deadline)) {
        }
        const QByteArray bytes = received_;
        received_.clear();
        return bytes;
    }
    // True when the client closed its end within `ms`.
    bool waitForClientClose(int ms = kBoundMs) {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            pollfd watched{connection_, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(deadline.remainingTime())) != 1)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(connection_, buffer, sizeof buffer, 0);
            if (got <= 0)
                return true;
            received_.append(buffer, got);
        }
        return false;
    }

    // A graceful close, or an abortive one (the client sees a reset).
    void closeConnection(bool reset = false) {
        if (connection_ < 0)
            return;
        if (reset) {
            const linger abortive{1, 0};
            ::setsockopt(connection_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        }
        ::close(connection_);
        connection_ = -1;
    }

private:
    bool receiveSome(const QDeadlineTimer& deadline) {
        if (connection_ < 0 || deadline.hasExpired())
            return false;
        pollfd watched{connection_, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(deadline.remainingTime())) != 1)
            return false;
        char buffer[4096];
        const ssize_t got = ::recv(connection_, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        received_.append(buffer, got);
        return true;
    }

    int listener_ = -1;
    int connection_ = -1;
    std::uint16_t port_ = 0;
    QByteArray received_;
};

}  // namespace linktest
