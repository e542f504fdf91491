#pragma once
// The reading windows of received group messages, which belong to the
// note and group-message family of the client. The main frame opens one on
// an urgent group message once it is stored whole in its file; it makes,
// skins, places and shows the window itself, as it does the compose windows.
//
// Threads: user-interface thread only.

#include <QRect>
#include <QString>

#include "platform/WindowHandle.h"

class ReceivedGroupMessageWindow {
public:
    virtual ~ReceivedGroupMessageWindow() = default;
    // Applies the skin; false with the skin library's error text.
    virtual bool InitializeSkin(const QString& skinName, QString& errorText) = 0;
    // Moves and sizes the window (the stored placement), or centres it on
    // the screen.
    virtual void Place(const QRect& rect) = 0;
    virtual void Centre() = 0;
    virtual void Show() = 0;
    // Closes the window the way the user would (its placement is written);
    // the object is deleted once the window has closed.
    virtual void Close() = 0;
    // The window the arrival animation is drawn over.
    virtual platform::WindowHandle Handle() const = 0;
};

class GroupMessageWindows {
public:
    virtual ~GroupMessageWindows() = default;

    // A new reading window on the received group-message file at `path`,
    // not yet skinned nor shown; null when its creation failed.
    virtual ReceivedGroupMessageWindow* CreateReceived(const QString& path) = 0;
};
