#include "platform/MessageDispatcher.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include "platform/LocalEventWait.h"
#include "platform/ProgramSlot.h"
#include "platform/ThreadInbox.h"
#include "platform/WindowMessages.h"

namespace platform {
namespace {

thread_local MessageOrigin t_origin = MessageOrigin::ThisProgram;
thread_local bool t_declaredEventLoop = false;

// The origin a handler reads, for the length of one call.
class OriginScope {
public:
    explicit OriginScope(MessageOrigin origin) : saved_(std::exchange(t_origin, origin)) {}
    ~OriginScope() { t_origin = saved_; }
    OriginScope(const OriginScope&) = delete;
    OriginScope& operator=(const OriginScope&) = delete;

private:
    MessageOrigin saved_;
};

// One queued message. Whoever drops the last copy of it finishes it: the
// owner thread after handling it, or the queue dropping it when the target
// or its thread goes away. So a waiting sender always wakes.
class Delivery {
public:
    explicit Delivery(std::function<void(std::intptr_t)> onResult,
                      std::function<bool()> stillWanted = {})
        : onResult_(std::move(onResult)), stillWanted_(std::move(stillWanted)) {}
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery() { finish(0); }

    bool wanted() const { return !stillWanted_ || stillWanted_(); }
    // Leaves the caller uncalled.
    void cancel() { onResult_ = nullptr; }
    void finish(std::intptr_t result) {
        if (!onResult_)
            return;
        auto call = std::move(onResult_);
        onResult_ = nullptr;
        call(result);
    }

private:
    std::function<void(std::intptr_t)> onResult_;
    std::function<bool()> stillWanted_;
};

// A sender waiting for its result on another thread.
struct SendWait {
    std::mutex lock;  // guards done and result
    bool done = false;
    std::intptr_t result = 0;
    LocalEventWait local;  // the sender's thread

    void complete(std::intptr_t value) {
        std::lock_guard guard(lock);
        done = true;
        result = value;
        local.wake();
    }
    bool isDone() {
        std::lock_guard guard(lock);
        return done;
    }
};

struct Target {
    MessageTarget* target = nullptr;
    QThread* owner = nullptr;
    std::shared_ptr<ThreadInbox> inbox;  // sent messages
    // Lives on the owner thread; posted messages and timers go to it.
    // Deleted later (never while one of its calls runs) when the target goes.
    QObject* mailbox = nullptr;
    std::atomic<bool> alive{true};
};

std::intptr_t handleIfAlive(Target& target, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam, MessageOrigin origin) {
    if (!target.alive)
        return 0;
    OriginScope scope(origin);
    return target.target->handleMessage(message, wParam, lParam);
}

bool runsEventLoop(QThread* thread) {
    if (!thread->eventDispatcher())
        return false;
    const QCoreApplication* app = QCoreApplication::instance();
    return (app && app->thread() == thread) || thread->loopLevel() > 0 || t_declaredEventLoop;
}

// What a queued message carries besides its numbers.
struct Envelope {
    MessageOrigin origin = MessageOrigin::ThisProgram;
    std::shared_ptr<const void> keepAlive;
};

}  // namespace

struct MessageDispatcher::Impl {
    std::mutex lock;  // the registry lock; guards everything below but the atomics
    std::unordered_map<WindowHandle, std::shared_ptr<Target>> targets;
    std::map<TimerKey, std::uint64_t> timerGenerations;
    std::uint64_t nextTimerGeneration = 1;

    QtTimerSource qtTimers;
    std::atomic<TimerSource*> installedTimers{nullptr};

    mutable std::mutex routerLock;  // a leaf; guards router
    std::shared_ptr<RemoteRouter> router;

    // Runs `call` on the installed router, kept alive for the call.
    template <typename Result, typename Call>
    Result callRouter(Result fallback, Call call) {
        std::shared_ptr<RemoteRouter> inUse;
        {
            std::lock_guard guard(routerLock);
            inUse = router;
        }
        return inUse ? call(*inUse) : fallback;
    }

    TimerSource& timers() {
        TimerSource* source = installedTimers.load();
        return source ? *source : qtTimers;
    }

    std::shared_ptr<Target> find(WindowHandle handle) {
        std::lock_guard guard(lock);
        auto found = targets.find(handle);
        return found == targets.end() ? nullptr : found->second;
    }

