#pragma once
// What the main view needs of the main frame that owns it: the menus it
// opens, the tray icon it keeps in step with the user's presence, the idle
// detection it starts after login, the other programs' windows it looks for
// and closes, and the frame commands that its buttons forward.
//
// Threads: user-interface thread only.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class MainViewHost {
public:
    virtual ~MainViewHost() = default;

    virtual void showSystemMenu() = 0;
    // The presence menu with its top left corner at a screen point.
    virtual void showStateMenu(const QPoint& screenPoint) = 0;
    // The skin chooser beside a button (its rectangle in screen coordinates).
    virtual void openSkinSelectionWindow(const QRect& besideScreenRect) = 0;

    // The tray icon and tip of a presence (states outside 1 to 5 as offline).
    virtual void setTrayIconState(int state) = 0;
    // (Re)starts the automatic away with the current settings.
    virtual void startIdleTimer() = 0;
    // Turns the buddy tree's online-only filter on or off; a filter that is
    // already so stays as it is.
    virtual void setMyListFilter(bool onlineOnly) = 0;

    // Whether a top-level window of this user's programs has exactly this
    // title (case-insensitive); an empty title is never present.
    virtual bool isWindowCaptionPresent(const QString& title) const = 0;
    // Asks every such window to close.
    virtual void closeWindowsByCaption(const QString& title) = 0;

    // The programs beside the client that the view's buttons open: the
    // message box, the meeting room, the video room, a new sticky note and
    // the phone console. Their failures are the frame's to report.
    virtual void openMessageBox() = 0;
    virtual void startMoothall() = 0;
    virtual void startVistrel() = 0;
    virtual void newStickleNote() = 0;
    virtual void startDialwick() = 0;
    // Starts the sticky notes afresh after each login.
    virtual void startStickle() = 0;

    // The SMS page for the users when the server allows SMS.
    virtual void sendSmsIfAvailable(int smsType, const QStringList& userIds) = 0;
};
