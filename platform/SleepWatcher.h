#pragma once
// Follows the desktop's suspend and resume: logind announces both on the
// system bus with org.freedesktop.login1.Manager's signal PrepareForSleep
// (true before the machine sleeps, false after it woke up). Only the owner of
// the name "org.freedesktop.login1" is listened to, so no other program on
// the bus can fake a suspend.
//
// Without a bus the watcher does nothing but say so in the log; without
// logind on the bus it says so too and listens anyway, in case logind starts
// later.
//
// Threads: owned by the thread that creates it (the user-interface thread);
// the callback runs there, from its event loop.

#include <functional>

#include <QObject>
#include <QString>

namespace platform {

class SleepWatcher final : public QObject {
    Q_OBJECT
public:
    enum class Change { Suspending, Resumed };
    using Callback = std::function<void(Change)>;

    static constexpr const char* kService = "org.freedesktop.login1";
    static constexpr const char* kPath = "/org/freedesktop/login1";
    static constexpr const char* kInterface = "org.freedesktop.login1.Manager";
    static constexpr const char* kSignal = "PrepareForSleep";

    // Listens on the system bus, or on the bus at busAddress when one is given.
    explicit SleepWatcher(Callback callback, const QString& busAddress = {},
                          QObject* parent = nullptr);
    ~SleepWatcher() override;
    SleepWatcher(const SleepWatcher&) = delete;
    SleepWatcher& operator=(const SleepWatcher&) = delete;

    // true when it listens for the signal.
    bool isWatching() const { return watching_; }

private:
    // Called by the bus connection, which names its receivers by slot name.
    Q_SLOT void onPrepareForSleep(bool suspending);

    Callback callback_;
    QString connectionName_;
    bool ownConnection_ = false;
    bool watching_ = false;
};

}  // namespace platform
