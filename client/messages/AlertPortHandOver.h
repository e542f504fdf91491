#pragma once
// Hands the data of an alert's local-port link to the program listening on
// this computer: a blocking TCP connection to 127.0.0.1 at the port,
// bounded by a connect deadline; the data's bytes (code page 949, no
// terminator, no framing); the sending side shut down; a short wait for
// the peer to read; closed. A failure is logged with the port and the
// data's length, never the data, which may carry a token.
//
// Blocks the calling thread for up to the deadline plus the wait (on
// platform::clock(), which a test replaces).

#include <cstdint>

#include <QString>

enum class AlertPortResult {
    kSent,
    kNotConnected,  // refused, or no answer within the deadline
    kNotSent,       // connected, but the bytes did not all go out
    kNoSocket,      // the socket could not be made or given its deadline
};

inline constexpr std::uint32_t kAlertPortConnectDeadlineMs = 1000;
inline constexpr std::uint32_t kAlertPortLingerMs = 300;

AlertPortResult HandAlertDataToLocalPort(int port, const QString& data);
