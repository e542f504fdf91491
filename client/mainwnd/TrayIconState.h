#pragma once
// The tray icon following the user's presence, and what the tray's clicks
// do. Nothing is shown where the desktop has no notification area.
//
// Threads: user-interface thread only.

#include <QSystemTrayIcon>

class TrayFrame;

// Shows the icon and tip of `state` (states other than 1 to 5 as offline);
// false when the desktop has no tray.
bool showTrayState(TrayFrame& frame, int state);

// A double click shows the main window, the context click opens the tray
// menu; other clicks do nothing.
void handleTrayActivation(TrayFrame& frame, QSystemTrayIcon::ActivationReason reason);
