#pragma once
// Loopback sockets that the transfer tests open on free ports: a bound
// socket, a listener, and a port that refuses every connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace transfer::test {

// A TCP socket bound to 127.0.0.1 at a free port, which `address` then
// holds; -1 or a socket that is not bound (and a test failure) on error.
inline int BoundLoopbackSocket(sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "no loopback socket";
    return fd;
}

// A listener on 127.0.0.1 at a free port, or -1 (and a test failure); `port`
// is set only when it listens.
inline int LoopbackListener(int backlog, int& port) {
    sockaddr_in address;
    const int fd = BoundLoopbackSocket(address);
    if (fd < 0)
        return -1;
    if (::listen(fd, backlog) != 0) {
        ADD_FAILURE() << "no loopback listener";
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Calls `with(fd)` for every IPv4 socket of this process bound to local
// `port`; how many there were.
template <typename With>
int ForSocketsOfPort(unsigned port, With with) {
    int found = 0;
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port)
            continue;
        ++found;
        with(fd);
    }
    return found;
}

// Shrinks the kernel's buffer (SO_SNDBUF or SO_RCVBUF) of every IPv4 socket
// of this process bound to local `port`, so that the network is full after
// a few kilobytes; false when there is none.
inline bool ShrinkBuffersOfPort(unsigned port, int option) {
    bool shrunk = false;
    ForSocketsOfPort(port, [&](int fd) {
        const int bytes = 4096;
        shrunk = ::setsockopt(fd, SOL_SOCKET, option, &bytes, sizeof bytes) == 0 || shrunk;
    });
    return shrunk;
}

// Whether a socket of this process bound to local `port` can take no more
// data (its send buffer is full).
inline bool SendBufferFullOfPort(unsigned port) {
    bool full = false;
    ForSocketsOfPort(port, [&](int fd) {
        pollfd wanted{fd, POLLOUT, 0};
        full = full || ::poll(&wanted, 1, 0) == 0;
    });
    return full;
}

// A loopback port that refuses connections for as long as this lives: it is
// bound but never listens, so no other program can take it meanwhile.
class RefusingPort {
public:
    RefusingPort() {
        sockaddr_in address;
        fd_ = BoundLoopbackSocket(address);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace transfer::test
