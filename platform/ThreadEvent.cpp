#include "platform/ThreadEvent.h"

#include <algorithm>

#include <QDeadlineTimer>

#include "platform/LocalEventWait.h"

namespace platform {

ThreadEvent::ThreadEvent(Reset reset, bool initiallySet) : reset_(reset), set_(initiallySet) {}

void ThreadEvent::set() {
    std::lock_guard guard(lock_);
    set_ = true;
    for (LocalEventWait* waiter : waiters_)
        waiter->wake();
}

void ThreadEvent::reset() {
    std::lock_guard guard(lock_);
    set_ = false;
}

bool ThreadEvent::isSet() const {
    std::lock_guard guard(lock_);
    return set_;
}

bool ThreadEvent::takeIfSet() {
    std::lock_guard guard(lock_);
    if (!set_)
        return false;
    if (reset_ == Reset::Automatic)
        set_ = false;
    return true;
}

bool ThreadEvent::wait(std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline = timeout == std::chrono::milliseconds::max()
                                        ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(std::max<qint64>(0, timeout.count()));
    LocalEventWait local;
    {
        std::lock_guard guard(lock_);
        waiters_.push_back(&local);
    }
    const bool signalled = local.wait([this] { return takeIfSet(); }, deadline);
    std::lock_guard guard(lock_);
    std::erase(waiters_, &local);
    return signalled;
}

}  // namespace platform
