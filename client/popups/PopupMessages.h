#pragma once
// The window messages that the popups, settings and side-window services
// send to the client's windows.

#include <cstdint>

#include "platform/WindowMessages.h"

// A user picture has arrived: lParam points to a _tagUserPictureArrived,
// valid during the call only (the window copies what it keeps).
inline constexpr std::uint32_t UM_USER_PICTURE_ARRIVED = platform::WM_USER + 811;

// The skin has changed: the window re-reads MessengerAppInfo/SKIN_NAME and
// applies its skin again. Both parameters are 0.
inline constexpr std::uint32_t UM_SKIN_CHANGED = platform::WM_USER + 607;

// To an alert popup: lParam points to a zeroed buffer of 260 bytes, into
// which the popup copies the category of its first alert (code page 949,
// at most 259 bytes, no end of its own). The answer is 0.
inline constexpr std::uint32_t UM_GET_NOTIFY_ED_CATEGORY = platform::WM_USER + 746;
