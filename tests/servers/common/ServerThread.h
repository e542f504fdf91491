#pragma once
// The thread a server double runs on, and the way in from other threads: the
// double's listener is moved here and deleted when the thread ends, and run()
// carries a call to it and waits for the call's result.
// Thread-safe: any thread may call run(), the server thread too (the call then
// runs at once). Construction and destruction belong to the thread that owns
// the double's facade.

#include <type_traits>

#include <QObject>
#include <QString>
#include <QThread>

namespace serverdouble {

class ServerThread {
public:
    // Starts a thread named `name` and moves `listener` there; the thread
    // deletes it when it ends.
    ServerThread(const QString& name, QObject* listener);
    // Ends the thread and waits for it.
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Runs `call` on the server thread and returns what it returns.
    template <typename Call>
    std::invoke_result_t<Call> run(Call call) const;

private:
    QThread thread_;
    QObject* listener_;
};

template <typename Call>
std::invoke_result_t<Call> ServerThread::run(Call call) const {
    using Result = std::invoke_result_t<Call>;
    if (QThread::currentThread() == &thread_)
        return call();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(listener_, call, Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            listener_, [&result, &call] { result = call(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

}  // namespace serverdouble
