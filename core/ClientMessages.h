#pragma once
// The window messages, commands and timers of the client's windows that the
// messenger core sends, posts or sets. Texts and records travel by pointer
// (see IncomingPacketDispatcher.h) and only to windows of this program.

#include <cstdint>

#include "platform/WindowMessages.h"

// To the login page.
inline constexpr std::uint32_t UM_NOTIFY_LOGIN_PACKET = platform::WM_USER + 801;
inline constexpr std::uint32_t UM_CONNECT_RESULT = platform::WM_USER + 716;
// To the contact trees, the search view and the pickers.
inline constexpr std::uint32_t UM_REBUILD_MY_LIST = platform::WM_USER + 802;
inline constexpr std::uint32_t UM_REBUILD_GROUP_LIST = platform::WM_USER + 803;
inline constexpr std::uint32_t UM_SEARCH_USER_PROGRESS = platform::WM_USER + 805;
inline constexpr std::uint32_t UM_SEARCH_USER_DONE = platform::WM_USER + 806;
// From the search worker to the search view: wParam the number of rows added.
inline constexpr std::uint32_t UM_SEARCH_USER_RESULT = platform::WM_USER + 729;
inline constexpr std::uint32_t UM_PICKER_USER_ENTRY = platform::WM_USER + 705;
inline constexpr std::uint32_t UM_SEARCH_USER_RESULT_PICKER = platform::WM_USER + 706;
// From a user picker to the window that opened it: wParam a QStringList* of
// the picked ids (valid during the call), lParam 1 when the opener is to
// report the result, else 0.
inline constexpr std::uint32_t UM_DROP_USERS = platform::WM_USER + 719;
// Posted by the main view to every user picker after a presence change.
inline constexpr std::uint32_t UM_USER_STATUS_CHANGED = platform::WM_USER + 723;
// To the main view and the main frame.
inline constexpr std::uint32_t UM_NOTIFY_PACKET_WHISPER_INFO = platform::WM_USER + 804;
inline constexpr std::uint32_t UM_NOTIFY_RECEIVE_PACKET = platform::WM_USER + 807;
inline constexpr std::uint32_t UM_LOGIN_STATE_CHANGED = platform::WM_USER + 809;
inline constexpr std::uint32_t UM_POPUP_REQUEST = platform::WM_USER + 727;
// Posted to the main frame by the background update check when a new
// version is ready (both parameters 0).
inline constexpr std::uint32_t UM_POPUP_CLOSED = platform::WM_USER + 703;
// To every open chat window: relabel the participants.
inline constexpr std::uint32_t UM_WHISPER_PRESENTATION_CHANGED = platform::WM_USER + 738;
// WM_COPYDATA codes of the call events to the phone console.
inline constexpr std::uintptr_t CD_CALL_DELIVERED = 2038;
inline constexpr std::uintptr_t CD_CALL_ESTABLISHED = 2039;
inline constexpr std::uintptr_t CD_CALL_CLEARED = 2040;
// WM_COPYDATA to the phone console from a call notice's click: the console
// shows itself (an empty text, its terminator alone).
inline constexpr std::uintptr_t CD_SHOW_PHONE_CONSOLE = 2041;
// WM_COPYDATA to the call-control agent: users dropped on it,
// "CALL_ID:<user id>:<name>" without the closing zero.
inline constexpr std::uintptr_t CD_DROP_CALL_ID = 1325;
// WM_COPYDATA from a user picker opened for another program to that
// program's window: "name:id:department;" per picked user, no closing zero.
inline constexpr std::uintptr_t CD_PICKED_USERS = 1743;

// Commands of the main frame.
inline constexpr std::uintptr_t ID_LOGOUT = 32831;
inline constexpr std::uintptr_t ID_APP_QUIT = 32889;

// Timers of the main frame and the main view.
inline constexpr std::uintptr_t TIMER_CONNECTION_WATCHDOG = 7004;
inline constexpr std::uintptr_t TIMER_DIRECTORY_DOWNLOAD = 7017;
inline constexpr std::uintptr_t TIMER_KEEP_ALIVE = 7020;
inline constexpr std::uint32_t kDirectoryDownloadTimeoutMs = 4000;

// Presence subscriptions of other programs' windows: the main frame answers
// WM_COPYDATA CD_STATUS_SUBSCRIBE ("<window>||<user id>") with a cookie and
// hands the next three messages to the register; the register posts
// UM_SUBSCRIBED_STATUS (wParam the cookie, lParam the state) on every change.
inline constexpr std::uintptr_t CD_STATUS_SUBSCRIBE = 1638;
inline constexpr std::uint32_t UM_SUBSCRIBED_STATUS = platform::WM_USER + 250;
inline constexpr std::uint32_t UM_REQUEST_SUBSCRIBED_STATUS = platform::WM_USER + 251;
inline constexpr std::uint32_t UM_UNSUBSCRIBE_STATUS = platform::WM_USER + 252;
inline constexpr std::uint32_t UM_UNSUBSCRIBE_WINDOW = platform::WM_USER + 253;
