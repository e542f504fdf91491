#pragma once
// The tray icon's tip: the program's name and the user's presence.

#include <QString>

// The tray's tip field holds this many characters; longer tips are cut.
inline constexpr int kTrayTipMaxLength = 127;

// States other than 1 to 5 read as offline.
QString trayTipText(const QString& appName, int state);
