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
