#pragma once
// The desktop's notification-area icon for the main frame, made only where
// the desktop has a notification area; elsewhere every call does nothing
// and the frame keeps its window shown.
//
// Threads: user-interface thread only; owns its QSystemTrayIcon.

#include <memory>

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>

class TrayFrame;

class TraySystemIcon {
public:
    // Clicks go to `frame` (handleTrayActivation).
    explicit TraySystemIcon(TrayFrame& frame,
                            bool desktopHasTray = QSystemTrayIcon::isSystemTrayAvailable());
    ~TraySystemIcon();
    TraySystemIcon(const TraySystemIcon&) = delete;
    TraySystemIcon& operator=(const TraySystemIcon&) = delete;

    bool available() const { return icon_ != nullptr; }
    // Shows or renews the icon and its tip; false without a tray.
    bool show(const QIcon& icon, const QString& tip);
    void remove();
    // The icon in use, or null without a tray.
    QSystemTrayIcon* systemIcon() const { return icon_.get(); }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};
