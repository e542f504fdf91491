#pragma once
// The desktop's own record of the user's last keyboard or mouse input, for
// the automatic away state.
// Owned by one thread (the user-interface thread); not thread-safe. A D-Bus
// source blocks that thread for at most kDesktopIdleCallTimeoutMs per call,
// so a hung desktop service cannot freeze it.

#include <cstdint>
#include <memory>
#include <optional>

#include <QByteArray>

class QDBusConnection;

namespace platform {

class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;
    // The tick of the last input on the scale of clock().tickCount(), or
    // nothing when the desktop cannot tell.
    virtual std::optional<std::uint32_t> lastInputTick() = 0;
};

// How long a D-Bus source waits for the desktop's answer.
inline constexpr int kDesktopIdleCallTimeoutMs = 300;

// org.freedesktop.ScreenSaver's GetSessionIdleTime on `sessionBus`, at
// /org/freedesktop/ScreenSaver, or at /ScreenSaver where older KDE desktops
// serve it. The answer is read as milliseconds. Desktops differ: the
// interface's first description says seconds and a few desktops answer so,
// while KDE, the desktop that chiefly serves the call, answers milliseconds.
// Read as milliseconds, an answer in seconds makes the user look less idle
// than he is (set away late, never while working); read as seconds, KDE's
// answer would set a working user away a thousand times too soon.
std::unique_ptr<IdleTimeSource> makeScreenSaverIdleTimeSource(const QDBusConnection& sessionBus);

// GNOME's idle monitor on `sessionBus`: org.gnome.Mutter.IdleMonitor's
// GetIdletime at /org/gnome/Mutter/IdleMonitor/Core, in milliseconds.
std::unique_ptr<IdleTimeSource> makeGnomeIdleMonitorSource(const QDBusConnection& sessionBus);

// The X11 screen-saver extension of the display named `displayName` (empty:
// $DISPLAY), connected on first use. Without a display, without the
// extension, or in a build without it, it never tells.
std::unique_ptr<IdleTimeSource> makeX11IdleTimeSource(const QByteArray& displayName = {});

// The desktop's source, in this order of preference: org.freedesktop.ScreenSaver
// and GNOME's idle monitor on `sessionBus`, then the X11 screen-saver
// extension of `displayName`. The first that answers is kept: each call asks
// the kept source alone; only when it does not answer are the others asked,
// in that order, and the first of them that answers is kept instead. When
// none answers, it tells nothing and keeps its choice.
std::unique_ptr<IdleTimeSource> makeSystemIdleTimeSource(const QDBusConnection& sessionBus,
                                                         const QByteArray& displayName = {});
// The same on QDBusConnection::sessionBus().
std::unique_ptr<IdleTimeSource> makeSystemIdleTimeSource(const QByteArray& displayName = {});

}  // namespace platform