    // Posts `call` to the target's event queue. Posting under the registry
    // lock keeps the mailbox from being deleted meanwhile: the mailbox is
    // only given up (under the same lock) after its target left the map.
    bool post(WindowHandle handle, std::function<void(Target&)> call) {
        std::lock_guard guard(lock);
        auto found = targets.find(handle);
        if (found == targets.end())
            return false;
        std::shared_ptr<Target> target = found->second;
        QMetaObject::invokeMethod(
            target->mailbox, [target, call = std::move(call)] { call(*target); },
            Qt::QueuedConnection);
        return true;
    }

    bool postMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam, Envelope envelope = {}) {
        return post(handle, [=](Target& target) {
            handleIfAlive(target, message, wParam, lParam, envelope.origin);
        });
    }

    // Queues a sent message to the owner's inbox.
    bool queueSent(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam, std::shared_ptr<Delivery> delivery,
                   Envelope envelope = {}) {
        std::shared_ptr<Target> target = find(handle);
        if (!target)
            return false;
        return target->inbox->push([target, message, wParam, lParam, delivery, envelope] {
            if (!delivery->wanted())
                return;
            delivery->finish(handleIfAlive(*target, message, wParam, lParam, envelope.origin));
        });
    }

    std::intptr_t sendAndWait(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
        std::shared_ptr<Target> target = find(handle);
        if (!target)
            return 0;
        if (target->owner == QThread::currentThread())
            return handleIfAlive(*target, message, wParam, lParam, MessageOrigin::ThisProgram);
        auto wait = std::make_shared<SendWait>();
        auto delivery = std::make_shared<Delivery>([wait](std::intptr_t r) { wait->complete(r); });
        if (!queueSent(handle, message, wParam, lParam, std::move(delivery)))
            return 0;
        wait->local.wait([&] { return wait->isDone(); });
        std::lock_guard guard(wait->lock);
        return wait->result;
    }

    void runOnOwner(WindowHandle handle, const std::shared_ptr<Target>& target,
                    std::function<void()> call) {
        if (target->owner == QThread::currentThread()) {
            call();
        } else {
            post(handle, [call = std::move(call)](Target&) { call(); });
        }
    }

    // Takes the target out of the registry; returns it (nullptr when it was
    // not there) and the keys of its timers.
    std::shared_ptr<Target> remove(WindowHandle handle, std::vector<TimerKey>& timerKeys) {
        std::lock_guard guard(lock);
        auto found = targets.find(handle);
        if (found == targets.end())
            return nullptr;
        std::shared_ptr<Target> target = found->second;
        targets.erase(found);
        target->alive = false;
        for (auto it = timerGenerations.begin(); it != timerGenerations.end();) {
            if (it->first.handle == handle) {
                timerKeys.push_back(it->first);
                it = timerGenerations.erase(it);
            } else {
                ++it;
            }
        }
        target->mailbox->deleteLater();
        return target;
    }

    void fireTimer(const TimerKey& key, std::uint64_t generation) {
        std::shared_ptr<Target> target;
        bool killed = false;
        {
            std::lock_guard guard(lock);
            auto found = timerGenerations.find(key);
            if (found == timerGenerations.end()) {
                killed = true;  // killed while its start was still queued
            } else if (found->second != generation) {
                return;  // an older start; the newer one replaces it
            } else if (auto owner = targets.find(key.handle); owner != targets.end()) {
                target = owner->second;
            }
        }
        if (killed) {
            timers().stop(key);
        } else if (target && target->owner == QThread::currentThread()) {
            handleIfAlive(*target, WM_TIMER, key.id, 0, MessageOrigin::ThisProgram);
        } else if (target) {
            postMessage(key.handle, WM_TIMER, key.id, 0);
        }
    }
};

MessageDispatcher::MessageDispatcher() : impl_(std::make_unique<Impl>()) {}
MessageDispatcher::~MessageDispatcher() = default;

MessageDispatcher& MessageDispatcher::instance() {
    static MessageDispatcher dispatcher;
    return dispatcher;
}

std::uint32_t MessageDispatcher::programSlot() {
    return ProgramSlot::current();
}

