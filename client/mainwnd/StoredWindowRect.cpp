#include "client/mainwnd/StoredWindowRect.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/CIniReader.h"

StoredWindowRect ReadStoredWindowRect(const CIniReader& settings, const QString& section,
                                      const QString& leftKey, const QString& topKey,
                                      const QString& rightKey, const QString& bottomKey) {
    return {settings.GetInt(section, leftKey, 0), settings.GetInt(section, topKey, 0),
            settings.GetInt(section, rightKey, 0), settings.GetInt(section, bottomKey, 0)};
}

bool IsStoredWindowRectOffScreen(const StoredWindowRect& rect, QSize screen) {
    const auto beside = [](int first, int second, int length) {
        return (first <= 0 && second <= 0) || (first >= length && second >= length);
    };
    return beside(rect.left, rect.right, screen.width()) ||
           beside(rect.top, rect.bottom, screen.height());
}

QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}
