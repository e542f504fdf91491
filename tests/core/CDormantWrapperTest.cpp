#include <dlfcn.h>

#include <QDBusConnection>
#include <QThread>

#include <gtest/gtest.h>

#include "core/CDormantWrapper.h"
#include "platform/Clock.h"
#include "tests/support/XvfbServer.h"

namespace {

// A desktop source whose last input the test sets by hand.
class FakeIdleSource final : public platform::IdleTimeSource {
public:
    explicit FakeIdleSource(std::optional<std::uint32_t>& lastInput) : lastInput_(lastInput) {}
    std::optional<std::uint32_t> lastInputTick() override { return lastInput_; }

private:
    std::optional<std::uint32_t>& lastInput_;
};

// A handle of the test's own on a library the wrapper loaded, to steer and
// read it; empty when the library is not loaded.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_NOLOAD)) {}
    ~LoadedLibrary() {
        if (handle_)
            dlclose(handle_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    void setDormantTime(int seconds) {
        reinterpret_cast<void (*)(int)>(dlsym(handle_, "FakeDormantSetTime"))(seconds);
    }
    int initiateCalls() { return Call("FakeDormantInitiateCalls"); }
    int endUpCalls() { return Call("FakeDormantEndUpCalls"); }

private:
    int Call(const char* name) { return reinterpret_cast<int (*)()>(dlsym(handle_, name))(); }
    void* handle_;
};

bool IsLoaded(const char* path) {
    return LoadedLibrary(path).loaded();
}

class CDormantWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setClock(&clock_); }
    void TearDown() override { platform::setClock(nullptr); }

    std::unique_ptr<platform::IdleTimeSource> Source() {
        return std::make_unique<FakeIdleSource>(lastInput_);
    }

    platform::ManualClock clock_{QDateTime(QDate(2026, 3, 2), QTime(10, 0)), 5000};
    std::optional<std::uint32_t> lastInput_;
};

TEST_F(CDormantWrapperTest, ThresholdZeroIsIdleOnceAMillisecondPassed) {
    lastInput_ = clock_.tickCount();
    CDormantWrapper wrapper(Source(), {});
    ASSERT_TRUE(wrapper.Initialize());
    EXPECT_FALSE(wrapper.IsIdle());
    clock_.advance(1);
    EXPECT_TRUE(wrapper.IsIdle());
}

TEST_F(CDormantWrapperTest, IdleOnlyPastTheThresholdAndNegativeThresholdsAreIgnored) {
    lastInput_ = clock_.tickCount();
    CDormantWrapper wrapper(Source(), {});
    ASSERT_TRUE(wrapper.Initialize());
    wrapper.SetIdleSeconds(10);
    wrapper.SetIdleSeconds(-5);
    clock_.advance(10000);
    EXPECT_FALSE(wrapper.IsIdle());
    clock_.advance(1);
    EXPECT_TRUE(wrapper.IsIdle());
    lastInput_ = clock_.tickCount();
    EXPECT_FALSE(wrapper.IsIdle());
}

TEST_F(CDormantWrapperTest, IdleTimeIsRightAcrossTheTickCountWrap) {
    clock_.setTickCount(0xFFFFF000u);
    lastInput_ = clock_.tickCount();
    clock_.advance(0x1800);  // now 0x00000800: 6144 ms later
    CDormantWrapper wrapper(Source(), {});
    ASSERT_TRUE(wrapper.Initialize());
    wrapper.SetIdleSeconds(6);
    EXPECT_TRUE(wrapper.IsIdle());
    wrapper.SetIdleSeconds(7);
    EXPECT_FALSE(wrapper.IsIdle());
}

TEST_F(CDormantWrapperTest, LongThresholdsDoNotOverflow) {
    lastInput_ = clock_.tickCount();
    clock_.advance(1000);
    CDormantWrapper wrapper(Source(), {});
    ASSERT_TRUE(wrapper.Initialize());
    // 2^32 / 1000 + 1 seconds: in 32 bits the threshold would wrap to 704 ms.
    wrapper.SetIdleSeconds(4294968);
    EXPECT_FALSE(wrapper.IsIdle());
}

TEST_F(CDormantWrapperTest, WithoutAnySourceNeverIdle) {
    for (std::optional<std::uint32_t> report :
         {std::optional<std::uint32_t>(), std::optional<std::uint32_t>(0u)}) {
        lastInput_ = report;
        CDormantWrapper wrapper(Source(), QStringLiteral("/nonexistent/libdormant.so"));
        EXPECT_FALSE(wrapper.Initialize());
        lastInput_ = 1;
        clock_.advance(3600 * 1000);
        EXPECT_FALSE(wrapper.IsIdle());
    }
    CDormantWrapper none(nullptr, {});
    EXPECT_FALSE(none.Initialize());
    EXPECT_FALSE(none.IsIdle());
}

TEST_F(CDormantWrapperTest, ReleaseStopsUsingTheSystemSource) {
    lastInput_ = clock_.tickCount();
    clock_.advance(60000);
    CDormantWrapper wrapper(Source(), {});
    ASSERT_TRUE(wrapper.Initialize());
    ASSERT_TRUE(wrapper.IsIdle());
    EXPECT_TRUE(wrapper.Release());
    EXPECT_FALSE(wrapper.IsIdle());
}

