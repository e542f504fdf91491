#pragma once
// A relay server that a test plays byte by byte: it listens on 127.0.0.1 at
// a free port, and a script run on a thread of its own accepts each
// connection, reads what the client sends and writes the relay's exact
// bytes. Every wait is bounded; a script that waits in vain fails its test.

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include "tests/client/transfer/LoopbackSockets.h"
#include "tests/platform/TestThreads.h"

namespace relay_test {

// One accepted connection.
class RelayConnection {
public:
    explicit RelayConnection(int fd) : fd_(fd) {}
    ~RelayConnection() { close(); }
    RelayConnection(const RelayConnection&) = delete;
    RelayConnection& operator=(const RelayConnection&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Reads until what came since the last take ends with `end`; returns it
    // all and takes it. Empty (and a test failure) when it does not come.
    QByteArray readUntil(const QByteArray& end) {
        const QDeadlineTimer deadline(platform::test::kBoundMs);
        while (!pending_.endsWith(end)) {
            if (!readSome(deadline)) {
                ADD_FAILURE() << "the relay waited in vain for \"" << end.toStdString()
                              << "\"; it had \"" << pending_.toStdString() << "\"";
                return {};
            }
        }
        QByteArray taken;
        taken.swap(pending_);
        return taken;
    }
    // Exactly `count` bytes (fewer when the client closes first).
    QByteArray readExactly(qsizetype count) {
        const QDeadlineTimer deadline(platform::test::kBoundMs);
        while (pending_.size() < count && readSome(deadline)) {
        }
        QByteArray taken = pending_.left(count);
        pending_.remove(0, taken.size());
        return taken;
    }
    // true when the client closed its side within the bound.
    bool waitForClientClose() {
        const QDeadlineTimer deadline(platform::test::kBoundMs);
        while (readSome(deadline)) {
        }
        return closedByPeer_;
    }
    void write(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            const ssize_t put = ::send(fd_, bytes.constData() + sent,
                                       static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (put <= 0)
                return;
            sent += put;
        }
    }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Everything read but not taken yet.
    const QByteArray& pending() const { return pending_; }

private:
    bool readSome(const QDeadlineTimer& deadline) {
        if (fd_ < 0 || closedByPeer_)
            return false;
        pollfd entry{fd_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(deadline.remainingTime()));
        if (ready <= 0)
            return false;
        char bytes[4096];
        const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
        if (got <= 0) {
            closedByPeer_ = true;
            return false;
        }
        pending_.append(bytes, got);
        return true;
    }

    int fd_;
    bool closedByPeer_ = false;
    QByteArray pending_;
};

class ScriptedRelay {
public:
    ScriptedRelay() { fd_ = transfer::test::LoopbackListener(8, port_); }
    ~ScriptedRelay() {
        finish();
        if (fd_ >= 0)
            ::close(fd_);
    }
    ScriptedRelay(const ScriptedRelay&) = delete;
    ScriptedRelay& operator=(const ScriptedRelay&) = delete;

    int port() const { return port_; }

    // The next connection, or null (and a test failure) when none comes.
    std::unique_ptr<RelayConnection> accept() {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, platform::test::kBoundMs) <= 0) {
            ADD_FAILURE() << "no client connected to the relay";
            return nullptr;
        }
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        return client >= 0 ? std::make_unique<RelayConnection>(client) : nullptr;
    }

    // A client that logs in also fetches its stored items ("get <user>"), in
    // either order with the connection a test waits for: this takes both,
    // answers the fetch that nothing is stored and hands the other one to
    // `other` with the four bytes it began with.
    void acceptBesideStoredItemsFetch(
        qsizetype userIdBytes,
        const std::function<void(RelayConnection&, const QByteArray& start)>& other) {
        for (int n = 0; n < 2; ++n) {
            const std::unique_ptr<RelayConnection> connection = accept();
            if (!connection)
                return;
            const QByteArray start = connection->readExactly(4);
            if (start == "get ") {
                connection->readExactly(userIdBytes);
                connection->write("no\f");
                connection->waitForClientClose();
            } else {
                other(*connection, start);
            }
        }
    }

    // Runs the script on the relay's thread.
    void play(std::function<void(ScriptedRelay&)> script) {
        thread_ = std::thread([this, script = std::move(script)] {
            script(*this);
            done_ = true;
        });
    }
    // Waits (bounded) for the script to end.
    void finish() {
        if (!thread_.joinable())
            return;
        const bool ended = platform::test::pollUntil([this] { return done_.load(); });
        platform::test::joinFinished(thread_, ended);
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> done_{false};
};

}  // namespace relay_test
