#include "client/mainwnd/MainFramePlacement.h"

#include <cstdlib>

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include "core/CIniReader.h"

namespace {

const QString kAppSettingSection = QStringLiteral("AppSetting");

// The coordinate at offset along one axis: from the near edge when 0 or
// more, else so that the far edge of the window lies |offset| inside end.
int skinCoordinate(int offset, int length, int screenStart, int availableEnd) {
    if (offset >= 0)
        return screenStart + offset;
    return availableEnd - length - std::abs(offset);
}

// Screens side by side may hold one window between them.
bool whollyOnScreens(const QRect& window, const QList<QRect>& screens) {
    QRegion outside(window);
    for (const QRect& screen : screens)
        outside -= screen;
    return outside.isEmpty();
}

}  // namespace

StoredWindowPosition ReadStoredWindowPosition(const CIniReader& settings) {
    return {settings.GetInt(kAppSettingSection, QStringLiteral("MAINWND_POSITION_X"), -1),
            settings.GetInt(kAppSettingSection, QStringLiteral("MAINWND_POSITION_Y"), -1)};
}

QPoint SkinOpeningPosition(QPoint offset, QSize size, const ScreenLayout& screens) {
    // QRect's right() and bottom() are the last pixels inside; the far edge
    // is the first one outside.
    const int availableRight = screens.primaryAvailable.x() + screens.primaryAvailable.width();
    const int availableBottom = screens.primaryAvailable.y() + screens.primaryAvailable.height();
    return {skinCoordinate(offset.x(), size.width(), screens.primary.x(), availableRight),
            skinCoordinate(offset.y(), size.height(), screens.primary.y(), availableBottom)};
}

QRect OpeningGeometry(const MainFrameLayout& layout, StoredWindowPosition stored,
                      const ScreenLayout& screens) {
    const QSize size(layout.loggedOut.width, layout.loggedOut.height);
    const QRect storedPlace(QPoint(stored.x, stored.y), size);
    if (!layout.adjustOpeningPosition && stored.x >= 0 && stored.y >= 0 &&
        whollyOnScreens(storedPlace, screens.all))
        return storedPlace;
    return {SkinOpeningPosition(layout.openingPositionOffset, size, screens), size};
}

ScreenLayout PresentScreens() {
    ScreenLayout layout;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        layout.primary = primary->geometry();
        layout.primaryAvailable = primary->availableGeometry();
    }
    for (const QScreen* screen : QGuiApplication::screens())
        layout.all.append(screen->geometry());
    return layout;
}

QRect OpeningGeometry(const MainFrameLayout& layout, StoredWindowPosition stored) {
    return OpeningGeometry(layout, stored, PresentScreens());
}

bool IsLinkAreaActive(const QString& method, const SkinRect& area, bool loggedIn) {
    if (area.right == area.left || area.bottom == area.top)
        return false;
    return method == QLatin1String("all") || (method == QLatin1String("login") && loggedIn) ||
           (method == QLatin1String("logout") && !loggedIn);
}

FrameCursor CursorForPosition(bool systemMenuOpen, bool linkAreaActive, const SkinRect& linkArea,
                              QPoint client) {
    if (systemMenuOpen)
        return FrameCursor::Arrow;
    const bool inside = client.x() >= linkArea.left && client.x() < linkArea.right &&
                        client.y() >= linkArea.top && client.y() < linkArea.bottom;
    if (linkAreaActive && inside)
        return FrameCursor::Hand;
    return FrameCursor::SkinnedFrame;
}
