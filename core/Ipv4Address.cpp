#include "core/Ipv4Address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

bool ResolveIpv4(const QString& host, int port, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<uint16_t>(port));
    const QByteArray name = host.toLatin1();
    if (::inet_pton(AF_INET, name.constData(), &out.sin_addr) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (name.isEmpty() || ::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    out.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

bool Ipv4EndOf(int fd, bool peer, QString& address, unsigned& port) {
    if (fd < 0)
        return false;
    sockaddr_in end{};
    socklen_t length = sizeof end;
    auto* raw = reinterpret_cast<sockaddr*>(&end);
    if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &end.sin_addr, text, sizeof text))
        return false;
    address = QString::fromLatin1(text);
    port = ntohs(end.sin_port);
    return true;
}
