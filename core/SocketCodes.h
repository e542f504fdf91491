#pragma once
// The event bits and error numbers of the suite's sockets. They are those of
// Windows Sockets, which the peers of the suite and their logs reason in.

struct SocketCodes {
    // Event-mask bits.
    static constexpr long FD_READ = 0x01;
    static constexpr long FD_WRITE = 0x02;
    static constexpr long FD_OOB = 0x04;
    static constexpr long FD_ACCEPT = 0x08;
    static constexpr long FD_CONNECT = 0x10;
    static constexpr long FD_CLOSE = 0x20;
    static constexpr long FD_ALL_EVENTS = 0x3F;

    // Error numbers.
    static constexpr int WSAEINTR = 10004;
    static constexpr int WSAEINVAL = 10022;
    static constexpr int WSAEWOULDBLOCK = 10035;
    static constexpr int WSAENOTSOCK = 10038;
    static constexpr int WSAEADDRINUSE = 10048;
    static constexpr int WSAENETUNREACH = 10051;
    static constexpr int WSAECONNABORTED = 10053;
    static constexpr int WSAECONNRESET = 10054;
    static constexpr int WSAENOTCONN = 10057;
    static constexpr int WSAESHUTDOWN = 10058;
    static constexpr int WSAETIMEDOUT = 10060;
    static constexpr int WSAECONNREFUSED = 10061;
    static constexpr int WSAEHOSTUNREACH = 10065;
    static constexpr int WSAHOST_NOT_FOUND = 11001;
    static constexpr int WSAEOTHER = 10000;  // any other failure
};
