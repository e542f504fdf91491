#pragma once
// A window rectangle as the settings file keeps it for a kind of window
// (four integer keys, 0 when never written), and the rule that sends a
// window to the middle of the screen when its stored rectangle would put it
// out of sight. The chat frames and the compose windows open by this rule.
//
// User-interface thread only where the screen is asked for
// (PrimaryScreenSize); the rest are pure functions.

#include <QRect>
#include <QSize>
#include <QString>

class CIniReader;

// Window edges; right and bottom lie just outside the window.
struct StoredWindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    QRect ToRect() const { return QRect(left, top, right - left, bottom - top); }
    friend bool operator==(const StoredWindowRect&, const StoredWindowRect&) = default;
};

// The four keys of `section`, each 0 when missing.
StoredWindowRect ReadStoredWindowRect(const CIniReader& settings, const QString& section,
                                      const QString& leftKey, const QString& topKey,
                                      const QString& rightKey, const QString& bottomKey);

// True when the rectangle lies wholly beside the screen on either axis:
// left and right both at or before 0 or both at or beyond the width, or top
// and bottom likewise against the height. A rectangle never written (all 0)
// is one of them.
bool IsStoredWindowRectOffScreen(const StoredWindowRect& rect, QSize screen);

// The size of the primary screen; empty without one.
QSize PrimaryScreenSize();
