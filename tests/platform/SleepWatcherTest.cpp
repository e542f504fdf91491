#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/SleepWatcher.h"
#include "tests/platform/LogCapture.h"
#include "tests/platform/PrivateSessionBus.h"
#include "tests/platform/TestThreads.h"

namespace {

using platform::SleepWatcher;
using Change = platform::SleepWatcher::Change;
using platform::test::kBoundMs;
using platform::test::PrivateSessionBus;

bool waitForChanges(const std::vector<Change>& changes, std::size_t count) {
    const QDeadlineTimer deadline(kBoundMs);
    while (changes.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return changes.size() >= count;
}

// What logind does on the bus: owns its name and announces sleep.
class FakeLogind {
public:
    explicit FakeLogind(QDBusConnection connection) : connection_(std::move(connection)) {}

    bool start() {
        return connection_.interface()
                   ->registerService(QString::fromLatin1(SleepWatcher::kService))
                   .value() == QDBusConnectionInterface::ServiceRegistered;
    }
    bool prepareForSleep(bool suspending) { return announce(connection_, suspending); }

    // The signal as any connection can send it, with or without the name.
    static bool announce(QDBusConnection& connection, bool suspending) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(SleepWatcher::kPath), QString::fromLatin1(SleepWatcher::kInterface),
            QString::fromLatin1(SleepWatcher::kSignal));
        signal << suspending;
        return connection.send(signal);
    }

private:
    QDBusConnection connection_;
};

class SleepWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.installed())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus_.running()) << bus_.log().constData();
    }

    // A round trip through the daemon: what this connection sent before has
    // been routed on.
    static void flush(QDBusConnection& connection) {
        connection.interface()->isServiceRegistered(QStringLiteral("org.example.None"));
    }

    PrivateSessionBus bus_;
};

TEST_F(SleepWatcherTest, SuspendAndResumeFromLogindReachTheCallbackInOrder) {
    FakeLogind logind(bus_.connection());
    ASSERT_TRUE(logind.start());
    std::vector<Change> changes;
    SleepWatcher watcher([&](Change change) { changes.push_back(change); }, bus_.address());
    ASSERT_TRUE(watcher.isWatching());

    ASSERT_TRUE(logind.prepareForSleep(true));
    ASSERT_TRUE(logind.prepareForSleep(false));
    ASSERT_TRUE(waitForChanges(changes, 2));
    EXPECT_EQ(changes, (std::vector<Change>{Change::Suspending, Change::Resumed}));
}

TEST_F(SleepWatcherTest, ASignalFromAnotherProgramOnTheBusIsIgnored) {
    FakeLogind logind(bus_.connection());
    ASSERT_TRUE(logind.start());
    std::vector<Change> changes;
    SleepWatcher watcher([&](Change change) { changes.push_back(change); }, bus_.address());
    ASSERT_TRUE(watcher.isWatching());

    const QString impostorName = QStringLiteral("sleep-test-impostor");
    {
        QDBusConnection impostor = QDBusConnection::connectToBus(bus_.address(), impostorName);
        ASSERT_TRUE(impostor.isConnected());
        ASSERT_TRUE(FakeLogind::announce(impostor, true));
        flush(impostor);
    }
    QDBusConnection::disconnectFromBus(impostorName);
    ASSERT_TRUE(logind.prepareForSleep(false));
    ASSERT_TRUE(waitForChanges(changes, 1));
    EXPECT_EQ(changes, std::vector<Change>{Change::Resumed});
}

TEST_F(SleepWatcherTest, LogindThatStartsLaterIsHeard) {
    platform::test::LogCapture log;
    std::vector<Change> changes;
    SleepWatcher watcher([&](Change change) { changes.push_back(change); }, bus_.address());
    EXPECT_TRUE(watcher.isWatching());
    EXPECT_TRUE(log.contains(QStringLiteral("org.freedesktop.login1 is not on the bus")));

    FakeLogind logind(bus_.connection());
    ASSERT_TRUE(logind.start());
    // Name ownership news reaches the watcher's connection before a signal
    // sent after it.
    ASSERT_TRUE(logind.prepareForSleep(true));
    ASSERT_TRUE(waitForChanges(changes, 1));
    EXPECT_EQ(changes, std::vector<Change>{Change::Suspending});
}

TEST(SleepWatcherNoBusTest, WithoutABusItOnlySaysSo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    platform::test::LogCapture log;
    int calls = 0;
    SleepWatcher watcher([&](Change) { ++calls; },
                         QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("none")));
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_TRUE(log.contains(QStringLiteral("suspend and resume are not followed")));
    EXPECT_EQ(calls, 0);
}

}  // namespace
