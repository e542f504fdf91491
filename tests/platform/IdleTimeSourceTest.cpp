#include <functional>
#include <memory>
#include <vector>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/IdleTimeSource.h"
#include "tests/platform/PrivateSessionBus.h"
#include "tests/platform/TestThreads.h"
#include "tests/support/XvfbServer.h"

namespace {

using platform::test::kBoundMs;

// A display that no X server serves: the X11 source never answers.
constexpr const char* kNoDisplay = "unix:99999";
// Far more than one call time-out, far less than Qt's own 25-second default.
constexpr int kCallBoundMs = 10000;

using platform::test::firstLine;
using platform::test::PrivateSessionBus;
using platform::test::stop;

// The helper program serving the desktop's idle services, as
// "<service>=<answer>" arguments (see helpers/FakeIdleService.cpp).
class FakeIdleService {
public:
    FakeIdleService(const QString& busAddress, const QStringList& services) {
        process_.setProgram(QStringLiteral(TESSALY_FAKE_IDLE_SERVICE));
        process_.setArguments(QStringList{busAddress} + services);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        ready_ = process_.waitForStarted(kBoundMs) && firstLine(process_) == "ready";
    }
    ~FakeIdleService() { stop(process_); }
    FakeIdleService(const FakeIdleService&) = delete;
    FakeIdleService& operator=(const FakeIdleService&) = delete;

    bool ready() const { return ready_; }
    void end() { stop(process_); }

private:
    QProcess process_;
    bool ready_ = false;
};

using SourceFactory = std::function<std::unique_ptr<platform::IdleTimeSource>(QDBusConnection)>;

const SourceFactory kScreenSaver = [](QDBusConnection bus) {
    return platform::makeScreenSaverIdleTimeSource(bus);
};
const SourceFactory kGnome = [](QDBusConnection bus) {
    return platform::makeGnomeIdleMonitorSource(bus);
};
const SourceFactory kSystem = [](QDBusConnection bus) {
    return platform::makeSystemIdleTimeSource(bus, kNoDisplay);
};

class DesktopIdleOverDBus : public ::testing::Test {
protected:
    static constexpr std::uint32_t kNow = 50'000'000;

    void SetUp() override {
        if (!bus_.installed())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(bus_.running()) << "dbus-daemon did not start: " << bus_.log().toStdString();
        clock_.setTickCount(kNow);
        platform::setClock(&clock_);
    }
    void TearDown() override { platform::setClock(nullptr); }

    // Starts a helper serving `services`; the test fails when it does not
    // come up. Ended at the latest with the fixture, before the bus.
    FakeIdleService& serve(const QStringList& services) {
        helpers_.push_back(std::make_unique<FakeIdleService>(bus_.address(), services));
        EXPECT_TRUE(helpers_.back()->ready()) << services.join(u' ').toStdString();
        return *helpers_.back();
    }

