#pragma once
// The numbers of the messenger-server link: the socket thread's messages,
// its time bounds and read size, and the ports on which the login answer
// goes out behind an HTTP request line.

#include <cstdint>

#include "platform/WindowMessages.h"

// Thread messages of the socket thread; lParam carries a platform::ThreadEvent
// that the handler sets at its end, whatever happened.
inline constexpr std::uint32_t UMT_CONNECT_SERVER = platform::WM_USER + 707;
inline constexpr std::uint32_t UMT_DISCONNECT_SERVER = platform::WM_USER + 708;

// How long a connect may take before it is given up.
inline constexpr std::uint32_t kConnectTimeoutMs = 5000;
// SO_RCVTIMEO and SO_SNDTIMEO of the server socket.
inline constexpr int kSocketIoTimeoutMs = 60000;
// The most bytes one notification reads.
inline constexpr int kReceiveChunkBytes = 1024;

// How long a requester waits for the socket thread to connect or disconnect,
// and Stop for each thread to end.
inline constexpr int kLinkRequestWaitMs = 5000;
inline constexpr int kThreadEndWaitMs = 5000;
// WaitUntilReady: polls 10 ms apart, at most 200 times.
inline constexpr int kReadyPollIntervalMs = 10;
inline constexpr int kReadyPollCount = 200;

// On these server ports the login answer is preceded by kHttpLoginPrefix.
inline constexpr int kHttpPort = 80;
inline constexpr int kHttpAltPort = 8080;
inline constexpr char kHttpLoginPrefix[] = "GET / HTTP/1.1\r\n\r\n";