void MessageDispatcher::declareEventLoopThread() {
    t_declaredEventLoop = true;
}

MessageOrigin MessageDispatcher::currentMessageOrigin() {
    return t_origin;
}

WindowRegistration MessageDispatcher::registerTarget(MessageTarget& target) {
    QThread* self = QThread::currentThread();
    if (!runsEventLoop(self)) {
        qWarning("MessageDispatcher: thread \"%s\" runs no event loop; its target gets no handle",
                 qUtf8Printable(self->objectName()));
        return {};
    }
    // Handles are never reused; a program that ran out registers no more.
    ProgramSlot& slot = ProgramSlot::thisProcess();
    const WindowHandle handle = WindowHandle::make(slot.number(), slot.takeSerial());
    if (handle.serial() == 0) {
        qWarning("MessageDispatcher: all %u handles of this program are given out",
                 WindowHandle::kMaxSerial);
        return {};
    }
    auto entry = std::make_shared<Target>();
    entry->target = &target;
    entry->owner = self;
    entry->inbox = ThreadInbox::current();
    entry->mailbox = new QObject;
    {
        std::lock_guard guard(impl_->lock);
        impl_->targets.emplace(handle, entry);
    }
    // A thread that ends with targets still registered takes them along,
    // timers included (finished is emitted on the ending thread).
    QObject::connect(
        entry->owner, &QThread::finished, entry->mailbox,
        [this, handle] { unregisterTarget(handle); }, Qt::DirectConnection);
    return WindowRegistration(handle);
}

void MessageDispatcher::unregisterTarget(WindowHandle handle) {
    std::vector<TimerKey> timerKeys;
    std::shared_ptr<Target> target = impl_->remove(handle, timerKeys);
    if (!target || target->owner != QThread::currentThread())
        return;
    for (const TimerKey& key : timerKeys)
        impl_->timers().stop(key);
}

std::intptr_t MessageDispatcher::sendMessage(WindowHandle handle, std::uint32_t message,
                                             std::uintptr_t wParam, std::intptr_t lParam) {
    if (handle.isNull())
        return 0;
    if (!isLocal(handle)) {
        return impl_->callRouter(std::intptr_t{0}, [&](RemoteRouter& router) {
            return router.sendRemote(handle, message, wParam, lParam);
        });
    }
    return impl_->sendAndWait(handle, message, wParam, lParam);
}

bool MessageDispatcher::postMessage(WindowHandle handle, std::uint32_t message,
                                    std::uintptr_t wParam, std::intptr_t lParam) {
    if (handle.isNull() || message == WM_COPYDATA)
        return false;
    if (!isLocal(handle)) {
        return impl_->callRouter(false, [&](RemoteRouter& router) {
            return router.postRemote(handle, message, wParam, lParam);
        });
    }
    return impl_->postMessage(handle, message, wParam, lParam);
}

// A target of this program from the registry; another program's from what
// `ask` gets of the router.
bool MessageDispatcher::isTarget(WindowHandle handle,
                                 bool (RemoteRouter::*ask)(WindowHandle)) {
    if (handle.isNull())
        return false;
    if (!isLocal(handle)) {
        return impl_->callRouter(
            false, [&](RemoteRouter& router) { return (router.*ask)(handle); });
    }
    return impl_->find(handle) != nullptr;
}

bool MessageDispatcher::isWindow(WindowHandle handle) {
    return isTarget(handle, &RemoteRouter::isRemoteWindow);
}

bool MessageDispatcher::mayBeWindow(WindowHandle handle) {
    return isTarget(handle, &RemoteRouter::mayBeRemoteWindow);
}

std::intptr_t MessageDispatcher::sendLocal(WindowHandle handle, std::uint32_t message,
                                           std::uintptr_t wParam, std::intptr_t lParam) {
    if (handle.isNull() || !isLocal(handle))
        return 0;
    return impl_->sendAndWait(handle, message, wParam, lParam);
}

bool MessageDispatcher::postLocal(WindowHandle handle, std::uint32_t message,
                                  std::uintptr_t wParam, std::intptr_t lParam) {
    if (handle.isNull() || !isLocal(handle) || message == WM_COPYDATA)
        return false;
    return impl_->postMessage(handle, message, wParam, lParam);
}

