#pragma once
// What the transfer socket tests share: a socket thread (a MessageThread on
// which the sockets live), a window that records the messages it gets, a
// byte-scripted loopback peer that plays the receiver or the relay, and the
// program log read back. Every wait is bounded.

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "core/CLogFile.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageThread.h"
#include "tests/client/transfer/LoopbackSockets.h"
#include "tests/platform/TestThreads.h"

namespace transfer::test {

using platform::test::kBoundMs;
using platform::test::pollUntil;

// The transfer socket thread of the tests: runs calls on its worker, where
// the sockets are created, notified and deleted.
class SocketThread final : public platform::ThreadMessageHandler {
public:
    SocketThread() : thread_(*this, QStringLiteral("test socket thread")) {
        if (!thread_.start())
            std::abort();
    }
    ~SocketThread() override { thread_.stop(std::chrono::milliseconds(kBoundMs)); }

    // Runs `call` on the worker and returns once it has run.
    void run(const std::function<void()>& call) {
        Job job{call, {}};
        if (!thread_.post(kRun, 0, reinterpret_cast<std::intptr_t>(&job)) ||
            !pollUntil([&] { return job.done.load(); })) {
            ADD_FAILURE() << "the socket thread did not run the call";
            std::abort();  // the job lives on this stack
        }
    }

    // Queues `call` for the worker without waiting for it; `ran` is set
    // once it has run (a test that shows the worker is free).
    void post(std::function<void()> call, std::shared_ptr<std::atomic<bool>> ran) {
        auto* job = new Posted{std::move(call), std::move(ran)};
        if (!thread_.post(kPosted, 0, reinterpret_cast<std::intptr_t>(job)))
            delete job;
    }

    void onThreadMessage(const platform::ThreadMessage& message) override {
        if (message.message == kPosted) {
            std::unique_ptr<Posted> job(reinterpret_cast<Posted*>(message.lParam));
            job->call();
            *job->ran = true;
            return;
        }
        if (message.message != kRun)
            return;
        auto* job = reinterpret_cast<Job*>(message.lParam);
        job->call();
        job->done = true;
    }

private:
    static constexpr std::uint32_t kRun = platform::WM_USER + 1;
    static constexpr std::uint32_t kPosted = platform::WM_USER + 2;
    struct Posted {
        std::function<void()> call;
        std::shared_ptr<std::atomic<bool>> ran;
    };
    struct Job {
        std::function<void()> call;
        std::atomic<bool> done;
    };
    platform::MessageThread thread_;
};

// The port the transfer manager's listener took, once it listens; 0 when it
// does not within the bound. init waits for the listener only so long, so
// on a busy machine the listener may come up after init has returned.
inline quint16 ListeningPort() {
    CUpDownManager& manager = CUpDownManager::Instance();
    pollUntil([&] { return manager.ListenerPort() != 0; });
    return manager.ListenerPort();
}

// A window that records what it is sent and posted; it lives on a thread of
// its own, so a socket thread that sends to it waits for that thread only.
class EventRecorder final : public platform::MessageTarget {
public:
    struct Message {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };

    EventRecorder() {
        owner_.run([this] {
            registration_ = platform::MessageDispatcher::instance().registerTarget(*this);
        });
    }
    ~EventRecorder() override {
        owner_.run([this] { registration_.reset(); });
    }

    platform::WindowHandle handle() const { return registration_.handle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        std::lock_guard guard(lock_);
        messages_.push_back({message, wParam, lParam});
        return 1;
    }

    std::vector<Message> messages() const {
        std::lock_guard guard(lock_);
        return messages_;
    }
    // The wParams of UM_TRANSFER_EVENT, in order.
    std::vector<int> events() const {
        std::vector<int> codes;
        for (const Message& m : messages()) {
            if (m.message == UM_TRANSFER_EVENT)
                codes.push_back(static_cast<int>(m.wParam));
        }
        return codes;
    }
    bool hasEvent(int code) const {
        for (int event : events()) {
            if (event == code)
                return true;
        }
        return false;
    }
    bool waitForEvent(int code) const {
        return pollUntil([&] { return hasEvent(code); });
    }

private:
    platform::test::OwnerThread owner_;
    platform::WindowRegistration registration_;
    mutable std::mutex lock_;
    std::vector<Message> messages_;
};

// The other end of a transfer connection, driven byte by byte by the test:
// a listener on a free loopback port that accepts one connection.
class ScriptedPeer {
public:
    ScriptedPeer() { listener_ = LoopbackListener(4, port_); }
    ~ScriptedPeer() {
        close();
        if (listener_ >= 0)
            ::close(listener_);
    }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int port() const { return port_; }

