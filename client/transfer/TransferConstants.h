#pragma once
// The messages, event codes, time-outs and sizes that the transfer sockets,
// the transfer manager and the windows they report to agree on.

#include <cstdint>

#include "platform/WindowMessages.h"

namespace transfer {

using platform::WM_USER;

// Thread messages of the transfer socket thread; lParam is a transfer id
// (or, for the listener, a ThreadEvent), wParam 0 unless said otherwise.
inline constexpr std::uint32_t UMT_START_RECEIVE_RESERVED = WM_USER + 901;
inline constexpr std::uint32_t UMT_START_P2P_LISTENER = WM_USER + 902;
inline constexpr std::uint32_t UMT_DISCONNECT_P2P_SERVICE = WM_USER + 903;
inline constexpr std::uint32_t UMT_START_P2P_SERVICE = WM_USER + 904;
inline constexpr std::uint32_t UMT_CONNECT_P2P_CLIENT = WM_USER + 905;
inline constexpr std::uint32_t UMT_RECONNECT_P2P_CLIENT = WM_USER + 906;
inline constexpr std::uint32_t UMT_DISCONNECT_P2P_CLIENT = WM_USER + 907;
inline constexpr std::uint32_t UMT_DELETE_P2P_CLIENT = WM_USER + 908;
inline constexpr std::uint32_t UMT_DISCONNECT_AND_DELETE_P2P_CLIENT = WM_USER + 909;
// Sockets are destroyed only on the socket thread: the worker hands a
// removed wrapper's socket over with this (lParam the socket pointer).
inline constexpr std::uint32_t UMT_DESTROY_DETACHED_SOCKET = WM_USER + 910;
// The consent answer of the user, run on the socket thread: wParam 1
// accept, 0 refuse; lParam the service id.
inline constexpr std::uint32_t UMT_ANSWER_ALLOW = WM_USER + 911;
// One send step of an in-chat file, run on the socket thread (lParam the
// client id); the pacer thread posts it.
inline constexpr std::uint32_t UMT_TFOW_SEND_STEP = WM_USER + 912;
// To the in-chat pacer thread: wParam the delay in milliseconds.
inline constexpr std::uint32_t UMT_TFOW_SEND_NEXT = WM_USER + 913;

// Window messages.
inline constexpr std::uint32_t UM_NOTIFY_RECEIVING_FILE = WM_USER + 710;
inline constexpr std::uint32_t UM_NOTIFY_RECEIVING_MESSAGE = WM_USER + 711;
inline constexpr std::uint32_t UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD = WM_USER + 712;
inline constexpr std::uint32_t UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD = WM_USER + 713;
inline constexpr std::uint32_t UM_TRANSFER_PROGRESS = WM_USER + 714;
inline constexpr std::uint32_t UM_TRANSFER_EVENT = WM_USER + 715;
inline constexpr std::uint32_t UM_OPEN_RECV_GROUP_MESSAGE = WM_USER + 731;
inline constexpr std::uint32_t UM_ASK_ACCEPT_MESSAGE = WM_USER + 735;
inline constexpr std::uint32_t UM_ASK_ACCEPT_FILE = WM_USER + 736;
inline constexpr std::uint32_t UM_ALLOW_CANCELLED = WM_USER + 737;
inline constexpr std::uint32_t UM_WHISPER_DATA = WM_USER + 739;
// Sent to a sender's owner when the relay says "welcome": wParam the relay
// number, lParam the owner data.
inline constexpr std::uint32_t UM_RELAY_WELCOME = WM_USER + 808;

// UM_TRANSFER_EVENT codes (wParam); 0 to 99 are progress percents.
namespace event {
inline constexpr int kDone = 100;
inline constexpr int kConnected = 1001;
inline constexpr int kRelayConnectFailed = 1002;
inline constexpr int kDirectConnectFailed = 1003;
inline constexpr int kFailed = 1004;
inline constexpr int kFailedOrCancelled = 1005;
inline constexpr int kTimedOut = 1006;
inline constexpr int kFileOpenFailed = 1007;
inline constexpr int kFileReadFailed = 1008;
inline constexpr int kFileIndexPastList = 1009;
inline constexpr int kNotOnRelay = 1010;
inline constexpr int kConsentRequested = 1011;
inline constexpr int kConsentRefused = 1012;
}  // namespace event

// UM_TRANSFER_PROGRESS of the receiving side, in-chat files (wParam; lParam
// the transfer id).
namespace progress {
inline constexpr int kDone = 100;
inline constexpr int kChatFileStarted = 1001;
inline constexpr int kChatFileSenderClosed = 2001;
inline constexpr int kChatFileFailed = 2002;
inline constexpr int kChatFileCancelled = 2003;
// lParam of wParam 0 for a note or file that failed.
inline constexpr int kSenderClosed = 1;
inline constexpr int kFailed = 2;
inline constexpr int kCancelled = 3;
}  // namespace progress

// Connect states of a wrapper.
enum ConnectState : int {
    kIdle = 0,
    kConnecting = 1,
    kConnectedState = 2,
    kDirectFailed = 3,
    kGivenUp = 4,
};
// Close states of a wrapper.
enum CloseState : int { kOpen = 0, kEndedWell = 1, kEndedBadly = 2 };

// Time-outs in milliseconds.
inline constexpr std::uint32_t kConnectTimeoutMs = 6000;
inline constexpr std::uint32_t kAnswerTimeoutMs = 16000;
inline constexpr std::uint32_t kSweepWithPendingMs = 100;
inline constexpr std::uint32_t kSweepWithDeletionsMs = 10;
inline constexpr std::uint32_t kPostRetryMs = 1500;
inline constexpr std::uint32_t kListenerStartWaitMs = 3000;
inline constexpr std::uint32_t kCleanupWaitMs = 5000;
inline constexpr std::uint32_t kSendRetrySleepMs = 10;
inline constexpr std::uint32_t kStoredItemConnectMs = 3000;

// Sizes in bytes.
inline constexpr int kSendReadSize = 1024;
inline constexpr int kClientReceiveSize = 1024;
inline constexpr int kServiceReceiveSize = 512;
inline constexpr int kNotifyTextChars = 260;

// Transfer ids of each side run from here to 0xFFFFFFFE, then start again.
inline constexpr std::uint32_t kFirstTransferId = 0x10000000u;

}  // namespace transfer
