#include "platform/LocalEventWait.h"

#include <algorithm>

#include <QEventLoop>
#include <QTimer>

namespace platform {

bool LocalEventWait::wait(const std::function<bool()>& done, QDeadlineTimer deadline) {
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // A timer may fire a little early; keep one armed until the deadline.
        if (!deadline.isForever() && !timeout.isActive()) {
            timeout.start(std::max<qint64>(1, deadline.remainingTime()));
        }
        // Blocks until an event arrives: a message for this thread, the
        // waker's nudge or the time-out.
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void LocalEventWait::wake() {
    QMetaObject::invokeMethod(
        &waker_, [] {}, Qt::QueuedConnection);
}

}  // namespace platform