    PrivateSessionBus bus_;
    platform::ManualClock clock_;
    std::vector<std::unique_ptr<FakeIdleService>> helpers_;
};

TEST_F(DesktopIdleOverDBus, EachSourceAsksItsOwnServiceAndPlacesTheLastInput) {
    serve({"screensaver=1500", "gnome=3500"});
    EXPECT_EQ(kScreenSaver(bus_.connection())->lastInputTick(), kNow - 1500);
    EXPECT_EQ(kGnome(bus_.connection())->lastInputTick(), kNow - 3500);
}

TEST_F(DesktopIdleOverDBus, ScreenSaverIsAlsoFoundAtTheOlderPath) {
    serve({"screensaver-old-path=2500"});
    EXPECT_EQ(kScreenSaver(bus_.connection())->lastInputTick(), kNow - 2500);
}

TEST_F(DesktopIdleOverDBus, LastInputWrapsOnTheTickScale) {
    serve({"screensaver=5000", "gnome=7000"});
    clock_.setTickCount(1000);
    EXPECT_EQ(kScreenSaver(bus_.connection())->lastInputTick(), 0xFFFFF060u);  // 1000 - 5000
    EXPECT_EQ(kGnome(bus_.connection())->lastInputTick(), 0xFFFFE890u);        // 1000 - 7000
}

TEST_F(DesktopIdleOverDBus, IdleTimeBeyondTheTickSpanReadsAsTheLongestIdle) {
    // 2^32 + 5 ms: cut to 32 bits it would read as 5 ms, an active user.
    serve({"gnome=4294967301"});
    const std::optional<std::uint32_t> last = kGnome(bus_.connection())->lastInputTick();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(kNow - *last, 0xFFFFFFFFu);
}

TEST_F(DesktopIdleOverDBus, SourceTellsNothingWhenItsServiceCannot) {
    struct Case {
        const char* name;
        SourceFactory source;
        QStringList services;
    };
    const Case cases[] = {
        {"screen saver absent", kScreenSaver, {"gnome=1000"}},
        {"screen saver errs", kScreenSaver, {"screensaver=error"}},
        {"screen saver silent", kScreenSaver, {"screensaver=silent"}},
        {"screen saver answers text", kScreenSaver, {"screensaver=text"}},
        {"GNOME absent", kGnome, {"screensaver=1000"}},
        {"GNOME errs", kGnome, {"gnome=error"}},
        {"GNOME silent", kGnome, {"gnome=silent"}},
        {"GNOME answers text", kGnome, {"gnome=text"}},
    };
    for (const Case& c : cases) {
        FakeIdleService helper(bus_.address(), c.services);
        ASSERT_TRUE(helper.ready()) << c.name;
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(c.source(bus_.connection())->lastInputTick(), std::nullopt) << c.name;
        EXPECT_LT(elapsed.elapsed(), kCallBoundMs) << c.name;
    }
}

TEST_F(DesktopIdleOverDBus, SilentServiceCostsOneTimeOut) {
    serve({"screensaver=silent", "gnome=silent"});
    for (const SourceFactory& source : {kScreenSaver, kGnome}) {
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(source(bus_.connection())->lastInputTick(), std::nullopt);
        // It did wait for the answer, and gave up long before Qt would.
        EXPECT_GE(elapsed.elapsed(), platform::kDesktopIdleCallTimeoutMs / 2);
        EXPECT_LT(elapsed.elapsed(), kCallBoundMs);
    }
}

TEST_F(DesktopIdleOverDBus, SystemSourceTakesTheFirstThatAnswers) {
    struct Case {
        QStringList services;
        std::optional<std::uint32_t> idle;
    };
    const Case cases[] = {
        {{"screensaver=1000", "gnome=2000"}, 1000},
        {{"screensaver-old-path=1000", "gnome=2000"}, 1000},
        {{"gnome=2000"}, 2000},
        {{"screensaver=error", "gnome=2000"}, 2000},
        {{"screensaver=text", "gnome=2000"}, 2000},
        {{"screensaver=silent", "gnome=2000"}, 2000},
        {{"screensaver=error", "gnome=error"}, std::nullopt},
        {{"screensaver=silent", "gnome=silent"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string name = c.services.join(u' ').toStdString();
        std::optional<FakeIdleService> helper;
        if (!c.services.isEmpty()) {
            helper.emplace(bus_.address(), c.services);
            ASSERT_TRUE(helper->ready()) << name;
        }
        QElapsedTimer elapsed;
        elapsed.start();
        const std::optional<std::uint32_t> last = kSystem(bus_.connection())->lastInputTick();
        EXPECT_LT(elapsed.elapsed(), kCallBoundMs) << name;
        if (c.idle)
            EXPECT_EQ(last, kNow - *c.idle) << name;
        else
            EXPECT_EQ(last, std::nullopt) << name;
    }
}

TEST_F(DesktopIdleOverDBus, SystemSourceKeepsItsChoiceUntilItStopsAnswering) {
    const std::unique_ptr<platform::IdleTimeSource> source = kSystem(bus_.connection());
    FakeIdleService& gnome = serve({"gnome=2000"});
    EXPECT_EQ(source->lastInputTick(), kNow - 2000);

    // The preferred service appearing later does not displace the kept one.
    FakeIdleService& screenSaver = serve({"screensaver=1000"});
    EXPECT_EQ(source->lastInputTick(), kNow - 2000);

    gnome.end();
    ASSERT_TRUE(bus_.waitUntilUnowned(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
    EXPECT_EQ(source->lastInputTick(), kNow - 1000);

    screenSaver.end();
    ASSERT_TRUE(bus_.waitUntilUnowned(QStringLiteral("org.freedesktop.ScreenSaver")));
    EXPECT_EQ(source->lastInputTick(), std::nullopt);

    serve({"gnome=3000"});
    EXPECT_EQ(source->lastInputTick(), kNow - 3000);
}

TEST_F(DesktopIdleOverDBus, SystemSourcePrefersTheDesktopToTheDisplay) {
    testsupport::XvfbServer xvfb;
    if (!xvfb.running())
        GTEST_SKIP() << "Xvfb is not installed";
    // Longer idle than the fresh virtual display can have.
    serve({"screensaver=1200000"});
    const auto source = platform::makeSystemIdleTimeSource(bus_.connection(), xvfb.display());
    EXPECT_EQ(source->lastInputTick(), kNow - 1200000);
}

TEST_F(DesktopIdleOverDBus, SessionBusIsTheDefault) {
    serve({"screensaver=4000"});
    // The process-wide session bus is opened on first use, here.
    const bool hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
    const auto source = platform::makeSystemIdleTimeSource(kNoDisplay);
    const std::optional<std::uint32_t> last = source->lastInputTick();
    if (hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(last, kNow - 4000);
}

TEST(IdleTimeSource, WithoutASessionBusNoSourceTells) {
    const QDBusConnection noBus(QStringLiteral("idle-test-no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    for (const SourceFactory& source : {kScreenSaver, kGnome, kSystem})
        EXPECT_EQ(source(noBus)->lastInputTick(), std::nullopt);
}

TEST(IdleTimeSource, DisplayThatCannotBeReachedTellsNothing) {
    const std::unique_ptr<platform::IdleTimeSource> source =
        platform::makeX11IdleTimeSource(kNoDisplay);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->lastInputTick(), std::nullopt);
    // Asking again neither retries nor fails differently.
    EXPECT_EQ(source->lastInputTick(), std::nullopt);
}

class IdleTimeSourceOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xvfb_.running())
            GTEST_SKIP() << "Xvfb is not installed";
        platform::setClock(&clock_);
    }
    void TearDown() override { platform::setClock(nullptr); }

    // Idle milliseconds as the source reports them against the installed clock.
    std::uint32_t idleNow(platform::IdleTimeSource& source) {
        const std::optional<std::uint32_t> last = source.lastInputTick();
        EXPECT_TRUE(last.has_value());
        return clock_.tickCount() - last.value_or(clock_.tickCount());
    }

    testsupport::XvfbServer xvfb_;
    platform::ManualClock clock_;
};

TEST_F(IdleTimeSourceOnXvfb, ReportsTheServersGrowingIdleTime) {
    const auto source = platform::makeX11IdleTimeSource(xvfb_.display());
    clock_.setTickCount(50'000'000);
    const std::uint32_t first = idleNow(*source);
    QThread::msleep(300);
    const std::uint32_t second = idleNow(*source);
    // Nobody touches a fresh virtual server: its idle time only grows.
    EXPECT_LT(first, 10u * 60 * 1000);
    EXPECT_GE(second, first + 200);
}

TEST_F(IdleTimeSourceOnXvfb, IdleTimeSurvivesTheTickCountWrapping) {
    const auto source = platform::makeX11IdleTimeSource(xvfb_.display());
    // Just after the wrap the last input lies "above" now; the unsigned
    // difference still gives a small idle time.
    clock_.setTickCount(5);
    const std::uint32_t idle = idleNow(*source);
    EXPECT_LT(idle, 10u * 60 * 1000);
}

TEST_F(IdleTimeSourceOnXvfb, SystemSourceFallsBackToTheDisplay) {
    // No session bus at all: neither desktop service can answer.
    const auto source = platform::makeSystemIdleTimeSource(
        QDBusConnection(QStringLiteral("idle-test-no-bus")), xvfb_.display());
    clock_.setTickCount(50'000'000);
    EXPECT_LT(idleNow(*source), 10u * 60 * 1000);
}

}  // namespace
