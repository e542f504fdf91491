#pragma once
// What the tray icon, the client's menus and the idle presence need of the
// main frame: its tray icon, the user's presence, the packets it sends and
// the settings they read. The frame implements it; tests record through it.
//
// Threads: user-interface thread only.

#include <QIcon>
#include <QImage>
#include <QString>

class OutgoingPacket;

class TrayFrame {
public:
    virtual ~TrayFrame() = default;

    // Whether the desktop shows a notification area. Without one the frame
    // never hides its window to it, and nothing is shown there.
    virtual bool desktopHasTray() const = 0;
    virtual void showTrayIcon(const QIcon& icon, const QString& tip) = 0;
    // The user's own presence changed without a presence command (the
    // automatic away and its return), already kept and sent: the tray and
    // every window that shows the own presence follow.
    virtual void showOwnState(int state) = 0;
    virtual void showMainWindow() = 0;
    // Opens the tray menu at the cursor.
    virtual void openTrayMenu() = 0;

    // 0 while logged out.
    virtual int loginState() const = 0;
    virtual bool isConnected() const = 0;
    // Whether the sticky notes run (since a start that succeeded, until a
    // stop); the commands that act on the notes need them.
    virtual bool isStickleRunning() const = 0;
    // The user's presence (0 offline ... 5 busy) and the one to return to
    // after an automatic away.
    virtual int myState() const = 0;
    virtual void setMyState(int state) = 0;
    virtual int previousState() const = 0;
    virtual void setPreviousState(int state) = 0;
    // false when the link is down or refused the packet.
    virtual bool sendPacket(const OutgoingPacket& packet) = 0;

    virtual QString appName() const = 0;
    virtual QIcon trayIconForState(int state) const = 0;
    // The 16-pixel picture of a presence for its menu item.
    virtual QImage stateMenuBitmap(int state) const = 0;
    // A value of the MessengerAppInfo section, `fallback` when absent.
    virtual QString appSetting(const QString& key, const QString& fallback) const = 0;
    virtual void writeAppSetting(const QString& key, const QString& value) = 0;
    // A value of the server configuration the login delivered.
    virtual QString serverValue(const QString& key) const = 0;
};
