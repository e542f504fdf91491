#include "platform/LocalEventWait.h"

#include "platform/ThreadInbox.h"

namespace platform {

LocalEventWait::LocalEventWait() : inbox_(ThreadInbox::current()) {}
LocalEventWait::~LocalEventWait() = default;

bool LocalEventWait::wait(const std::function<bool()>& done, QDeadlineTimer deadline) {
    return inbox_->wait(done, deadline).done;
}

short LocalEventWait::waitForDescriptor(int fd, short events, QDeadlineTimer deadline) {
    return inbox_->wait({}, deadline, fd, events).revents;
}

void LocalEventWait::wake() {
    inbox_->wake();
}

}  // namespace platform
