#include "core/CLayeredWindowHelperST.h"

#include <algorithm>

#include <QVariant>
#include <QWindow>

namespace {

// QWidget's own property: the widget stores the level and applies it to its
// window once it has one.
constexpr const char* kWidgetOpacityProperty = "windowOpacity";

bool isWindowOrWidget(const QObject* window) {
    return window != nullptr && (window->isWindowType() || window->isWidgetType());
}

}  // namespace

bool CLayeredWindowHelperST::AddLayeredStyle(QObject* window) {
    return isWindowOrWidget(window);
}

bool CLayeredWindowHelperST::SetTransparentPercentage(QObject* window, unsigned char percentage) {
    if (!isWindowOrWidget(window)) {
        return false;
    }
    const qreal opacity = static_cast<qreal>(AlphaForPercentage(percentage)) / kOpaqueAlpha;
    if (auto* qwindow = qobject_cast<QWindow*>(window)) {
        qwindow->setOpacity(opacity);
        return true;
    }
    return window->setProperty(kWidgetOpacityProperty, opacity);
}

int CLayeredWindowHelperST::AlphaForPercentage(int percentage) {
    return std::clamp(percentage, 0, kOpaquePercentage) * kOpaqueAlpha / kOpaquePercentage;
}