    bool accept() {
        if (!waitReadable(listener_, kBoundMs))
            return false;
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return connection_ >= 0;
    }

    // Exactly `count` bytes, or what came before the bound ran out.
    QByteArray read(qsizetype count) {
        QByteArray bytes;
        const QDeadlineTimer deadline(kBoundMs);
        while (bytes.size() < count && !closed_) {
            if (!waitReadable(connection_, static_cast<int>(deadline.remainingTime())))
                break;
            char buffer[16384];
            const qsizetype want = std::min<qsizetype>(count - bytes.size(), sizeof buffer);
            const ssize_t got = ::recv(connection_, buffer, static_cast<size_t>(want), 0);
            if (got <= 0) {
                closed_ = true;
                break;
            }
            bytes.append(buffer, got);
        }
        return bytes;
    }
    // Up to and with `end`; one byte at a time, so nothing after it is taken.
    QByteArray readThrough(char end) {
        QByteArray bytes;
        while (!bytes.endsWith(end)) {
            const QByteArray one = read(1);
            if (one.isEmpty())
                break;
            bytes += one;
        }
        return bytes;
    }
    // What arrives within `ms` (to show that nothing more comes).
    QByteArray readFor(int ms) {
        QByteArray bytes;
        const QDeadlineTimer deadline(ms);
        while (!closed_ && waitReadable(connection_, static_cast<int>(deadline.remainingTime()))) {
            char buffer[4096];
            const ssize_t got = ::recv(connection_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                closed_ = true;
                break;
            }
            bytes.append(buffer, got);
        }
        return bytes;
    }
    // True once the other side has ended the stream (bytes before the end
    // are read and kept in `rest`).
    bool waitForEnd(QByteArray* rest = nullptr) {
        const QDeadlineTimer deadline(kBoundMs);
        while (!closed_ && !deadline.hasExpired()) {
            const QByteArray more =
                readFor(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
            if (rest)
                *rest += more;
        }
        return closed_;
    }

    bool write(QByteArrayView bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = ::send(connection_, bytes.data() + done,
                                        static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += sent;
        }
        return true;
    }

    void close() {
        if (connection_ >= 0)
            ::close(connection_);
        connection_ = -1;
    }
    // Ends the connection with a reset instead of an orderly end.
    void reset() {
        const linger hard{1, 0};
        ::setsockopt(connection_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close();
    }

private:
    static bool waitReadable(int fd, int ms) {
        pollfd wanted{fd, POLLIN, 0};
        return ::poll(&wanted, 1, std::max(ms, 0)) == 1;
    }

    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
    bool closed_ = false;
};

// How many descriptors of this process are open on the file at `path`.
inline int OpenDescriptorsOn(const QString& path) {
    const QByteArray wanted = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    int count = 0;
    QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::Files | QDir::System)) {
        const QByteArray target = QFile::encodeName(QFile::symLinkTarget(fds.filePath(name)));
        if (!wanted.isEmpty() && target == wanted)
            ++count;
    }
    return count;
}

// The program log in a folder of the test, read back between steps.
class LogFileCapture {
public:
    LogFileCapture() { CLogFile::Instance().Open(path(), false); }
    ~LogFileCapture() { CLogFile::Instance().Close(); }

    QByteArray contents() const {
        CLogFile::Instance().Close();
        QFile file(path());
        QByteArray text;
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll();
        CLogFile::Instance().Open(path(), true);
        return text;
    }

private:
    QString path() const { return dir_.filePath(QStringLiteral("transfer.log")); }
    QTemporaryDir dir_;
};

}  // namespace transfer::test
