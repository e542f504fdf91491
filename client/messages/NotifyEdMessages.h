#pragma once
// The window messages of the alert windows and the window classes by which
// the popups find them in this program (platform::WindowAdapter::findByClass).
// Both messages are sent on the user-interface thread; what lParam points to
// belongs to the sender and is valid during the call only.

#include <cstdint>

#include "platform/WindowMessages.h"

// To an alert window: show the alert of another data file. lParam points
// to a QString with the file's path.
inline constexpr std::uint32_t UM_NOTIFY_ED_SHOW_FILE = platform::WM_USER + 742;

// To the alert list window: add one row per alert, in list order (the last
// ends on top). lParam points to a NotifyEdItemList (_tagNotifyEdItem.h).
// The answer is 0.
inline constexpr std::uint32_t UM_ADD_NOTIFY_ED_ITEMS = platform::WM_USER + 744;

// An alert window opened from the list or from a popup that stays until the
// user acts (kind 16); one opened from a popup with its own show time
// (kind 11) has the skinned frame's class.
inline constexpr const char* kNotifyEdWindowClass = "Tessaly_NoHideNotifyEdWnd";
inline constexpr const char* kNotifyEdListWindowClass = "Tessaly_NoHideNotifyEdListWnd";

inline constexpr int kNotifyEdKindStaying = 16;
inline constexpr int kNotifyEdKindTimed = 11;
