#include "client/mainwnd/LinkAreaPress.h"

#include <QApplication>

void LinkAreaPress::press(const QPoint& screen) {
    press_ = screen;
    dragged_ = false;
}

bool LinkAreaPress::dragStartsAt(const QPoint& screen) {
    if (!press_ || dragged_)
        return false;
    if ((screen - *press_).manhattanLength() < QApplication::startDragDistance())
        return false;
    dragged_ = true;
    return true;
}

bool LinkAreaPress::releaseEndsDrag() {
    const bool dragged = press_ && dragged_;
    press_.reset();
    dragged_ = false;
    return dragged;
}
