#pragma once
// IPv4 addresses of the suite's sockets: a dotted text or a host name into
// a socket address, and a socket's own or peer end back into text.
// Stateless; thread-safe (name resolution blocks the calling thread).

#include <netinet/in.h>

#include <QString>

// A dotted address, or a host name resolved to its first IPv4 address.
bool ResolveIpv4(const QString& host, int port, sockaddr_in& out);
// The local (peer = false) or remote end of a descriptor as dotted text.
bool Ipv4EndOf(int fd, bool peer, QString& address, unsigned& port);
