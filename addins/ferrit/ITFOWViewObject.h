#pragma once
// How a container shows the transfer-progress control: it draws the control
// into the rectangle it gives it and learns through the view sink when the
// content changed. The add-in library hands out controls through this
// interface (FerritExports.h); Control() is the same object as driven by
// the chat, so both share one lifetime.
//
// Threads: the user-interface thread only.

#include <functional>

class ITFOWCtrl;
class QPainter;
class QRect;

class ITFOWViewObject {
public:
    virtual ~ITFOWViewObject() = default;

    virtual ITFOWCtrl& Control() = 0;
    // Draws the content into `bounds`, clipped to it.
    virtual void Draw(QPainter& painter, const QRect& bounds) = 0;
    // Called after every call on Control(), also when nothing changed.
    virtual void SetViewSink(std::function<void()> onViewChange) = 0;
};
