#pragma once
// A relay double on a free loopback port and raw clients that talk to it
// byte by byte, so every byte the relay sends is checked in order.
// One test thread.

#include <memory>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include "tests/servers/messenger/tests/RawClient.h"
#include "tests/servers/relay/RelayServer.h"

namespace relayserver::test {

using messengerserver::test::expectNext;
using messengerserver::test::kBoundMs;
using messengerserver::test::RawClient;

inline const QByteArray kPrefix = kHttpPrefix;
// Short, so the openers without an end mark are taken quickly.
inline constexpr int kTestQuietMs = 40;

// 24-character Base64 groups as a sender writes them, each ending in "==".
inline QByteArray groups(int count, char filler = 'A') {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray(22, static_cast<char>(filler + i % 20)) + "==";
    return text;
}

// What a hook heard, shared with the hook so it outlives the test body even
// when the relay thread is still in the hook as the test ends.
template <typename Value>
class Heard {
public:
    static std::shared_ptr<Heard> make() { return std::make_shared<Heard>(); }

    void append(const Value& value) {
        QMutexLocker lock(&mutex_);
        values_.append(value);
    }
    // All that was heard once at least `count` values came, or when the
    // bound passed.
    QList<Value> waitFor(qsizetype count) const {
        const QDeadlineTimer deadline(kBoundMs);
        while (!deadline.hasExpired()) {
            {
                QMutexLocker lock(&mutex_);
                if (values_.size() >= count)
                    return values_;
            }
            QThread::msleep(1);
        }
        QMutexLocker lock(&mutex_);
        return values_;
    }

private:
    mutable QMutex mutex_;
    QList<Value> values_;
};

class RelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        relay_.setQuietMs(kTestQuietMs);
        ASSERT_TRUE(relay_.listen());
    }

    // Connects as the next session.
    void connect(RawClient& client) {
        ASSERT_TRUE(client.connectTo(relay_.port()));
        ASSERT_TRUE(relay_.waitForSessions(++sessions_, kBoundMs));
    }

    // Connects, sends the opener and waits until the relay has taken it.
    int open(RawClient& client, const QByteArray& opener) {
        const int session = sessions_;
        connect(client);
        sent_[session] += opener.size();
        EXPECT_TRUE(client.write(opener));
        EXPECT_TRUE(relay_.waitForOpener(session, kBoundMs));
        return session;
    }

    // Sends and waits until the relay has acted on every byte so far.
    void say(RawClient& client, int session, const QByteArray& bytes) {
        sent_[session] += bytes.size();
        ASSERT_TRUE(client.write(bytes));
        ASSERT_TRUE(relay_.waitForReceivedCount(session, sent_[session], kBoundMs));
    }

    // Nothing came before this point: a marker sent now is the next thing.
    void expectNothingMore(RawClient& client, int session) {
        ASSERT_TRUE(relay_.send(session, "MARK\f"));
        expectNext(client, "MARK\f");
    }

    RelayServer relay_;
    int sessions_ = 0;
    QHash<int, qint64> sent_;
};

}  // namespace relayserver::test
