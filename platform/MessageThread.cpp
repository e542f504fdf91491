#include "platform/MessageThread.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include <QEventLoop>
#include <QObject>
#include <QThread>

#include "platform/LocalEventWait.h"

namespace platform {
namespace {

// A moment the controlling thread waits for (the worker started, ended)
// without blocking the messages sent to it.
class Milestone {
public:
    void reach() {
        std::lock_guard guard(lock_);
        reached_ = true;
        if (waiter_)
            waiter_->wake();
    }
    bool reached() {
        std::lock_guard guard(lock_);
        return reached_;
    }
    bool waitFor(QDeadlineTimer deadline) {
        LocalEventWait local;
        {
            std::lock_guard guard(lock_);
            waiter_ = &local;
        }
        const bool ok = local.wait([this] { return reached(); }, deadline);
        std::lock_guard guard(lock_);
        waiter_ = nullptr;
        return ok;
    }

private:
    std::mutex lock_;  // guards both fields
    bool reached_ = false;
    LocalEventWait* waiter_ = nullptr;
};

QDeadlineTimer deadlineAfter(std::chrono::milliseconds timeout) {
    if (timeout == std::chrono::milliseconds::max())
        return QDeadlineTimer(QDeadlineTimer::Forever);
    return QDeadlineTimer(timeout.count());
}

}  // namespace

struct MessageThread::Impl {
    ThreadMessageHandler& handler;
    QString name;
    ThreadId id = ThreadId::None;
    std::unique_ptr<QThread> thread;
    Milestone started;
    Milestone ended;

    std::mutex lock;  // the queue lock: guards the fields below
    std::deque<ThreadMessage> queue;
    bool accepting = false;
    bool quitRequested = false;
    QObject* context = nullptr;  // on the worker, while its loop runs
    QEventLoop* loop = nullptr;

    bool draining = false;  // worker only

    Impl(ThreadMessageHandler& h, QString n) : handler(h), name(std::move(n)) {}

    void run() {
        QObject workerContext;
        QEventLoop workerLoop;
        handler.onThreadStart();
        {
            std::lock_guard guard(lock);
            context = &workerContext;
            loop = &workerLoop;
            accepting = true;
        }
        started.reach();
        workerLoop.exec();
        {
            std::lock_guard guard(lock);
            accepting = false;
            context = nullptr;
            loop = nullptr;
        }
        handler.onThreadStop();
        ended.reach();
    }

    // Caller holds `lock`.
    void nudge() {
        if (context)
            QMetaObject::invokeMethod(
                context, [this] { drain(); }, Qt::QueuedConnection);
    }

    // Hands the queued messages to the handler, oldest first. A nudge that
    // arrives while the handler waits in a nested loop finds the drain busy
    // and returns; the outer drain picks the message up.
    void drain() {
        if (draining)
            return;
        draining = true;
        for (;;) {
            ThreadMessage next;
            {
                std::lock_guard guard(lock);
                if (queue.empty()) {
                    if (quitRequested && loop)
                        loop->quit();
                    break;
                }
                next = queue.front();
                queue.pop_front();
            }
            handler.onThreadMessage(next);
        }
        draining = false;
    }

    bool post(const ThreadMessage& message) {
        std::lock_guard guard(lock);
        if (!accepting)
            return false;
        queue.push_back(message);
        nudge();
        return true;
    }
};

namespace {

struct ThreadRegistry {
    std::mutex lock;  // outer to every thread's queue lock
    std::uint32_t next = 1;
    std::unordered_map<std::uint32_t, MessageThread*> threads;
};

ThreadRegistry& registry() {
    static ThreadRegistry instance;
    return instance;
}

}  // namespace

MessageThread::MessageThread(ThreadMessageHandler& handler, QString name)
    : impl_(std::make_unique<Impl>(handler, std::move(name))) {
    ThreadRegistry& r = registry();
    std::lock_guard guard(r.lock);
    impl_->id = static_cast<ThreadId>(r.next++);
    r.threads.emplace(static_cast<std::uint32_t>(impl_->id), this);
}

MessageThread::~MessageThread() {
    {
        ThreadRegistry& r = registry();
        std::lock_guard guard(r.lock);
        r.threads.erase(static_cast<std::uint32_t>(impl_->id));
    }
    stop();
}

bool MessageThread::start() {
    if (impl_->thread)
        return false;
    Impl* impl = impl_.get();
    impl_->thread.reset(QThread::create([impl] { impl->run(); }));
    if (!impl_->thread)
        return false;
    impl_->thread->setObjectName(impl_->name);
    impl_->thread->start();
    if (!impl_->thread->isRunning()) {  // the system gave no thread
        impl_->thread.reset();
        return false;
    }
    impl_->started.waitFor(QDeadlineTimer(QDeadlineTimer::Forever));
    return true;
}

bool MessageThread::stop(std::chrono::milliseconds timeout) {
    if (!impl_->thread)
        return true;
    {
        std::lock_guard guard(impl_->lock);
        impl_->accepting = false;
        impl_->quitRequested = true;
        impl_->nudge();
    }
    if (!impl_->ended.waitFor(deadlineAfter(timeout)))
        return false;
    impl_->thread->wait();
    return true;
}

bool MessageThread::isRunning() const {
    return impl_->thread && impl_->started.reached() && !impl_->ended.reached();
}

ThreadId MessageThread::id() const {
    return impl_->id;
}

bool MessageThread::post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return impl_->post(ThreadMessage{message, wParam, lParam});
}

bool postThreadMessage(ThreadId thread, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
    ThreadRegistry& r = registry();
    std::lock_guard guard(r.lock);
    auto found = r.threads.find(static_cast<std::uint32_t>(thread));
    return found != r.threads.end() && found->second->post(message, wParam, lParam);
}

}  // namespace platform
