#include "core/CLayeredWindowHelperST.h"

#include <algorithm>

#include <QWindow>

bool CLayeredWindowHelperST::AddLayeredStyle(QWindow* window) {
    return window != nullptr;
}

bool CLayeredWindowHelperST::SetTransparentPercentage(QWindow* window, unsigned char percentage) {
    if (window == nullptr) {
        return false;
    }
    window->setOpacity(static_cast<qreal>(AlphaForPercentage(percentage)) / kOpaqueAlpha);
    return true;
}

int CLayeredWindowHelperST::AlphaForPercentage(int percentage) {
    return std::clamp(percentage, 0, kOpaquePercentage) * kOpaqueAlpha / kOpaquePercentage;
}
