#include "platform/ThreadInbox.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QObject>

namespace platform {
namespace {

// Closes the thread's inbox when the thread ends, however it ends.
struct InboxOfThread {
    std::shared_ptr<ThreadInbox> inbox;
    ~InboxOfThread() {
        if (inbox)
            inbox->close();
    }
};

thread_local InboxOfThread t_inbox;

int pollTimeout(const QDeadlineTimer& deadline) {
    if (deadline.isForever())
        return -1;
    const qint64 ns = std::max<qint64>(0, deadline.remainingTimeNSecs());
    const qint64 ms = (ns + 999'999) / 1'000'000;  // never wake before the deadline
    return static_cast<int>(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

}  // namespace

std::shared_ptr<ThreadInbox> ThreadInbox::current() {
    if (!t_inbox.inbox)
        t_inbox.inbox = std::make_shared<ThreadInbox>();
    return t_inbox.inbox;
}

ThreadInbox::ThreadInbox()
    : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), context_(new QObject) {}

ThreadInbox::~ThreadInbox() {
    close();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

bool ThreadInbox::push(Call call) {
    bool postDrain = false;
    {
        std::lock_guard guard(lock_);
        if (closed_)
            return false;
        queue_.push_back(std::move(call));
        postDrain = !std::exchange(drainPosted_, true);
        if (postDrain) {
            // Posted under the lock: close() deletes the context under it too.
            QMetaObject::invokeMethod(
                context_, [this] { drainFromLoop(); }, Qt::QueuedConnection);
        }
    }
    wake();
    return true;
}

void ThreadInbox::wake() {
    const std::uint64_t one = 1;
    // A full counter still reads as a pending wake.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void ThreadInbox::consumeWakeups() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
}

void ThreadInbox::drainFromLoop() {
    {
        std::lock_guard guard(lock_);
        drainPosted_ = false;
    }
    drain();
}

void ThreadInbox::drain() {
    for (;;) {
        Call call;
        {
            std::lock_guard guard(lock_);
            if (queue_.empty())
                return;
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        call();
    }
}

ThreadInbox::WaitResult ThreadInbox::wait(const std::function<bool()>& done,
                                          QDeadlineTimer deadline, int fd, short events) {
    for (;;) {
        // Wakes that come after this are seen by the poll below.
        consumeWakeups();
        drain();
        if (done && done())
            return {true, 0};
        if (deadline.hasExpired())
            return {false, 0};
        pollfd watched[2] = {{wakeFd_, POLLIN, 0}, {fd, events, 0}};
        const nfds_t count = fd >= 0 ? 2 : 1;
        if (::poll(watched, count, pollTimeout(deadline)) < 0 && errno != EINTR)
            return {false, 0};
        if (count == 2 && watched[1].revents != 0)
            return {false, watched[1].revents};
    }
}

std::size_t ThreadInbox::pending() {
    std::lock_guard guard(lock_);
    return queue_.size();
}

void ThreadInbox::close() {
    std::deque<Call> dropped;
    QObject* context = nullptr;
    {
        std::lock_guard guard(lock_);
        if (closed_)
            return;
        closed_ = true;
        dropped.swap(queue_);
        context = std::exchange(context_, nullptr);
    }
    delete context;
    // Dropping a call answers its sender; that may push to another inbox.
    dropped.clear();
}

}  // namespace platform
