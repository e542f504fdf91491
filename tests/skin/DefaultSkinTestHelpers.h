#pragma once
// Helpers for tests of the shipped default skin "01", which the build copies
// beside the test program as a program finds it.

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

namespace skintest {

inline QString defaultSkinFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/01/");
}

inline QImage defaultSkinPicture(const char* file) {
    return QImage(defaultSkinFolder() + QLatin1String(file));
}

// A click delivered straight to the widget, with the move before it that
// tells a link it is pointed at.
inline void clickAt(QWidget& widget, QPoint at) {
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseMove, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

}  // namespace skintest
