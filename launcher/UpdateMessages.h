#pragma once
// The window messages between the update thread and the progress window.

#include <cstdint>

#include "platform/WindowMessages.h"

// Posted; lParam = pixels of the progress bar to show.
inline constexpr std::uint32_t kUpdateProgressMessage = platform::WM_USER + 101;
// Posted (retried until it is queued): the update thread is done.
inline constexpr std::uint32_t kUpdateDoneMessage = platform::WM_USER + 102;
// Posted: the update list could not be fetched.
inline constexpr std::uint32_t kUpdateNoServerMessage = platform::WM_USER + 103;
// Sent: lParam = the number of actions that need an update.
inline constexpr std::uint32_t kUpdateActionCountMessage = platform::WM_USER + 104;
