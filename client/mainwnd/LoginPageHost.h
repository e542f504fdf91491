#pragma once
// What the login page's window needs of the main frame that owns it: whether
// the frame has finished creating itself, the frame's link area (a skin
// region that opens the home page instead of dragging the window), and the
// frame commands that the page's own buttons stand for.
//
// Threads: user-interface thread only.

#include <QRect>

class LoginPageHost {
public:
    virtual ~LoginPageHost() = default;

    // True once the frame's creation has added the tray icon; the automatic
    // login at start waits for it.
    virtual bool isMainFrameCreated() const = 0;
    // The link area in the frame's client coordinates while it is active for
    // the current login state; an empty rectangle otherwise.
    virtual QRect activeLinkArea() const = 0;
    // A release inside the active link area: the main view's home page.
    virtual void openHomePage() = 0;
    // A press elsewhere on the page drags the frame, as its caption would.
    virtual void startFrameMove(const QPoint& screenPoint) = 0;

    virtual void minimiseMainWindow() = 0;
    // Asks the frame to close, which hides it to the tray unless an exit
    // was requested.
    virtual void closeMainWindow() = 0;
    // The frame's system menu at the cursor.
    virtual void showSystemMenu() = 0;
    // The skin chooser beside a button (its rectangle in screen coordinates).
    virtual void openSkinSelectionWindow(const QRect& besideScreenRect) = 0;
};
