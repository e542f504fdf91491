#include "platform/MessageDispatcher.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QThread>

#include "platform/LocalEventWait.h"
#include "platform/WindowMessages.h"

namespace platform {
namespace {

// One queued message. Whoever drops the last copy of it finishes it: the
// owner thread after handling it, or Qt discarding the queued call when the
// target's mailbox goes away. So a waiting sender always wakes.
class Delivery {
public:
    explicit Delivery(std::function<void(std::intptr_t)> onResult)
        : onResult_(std::move(onResult)) {}
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery() { finish(0); }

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
};

// A sender waiting for its result on another thread.
struct SendWait {
    std::mutex lock;  // guards all fields
    std::condition_variable changed;
    bool done = false;
    std::intptr_t result = 0;
    LocalEventWait* local = nullptr;  // set while the sender handles its own messages

    void complete(std::intptr_t value) {
        std::lock_guard guard(lock);
        done = true;
        result = value;
        changed.notify_all();
        if (local)
            local->wake();
    }
    bool isDone() {
        std::lock_guard guard(lock);
        return done;
    }
};

struct Target {
    MessageTarget* target = nullptr;
    QThread* owner = nullptr;
    // Lives on the owner thread; queued calls are posted to it. Deleted
    // later (never while one of its calls runs) when the target goes.
    QObject* mailbox = nullptr;
    std::atomic<bool> alive{true};
};

std::intptr_t handleIfAlive(Target& target, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    return target.alive ? target.target->handleMessage(message, wParam, lParam) : 0;
}

}  // namespace

struct MessageDispatcher::Impl {
    std::mutex lock;  // the registry lock; guards everything below but the atomics
    std::uint32_t nextSerial = 1;
    std::unordered_map<WindowHandle, std::shared_ptr<Target>> targets;
    std::unordered_map<QThread*, int> targetsPerThread;
    std::map<TimerKey, std::uint64_t> timerGenerations;
    std::uint64_t nextTimerGeneration = 1;

    QtTimerSource qtTimers;
    std::atomic<TimerSource*> installedTimers{nullptr};

    // A leaf lock, never held while a router runs.
    std::mutex routerLock;  // guards router and routerCalls
    std::condition_variable routerIdle;
    RemoteRouter* router = nullptr;
    std::unordered_map<RemoteRouter*, int> routerCalls;  // calls still inside each router

    // Runs `call` on the installed router, which setRemoteRouter does not
    // give up before the call has returned; `fallback` without a router.
    template <typename Result, typename Call>
    Result callRouter(Result fallback, Call call) {
        RemoteRouter* inUse = nullptr;
        {
            std::lock_guard guard(routerLock);
            if (!router)
                return fallback;
            inUse = router;
            ++routerCalls[inUse];
        }
        const Result result = call(*inUse);
        {
            std::lock_guard guard(routerLock);
            if (--routerCalls[inUse] == 0)
                routerCalls.erase(inUse);
        }
        routerIdle.notify_all();
        return result;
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

    bool ownsTargets(QThread* thread) {
        std::lock_guard guard(lock);
        auto found = targetsPerThread.find(thread);
        return found != targetsPerThread.end() && found->second > 0;
    }

    // Posts `call` to the target's owner thread. Posting under the registry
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

    bool queueMessage(WindowHandle handle, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam, std::shared_ptr<Delivery> delivery) {
        return post(handle, [=](Target& target) {
            const std::intptr_t result = handleIfAlive(target, message, wParam, lParam);
            if (delivery)
                delivery->finish(result);
        });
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
        if (--targetsPerThread[target->owner] == 0)
            targetsPerThread.erase(target->owner);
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
            handleIfAlive(*target, WM_TIMER, key.id, 0);
        } else if (target) {
            queueMessage(key.handle, WM_TIMER, key.id, 0, nullptr);
        }
    }
};

MessageDispatcher::MessageDispatcher() : impl_(std::make_unique<Impl>()) {}
MessageDispatcher::~MessageDispatcher() = default;

MessageDispatcher& MessageDispatcher::instance() {
    static MessageDispatcher dispatcher;
    return dispatcher;
}

std::uint32_t MessageDispatcher::processId() {
    static const std::uint32_t id = static_cast<std::uint32_t>(::getpid());
    return id;
}

WindowRegistration MessageDispatcher::registerTarget(MessageTarget& target) {
    auto entry = std::make_shared<Target>();
    entry->target = &target;
    entry->owner = QThread::currentThread();
    // Without an event loop nothing queued to the target would ever arrive.
    if (!entry->owner->eventDispatcher())
        return {};
    entry->mailbox = new QObject;
    WindowHandle handle;
    {
        std::lock_guard guard(impl_->lock);
        // Handles are never reused; a process that ran out registers no more.
        if (impl_->nextSerial == 0) {
            delete entry->mailbox;
            return {};
        }
        handle = WindowHandle::make(processId(), impl_->nextSerial++);
        impl_->targets.emplace(handle, entry);
        ++impl_->targetsPerThread[entry->owner];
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
    std::shared_ptr<Target> target = impl_->find(handle);
    if (!target)
        return 0;
    QThread* self = QThread::currentThread();
    if (target->owner == self)
        return handleIfAlive(*target, message, wParam, lParam);

    auto wait = std::make_shared<SendWait>();
    std::optional<LocalEventWait> local;
    if (currentThreadOwnsTargets()) {
        local.emplace();
        wait->local = &*local;
    }
    auto delivery = std::make_shared<Delivery>([wait](std::intptr_t r) { wait->complete(r); });
    if (!impl_->queueMessage(handle, message, wParam, lParam, std::move(delivery)))
        return 0;
    if (local) {
        local->wait([&] { return wait->isDone(); });
    } else {
        std::unique_lock guard(wait->lock);
        wait->changed.wait(guard, [&] { return wait->done; });
    }
    std::lock_guard guard(wait->lock);
    return wait->result;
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
    return impl_->queueMessage(handle, message, wParam, lParam, nullptr);
}

bool MessageDispatcher::isWindow(WindowHandle handle) {
    if (handle.isNull())
        return false;
    if (!isLocal(handle)) {
        return impl_->callRouter(
            false, [&](RemoteRouter& router) { return router.isRemoteWindow(handle); });
    }
    return impl_->find(handle) != nullptr;
}

bool MessageDispatcher::sendMessageCallback(WindowHandle handle, std::uint32_t message,
                                            std::uintptr_t wParam, std::intptr_t lParam,
                                            std::function<void(std::intptr_t)> onResult) {
    if (handle.isNull() || !isLocal(handle))
        return false;
    auto delivery = std::make_shared<Delivery>(std::move(onResult));
    if (impl_->queueMessage(handle, message, wParam, lParam, delivery))
        return true;
    delivery->cancel();  // not queued: the caller learns it from the result
    return false;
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

bool MessageDispatcher::currentThreadOwnsTargets() {
    return impl_->ownsTargets(QThread::currentThread());
}

void MessageDispatcher::setTimerSource(TimerSource* source) {
    impl_->installedTimers = source;
}
void MessageDispatcher::setRemoteRouter(RemoteRouter* router) {
    std::unique_lock guard(impl_->routerLock);
    RemoteRouter* previous = std::exchange(impl_->router, router);
    if (previous == router)
        return;
    // Its owner may destroy the previous router next; each call still in it
    // ends within its own time-out.
    impl_->routerIdle.wait(guard, [&] { return !impl_->routerCalls.contains(previous); });
}
RemoteRouter* MessageDispatcher::remoteRouter() const {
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