bool MessageDispatcher::isLocalWindow(WindowHandle handle) {
    return !handle.isNull() && isLocal(handle) && impl_->find(handle) != nullptr;
}

bool MessageDispatcher::sendMessageCallback(WindowHandle handle, std::uint32_t message,
                                            std::uintptr_t wParam, std::intptr_t lParam,
                                            std::function<void(std::intptr_t)> onResult) {
    if (handle.isNull() || !isLocal(handle))
        return false;
    auto delivery = std::make_shared<Delivery>(std::move(onResult));
    if (impl_->queueSent(handle, message, wParam, lParam, delivery))
        return true;
    delivery->cancel();  // not queued: the caller learns it from the result
    return false;
}

bool MessageDispatcher::sendFromOtherProgram(WindowHandle handle, std::uint32_t message,
                                             std::uintptr_t wParam, std::intptr_t lParam,
                                             std::shared_ptr<const void> keepAlive,
                                             std::function<bool()> stillWanted,
                                             std::function<void(std::intptr_t)> onResult) {
    if (handle.isNull() || !isLocal(handle))
        return false;
    auto delivery = std::make_shared<Delivery>(std::move(onResult), std::move(stillWanted));
    const Envelope envelope{MessageOrigin::OtherProgram, std::move(keepAlive)};
    if (impl_->queueSent(handle, message, wParam, lParam, delivery, envelope))
        return true;
    delivery->cancel();
    return false;
}

bool MessageDispatcher::postFromOtherProgram(WindowHandle handle, std::uint32_t message,
                                             std::uintptr_t wParam, std::intptr_t lParam,
                                             std::shared_ptr<const void> keepAlive) {
    if (handle.isNull() || !isLocal(handle))
        return false;
    return impl_->postMessage(handle, message, wParam, lParam,
                              Envelope{MessageOrigin::OtherProgram, std::move(keepAlive)});
}

bool MessageDispatcher::setTimer(WindowHandle handle, std::uintptr_t timerId,
                                 std::uint32_t intervalMs) {
    const std::uint32_t interval = std::max(intervalMs, kMinimumTimerIntervalMs);
    const TimerKey key{handle, timerId};
    std::shared_ptr<Target> target;
    std::uint64_t generation = 0;
    {
        std::lock_guard guard(impl_->lock);
        auto found = impl_->targets.find(handle);
        if (found == impl_->targets.end())
            return false;
        target = found->second;
        generation = impl_->nextTimerGeneration++;
        impl_->timerGenerations[key] = generation;
    }
    Impl* impl = impl_.get();
    QObject* context = target->mailbox;
    impl->runOnOwner(handle, target, [impl, key, interval, context, generation] {
        impl->timers().start(key, interval, context,
                             [impl, key, generation] { impl->fireTimer(key, generation); });
    });
    return true;
}

bool MessageDispatcher::killTimer(WindowHandle handle, std::uintptr_t timerId) {
    const TimerKey key{handle, timerId};
    std::shared_ptr<Target> target;
    {
        std::lock_guard guard(impl_->lock);
        if (impl_->timerGenerations.erase(key) == 0)
            return false;
        auto found = impl_->targets.find(handle);
        if (found != impl_->targets.end())
            target = found->second;
    }
    if (target) {
        Impl* impl = impl_.get();
        impl->runOnOwner(handle, target, [impl, key] { impl->timers().stop(key); });
    }
    return true;
}

void MessageDispatcher::setTimerSource(TimerSource* source) {
    impl_->installedTimers = source;
}

void MessageDispatcher::setRemoteRouter(std::shared_ptr<RemoteRouter> router) {
    std::shared_ptr<RemoteRouter> previous;
    {
        std::lock_guard guard(impl_->routerLock);
        previous = std::exchange(impl_->router, std::move(router));
    }
    // `previous` may be the last reference: it goes here, outside the lock.
}

std::shared_ptr<RemoteRouter> MessageDispatcher::remoteRouter() const {
    std::lock_guard guard(impl_->routerLock);
    return impl_->router;
}

WindowRegistration& WindowRegistration::operator=(WindowRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

void WindowRegistration::reset() {
    if (handle_.isNull())
        return;
    MessageDispatcher::instance().unregisterTarget(handle_);
    handle_ = {};
}

}  // namespace platform