TEST_F(CDormantWrapperTest, SystemSourceIsPreferredToTheFallback) {
    lastInput_ = clock_.tickCount();
    CDormantWrapper wrapper(Source(), QStringLiteral(FAKE_DORMANT_LIBRARY));
    ASSERT_TRUE(wrapper.Initialize());
    EXPECT_FALSE(IsLoaded(FAKE_DORMANT_LIBRARY));
}

TEST_F(CDormantWrapperTest, FallbackLibraryAnswersWhenTheDesktopCannot) {
    CDormantWrapper wrapper(Source(), QStringLiteral(FAKE_DORMANT_LIBRARY));
    ASSERT_TRUE(wrapper.Initialize());
    LoadedLibrary library(FAKE_DORMANT_LIBRARY);
    ASSERT_TRUE(library.loaded());
    EXPECT_EQ(library.initiateCalls(), 1);

    wrapper.SetIdleSeconds(600);
    const int now = static_cast<int>(clock_.secondsSinceEpoch());
    struct Case {
        int dormant;
        bool idle;
    };
    for (Case c : {Case{601, true}, Case{600, false}, Case{0, false}, Case{now - 50, false},
                   Case{now + 100, false}, Case{now - 101, true}, Case{now + 101, true}}) {
        library.setDormantTime(c.dormant);
        EXPECT_EQ(wrapper.IsIdle(), c.idle) << "dormant " << c.dormant;
    }
}

TEST_F(CDormantWrapperTest, ReleaseEndsAndUnloadsTheFallback) {
    CDormantWrapper wrapper(nullptr, QStringLiteral(FAKE_DORMANT_LIBRARY));
    ASSERT_TRUE(wrapper.Initialize());
    {
        LoadedLibrary library(FAKE_DORMANT_LIBRARY);
        ASSERT_TRUE(library.loaded());
        library.setDormantTime(10000);
        EXPECT_TRUE(wrapper.IsIdle());
        EXPECT_TRUE(wrapper.Release());
        EXPECT_EQ(library.endUpCalls(), 1);
        EXPECT_FALSE(wrapper.IsIdle());
        EXPECT_TRUE(wrapper.Release());
        EXPECT_EQ(library.endUpCalls(), 1);
    }
    EXPECT_FALSE(IsLoaded(FAKE_DORMANT_LIBRARY));
}

TEST_F(CDormantWrapperTest, InitializingAgainEndsTheFirstStartAndHoldsOneLoad) {
    CDormantWrapper wrapper(nullptr, QStringLiteral(FAKE_DORMANT_LIBRARY));
    ASSERT_TRUE(wrapper.Initialize());
    {
        LoadedLibrary library(FAKE_DORMANT_LIBRARY);
        ASSERT_TRUE(wrapper.Initialize());
        EXPECT_EQ(library.endUpCalls(), 1);
        EXPECT_EQ(library.initiateCalls(), 2);
        wrapper.Release();
    }
    // A load left over from the first start would keep the library in.
    EXPECT_FALSE(IsLoaded(FAKE_DORMANT_LIBRARY));
}

TEST_F(CDormantWrapperTest, DestructionEndsTheFallback) {
    auto wrapper = std::make_unique<CDormantWrapper>(nullptr, QStringLiteral(FAKE_DORMANT_LIBRARY));
    ASSERT_TRUE(wrapper->Initialize());
    LoadedLibrary library(FAKE_DORMANT_LIBRARY);
    wrapper.reset();
    EXPECT_EQ(library.endUpCalls(), 1);
}

TEST_F(CDormantWrapperTest, FallbackThatDoesNotStartIsUnloaded) {
    for (const char* path : {FAKE_DORMANT_REFUSING_LIBRARY, FAKE_DORMANT_WITHOUT_END_UP_LIBRARY}) {
        CDormantWrapper wrapper(nullptr, QString::fromUtf8(path));
        EXPECT_FALSE(wrapper.Initialize()) << path;
        EXPECT_FALSE(IsLoaded(path)) << path;
        EXPECT_FALSE(wrapper.IsIdle());
    }
}

}  // namespace

// The desktop's source for real: a private X server that nobody types into,
// and no session bus, so that no desktop of the machine answers instead.
TEST(CDormantWrapperOnXvfb, UsesTheDisplaysIdleTime) {
    testsupport::XvfbServer xvfb;
    if (!xvfb.running())
        GTEST_SKIP() << "Xvfb is not installed";
    CDormantWrapper wrapper(
        platform::makeSystemIdleTimeSource(QDBusConnection(QStringLiteral("dormant-test-no-bus")),
                                           xvfb.display()),
        QString());
    ASSERT_TRUE(wrapper.Initialize());
    QThread::msleep(20);
    wrapper.SetIdleSeconds(0);
    EXPECT_TRUE(wrapper.IsIdle());
    wrapper.SetIdleSeconds(3600);
    EXPECT_FALSE(wrapper.IsIdle());
}
