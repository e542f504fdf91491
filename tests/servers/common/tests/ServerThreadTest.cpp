// The way into a double's server thread: calls run there and hand back their
// result, a call made on the server thread itself runs at once instead of
// waiting for itself, and the listener goes with the thread.

#include <atomic>
#include <memory>
#include <thread>

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include "tests/platform/TestThreads.h"
#include "tests/servers/common/ServerThread.h"

namespace serverdouble::test {
namespace {

TEST(ServerThreadTest, RunsTheCallOnTheServerThreadAndReturnsItsResult) {
    auto* listener = new QObject;
    ServerThread thread(QStringLiteral("double under test"), listener);
    const QString ranOn = thread.run([] { return QThread::currentThread()->objectName(); });
    EXPECT_EQ(ranOn, QStringLiteral("double under test"));
    EXPECT_EQ(thread.run([listener] { return listener->thread() == QThread::currentThread(); }),
              true);
    int calls = 0;
    thread.run([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(ServerThreadTest, ACallFromTheServerThreadRunsAtOnce) {
    ServerThread thread(QStringLiteral("double under test"), new QObject);
    std::atomic<int> inner{0};
    std::atomic<bool> finished{false};
    // Were the inner call queued, the server thread would wait for itself;
    // the helper thread would then stay stuck and the bounded wait fail.
    std::thread caller([&] {
        inner = thread.run([&thread] { return thread.run([] { return 7; }); });
        finished = true;
    });
    const bool done = platform::test::pollUntil([&] { return finished.load(); });
    EXPECT_TRUE(done);
    platform::test::joinFinished(caller, done);
    EXPECT_EQ(inner, 7);
}

TEST(ServerThreadTest, TheListenerIsDeletedWhenTheThreadEnds) {
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    {
        auto* listener = new QObject;
        QObject::connect(listener, &QObject::destroyed, [deleted] { *deleted = true; });
        ServerThread thread(QStringLiteral("double under test"), listener);
        EXPECT_FALSE(*deleted);
    }
    EXPECT_TRUE(*deleted);
}

}  // namespace
}  // namespace serverdouble::test
