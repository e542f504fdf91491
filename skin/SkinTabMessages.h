#pragma once
// The private messages of the tab groups. The manager sends select and
// unselect to the tabs (lParam: the tab index; wParam of unselect: the order
// of the tab being selected); a tab tells its parent window that it was
// selected or unselected (wParam: tab index, lParam: its order).

#include <cstdint>

#include "platform/WindowMessages.h"

namespace skin {

inline constexpr std::uint32_t kMessageTabSelected = platform::WM_USER + 13000;
inline constexpr std::uint32_t kMessageTabUnselected = platform::WM_USER + 13001;
inline constexpr std::uint32_t kMessageSelectTab = platform::WM_USER + 13002;
inline constexpr std::uint32_t kMessageUnselectTab = platform::WM_USER + 13003;

}  // namespace skin
