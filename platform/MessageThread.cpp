#include "platform/MessageThread.h"

#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>

#include <QEventLoop>
#include <QObject>
#include <QThread>

#include "platform/LocalEventWait.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"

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

thread_local MessageThread::Impl* t_worker = nullptr;

}  // namespace

// The worker's window timers, turned into thread messages.
class ThreadTimers final : public MessageTarget {
public:
    explicit ThreadTimers(MessageThread::Impl& owner) : owner_(owner) {}
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t) override;

    // Worker thread only.
    void open() { registration_ = MessageDispatcher::instance().registerTarget(*this); }
    void close() {
        registration_.reset();
        running_.clear();
    }
    std::uintptr_t set(std::uint32_t intervalMs) {
        const std::uintptr_t id = nextId_++;
        if (!setTimer(registration_.handle(), id, intervalMs))
            return 0;
        running_.insert(id);
        return id;
    }
    bool kill(std::uintptr_t id) {
        if (running_.erase(id) == 0)
            return false;
        killTimer(registration_.handle(), id);
        return true;
    }
    bool isRunning(std::uintptr_t id) const { return running_.contains(id); }

private:
    MessageThread::Impl& owner_;
    WindowRegistration registration_;
    std::set<std::uintptr_t> running_;
    std::uintptr_t nextId_ = 1;
};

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

    // Worker only.
    bool draining = false;
    ThreadTimers timers{*this};

    Impl(ThreadMessageHandler& h, QString n) : handler(h), name(std::move(n)) {}

    void run() {
        t_worker = this;
        MessageDispatcher::declareEventLoopThread();
        QObject workerContext;
        QEventLoop workerLoop;
        timers.open();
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
            queue.clear();
        }
        timers.close();
        handler.onThreadStop();
        t_worker = nullptr;
        ended.reach();
    }

    // Caller holds `lock`.
    void nudge() {
        if (context)
            QMetaObject::invokeMethod(
                context, [this] { drain(); }, Qt::QueuedConnection);
    }

    // Hands the queued messages to the handler, oldest first. A nudge that
    // arrives while the handler runs a nested loop of its own finds the
    // drain busy and returns; the outer drain picks the message up.
    void drain() {
        if (draining)
            return;
        draining = true;
        for (;;) {
            ThreadMessage next;
            {
                std::lock_guard guard(lock);
                if (queue.empty() || queue.front().message == WM_QUIT) {
                    if (!queue.empty()) {
                        accepting = false;  // what came after the quit is not handled
                        quitRequested = true;
                        queue.clear();
                    }
                    if (quitRequested && loop)
                        loop->quit();
                    break;
                }
                next = queue.front();
                queue.pop_front();
            }
            if (next.message == WM_TIMER && !timers.isRunning(next.wParam))
                continue;  // killed after this tick was queued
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

    // A tick of a thread timer joins the thread messages.
    void queueTick(std::uintptr_t timerId) {
        std::lock_guard guard(lock);
        if (!accepting)
            return;
        queue.push_back({WM_TIMER, timerId, 0});
        nudge();
    }
};

std::intptr_t ThreadTimers::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t) {
    if (message == WM_TIMER && running_.contains(wParam))
        owner_.queueTick(wParam);
    return 0;
}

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
    return waitForEnd(timeout);
}

bool MessageThread::waitForEnd(std::chrono::milliseconds timeout) {
    if (!impl_->thread)
        return true;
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

std::uintptr_t setThreadTimer(std::uint32_t intervalMs) {
    return t_worker ? t_worker->timers.set(intervalMs) : 0;
}

bool killThreadTimer(std::uintptr_t timerId) {
    return t_worker && t_worker->timers.kill(timerId);
}

}  // namespace platform
