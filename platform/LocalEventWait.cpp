#include "platform/LocalEventWait.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform {

bool LocalEventWait::wait(const std::function<bool()>& done, QDeadlineTimer deadline) {
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setTimerType(Qt::PreciseTimer);
    for (;;) {
        // The wait often runs inside the delivery of one queued call. Qt's
        // GLib event loop would hold back the calls queued behind it until
        // something new arrives, and a sender waiting for one of them may be
        // what this thread waits for.
        QCoreApplication::sendPostedEvents();
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        // A timer may fire a little early; keep one armed until the deadline.
        if (!deadline.isForever() && !timeout.isActive()) {
            const qint64 left =
                std::clamp<qint64>(deadline.remainingTime(), 1, std::numeric_limits<int>::max());
            timeout.start(static_cast<int>(left));
        }
        // Blocks until an event arrives: a message for this thread, the
        // waker's nudge or the time-out.
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
}

void LocalEventWait::wake() {
    QMetaObject::invokeMethod(
        &waker_, [] {}, Qt::QueuedConnection);
}

}  // namespace platform
