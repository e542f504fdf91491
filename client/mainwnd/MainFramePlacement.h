#pragma once
// Where the main frame opens, when its link area takes clicks, and which
// cursor the frame shows: the rules over the values of MainFrameLayout,
// apart from any window so that they can be checked case by case.
//
// User-interface thread only where the present screens are asked for
// (OpeningGeometry); the rest are pure functions.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "client/mainwnd/MainFrameLayout.h"
#include "skin/SkinRect.h"

class CIniReader;

// The window position the frame wrote when it last closed; -1 for a
// coordinate never written.
struct StoredWindowPosition {
    int x = -1;
    int y = -1;

    friend bool operator==(const StoredWindowPosition&, const StoredWindowPosition&) = default;
};

// The screens as the opening rule sees them.
struct ScreenLayout {
    // The primary screen, whole and without the panels along its edges.
    QRect primary;
    QRect primaryAvailable;
    // Every present screen, the primary among them.
    QList<QRect> all;
};

// AppSetting MAINWND_POSITION_X and MAINWND_POSITION_Y, -1 where missing.
StoredWindowPosition ReadStoredWindowPosition(const CIniReader& settings);

// The skin's own opening position for a window of size: a coordinate of 0
// or more counts from the primary screen's left or top edge, a negative one
// puts the window's right or bottom edge that far inside the area that the
// screen's panels leave free.
QPoint SkinOpeningPosition(QPoint offset, QSize size, const ScreenLayout& screens);

// Where the frame opens on the first read of its skin, with its logged-out
// size. The stored position is taken when the skin does not fix the opening
// place, both coordinates are 0 or more, and the window placed there lies
// wholly on the present screens (a corner on a screen may leave all but a
// sliver of the window beyond its edge); else the skin's position.
QRect OpeningGeometry(const MainFrameLayout& layout, StoredWindowPosition stored,
                      const ScreenLayout& screens);
// The same over the screens present now.
QRect OpeningGeometry(const MainFrameLayout& layout, StoredWindowPosition stored);
ScreenLayout PresentScreens();

// The link area takes clicks when it has a width and a height and the
// method is "all", "login" while logged in, or "logout" while logged out.
bool IsLinkAreaActive(const QString& method, const SkinRect& area, bool loggedIn);

// What the frame does with a cursor over its client area.
enum class FrameCursor {
    Arrow,         // the standard arrow, set by the main frame
    Hand,          // the standard hand, set by the main frame
    SkinnedFrame,  // left to the skinned frame's own handling
};

// While the system menu is tracked the arrow stays, even over the link
// area; over an active link area (left and top edges inside, right and
// bottom outside) the hand.
FrameCursor CursorForPosition(bool systemMenuOpen, bool linkAreaActive, const SkinRect& linkArea,
                              QPoint client);
