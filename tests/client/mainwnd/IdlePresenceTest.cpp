// The automatic away driven by a hand-moved clock and a recorded last input:
// away after HOOK_TIME minutes, back at the first tick with input, never over
// a presence chosen by hand, nothing while disconnected.

#include <memory>
#include <optional>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/mainwnd/IdlePresence.h"
#include "core/CDormantWrapper.h"
#include "core/CLogFile.h"
#include "platform/Clock.h"
#include "platform/IdleTimeSource.h"
#include "tests/client/mainwnd/RecordingTrayFrame.h"

namespace {

constexpr std::int64_t kMinuteMs = 60'000;

class RecordedInput : public platform::IdleTimeSource {
public:
    explicit RecordedInput(std::uint32_t& lastInput) : lastInput_(lastInput) {}
    std::optional<std::uint32_t> lastInputTick() override { return lastInput_; }

private:
    std::uint32_t& lastInput_;
};

class IdlePresenceTest : public ::testing::Test {
protected:
    IdlePresenceTest() { platform::setClock(&clock_); }
    ~IdlePresenceTest() override { platform::setClock(nullptr); }

    void advance(std::int64_t milliseconds) { clock_.advance(milliseconds); }
    void input() { lastInput_ = clock_.tickCount(); }

    platform::ManualClock clock_{QDateTime(QDate(2026, 3, 2), QTime(9, 0)), 5000};
    std::uint32_t lastInput_ = 5000;
    CDormantWrapper idle_{std::make_unique<RecordedInput>(lastInput_), QString()};
    RecordingTrayFrame frame_;
};

// One step: time passes, maybe the user types, then one tick.
struct Step {
    std::int64_t advanceMs;
    bool input;
    int stateAfter;
    const char* packet;  // sent by this tick, or null
};

struct IdleCase {
    const char* name;
    int startState;
    QString hookTime;
    std::vector<Step> steps;
};

void PrintTo(const IdleCase& c, std::ostream* os) {
    *os << c.name;
}

class IdlePresenceCases : public IdlePresenceTest,
                          public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdlePresenceCases, FollowsTheSteps) {
    const IdleCase& c = GetParam();
    ASSERT_TRUE(idle_.Initialize());
    frame_.state = c.startState;
    frame_.appSettings[QStringLiteral("HOOK_TIME")] = c.hookTime;
    IdlePresence presence(frame_, idle_, true);
    presence.start();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        advance(step.advanceMs);
        if (step.input)
            input();
        const std::size_t before = frame_.sent.size();
        presence.tick();
        EXPECT_EQ(frame_.state, step.stateAfter) << "step " << i;
        if (step.packet) {
            ASSERT_EQ(frame_.sent.size(), before + 1) << "step " << i;
            EXPECT_EQ(frame_.sent.back(), QByteArray(step.packet)) << "step " << i;
        } else {
            EXPECT_EQ(frame_.sent.size(), before) << "step " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdlePresenceCases,
    ::testing::Values(IdleCase{"AwayAfterTheMinutesAndBackOnInput",
                               1,
                               QStringLiteral("3"),
                               {{3 * kMinuteMs - 1000, false, 1, nullptr},
                                {2000, false, 2, "Icon\t2\f"},
                                {kMinuteMs, false, 2, nullptr},
                                {1000, true, 1, "Icon\t1\f"},
                                {1000, false, 1, nullptr}}},
                      IdleCase{"InputKeepsTheUserOnline",
                               1,
                               QStringLiteral("1"),
                               {{50'000, true, 1, nullptr},
                                {50'000, true, 1, nullptr},
                                {50'000, false, 1, nullptr}}},
                      IdleCase{"AMeetingIsNeverChangedByIdleness",
                               3,
                               QStringLiteral("1"),
                               {{2 * kMinuteMs, false, 3, nullptr}, {1000, true, 3, nullptr}}},
                      IdleCase{"AnAwayChosenByHandStaysOnInput",
                               2,
                               QStringLiteral("1"),
                               {{2 * kMinuteMs, false, 2, nullptr}, {1000, true, 2, nullptr}}},
                      IdleCase{"OfflineStaysOffline",
                               0,
                               QStringLiteral("1"),
                               {{2 * kMinuteMs, false, 0, nullptr}, {1000, true, 0, nullptr}}},
                      IdleCase{"ANonNumericValueMeansTenMinutes",
                               1,
                               QStringLiteral("abc"),
                               {{1000, false, 1, nullptr},
                                {9 * kMinuteMs, false, 1, nullptr},
                                {kMinuteMs, false, 2, "Icon\t2\f"}}},
                      IdleCase{"ZeroMeansTenMinutes",
                               1,
                               QStringLiteral("0"),
                               {{1000, false, 1, nullptr},
                                {9 * kMinuteMs, false, 1, nullptr},
                                {kMinuteMs, false, 2, "Icon\t2\f"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdlePresenceTest, AFreshSettingsFileGetsTenMinutesWritten) {
    ASSERT_TRUE(idle_.Initialize());
    IdlePresence presence(frame_, idle_, true);
    presence.start();
    EXPECT_TRUE(presence.isRunning());
    EXPECT_EQ(frame_.appSettings[QStringLiteral("HOOK_TIME")], QStringLiteral("10"));
    advance(10 * kMinuteMs - 1000);
    presence.tick();
    EXPECT_EQ(frame_.state, 1);
    advance(2000);
    presence.tick();
    EXPECT_EQ(frame_.state, 2);
    EXPECT_EQ(frame_.previous, 1);
    EXPECT_TRUE(presence.isAutomaticallyAway());
}

TEST_F(IdlePresenceTest, NothingHappensWhileDisconnected) {
    ASSERT_TRUE(idle_.Initialize());
    frame_.appSettings[QStringLiteral("HOOK_TIME")] = QStringLiteral("1");
    IdlePresence presence(frame_, idle_, true);
    presence.start();
    frame_.connected = false;
    advance(5 * kMinuteMs);
    presence.tick();
    EXPECT_EQ(frame_.state, 1);
    EXPECT_FALSE(presence.isAutomaticallyAway());
    frame_.connected = true;
    presence.tick();
    EXPECT_EQ(frame_.state, 2);
}

TEST_F(IdlePresenceTest, WithoutAnIdleSourceTheTimerNeverStarts) {
    IdlePresence presence(frame_, idle_, false);
    presence.start();
    EXPECT_FALSE(presence.isRunning());
    EXPECT_TRUE(frame_.appSettings.empty());
}

TEST_F(IdlePresenceTest, AHandChosenPresenceDuringAnAutomaticAwayIsKept) {
    ASSERT_TRUE(idle_.Initialize());
    frame_.appSettings[QStringLiteral("HOOK_TIME")] = QStringLiteral("1");
    IdlePresence presence(frame_, idle_, true);
    presence.start();
    advance(2 * kMinuteMs);
    presence.tick();
    ASSERT_EQ(frame_.state, 2);
    frame_.state = 5;  // busy, chosen by hand while away
    input();
    advance(1000);
    presence.tick();
    EXPECT_EQ(frame_.state, 5);
    advance(2 * kMinuteMs);
    frame_.state = 1;
    presence.tick();
    EXPECT_EQ(frame_.state, 1) << "no second automatic away before a return";
}

TEST_F(IdlePresenceTest, TheTrayAndTheOwnPresenceShownFollowTheAutomaticAway) {
    ASSERT_TRUE(idle_.Initialize());
    frame_.appSettings[QStringLiteral("HOOK_TIME")] = QStringLiteral("1");
    IdlePresence presence(frame_, idle_, true);
    presence.start();
    advance(2 * kMinuteMs);
    presence.tick();
    ASSERT_EQ(frame_.shownIcons.size(), 1u);
    EXPECT_EQ(frame_.shownIcons[0].tip, QStringLiteral("Tessaly - 자리 비움"));
    input();
    presence.tick();
    ASSERT_EQ(frame_.shownIcons.size(), 2u);
    EXPECT_EQ(frame_.shownIcons[1].tip, QStringLiteral("Tessaly - 온라인"));
    EXPECT_EQ(frame_.ownStatesShown, (std::vector<int>{2, 1}));
}

TEST_F(IdlePresenceTest, EveryConnectedTickIsLoggedWithWhatItSaw) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("idle.log"));
    ASSERT_TRUE(idle_.Initialize());
    frame_.appSettings[QStringLiteral("HOOK_TIME")] = QStringLiteral("1");
    IdlePresence presence(frame_, idle_, true);
    presence.start();
    CLogFile::Instance().Open(path, false);
    advance(2 * kMinuteMs);
    presence.tick();  // goes away
    presence.tick();  // stays away
    frame_.connected = false;
    presence.tick();  // not logged
    CLogFile::Instance().Close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    const QByteArray first =
        "[ TIMERINFO ] \tIsOverflowAbsentTime : 1, GetOcpmOmdex: 1, "
        "m_bIsOverflowAbsentTime : 0, PrevIconIndex : 0\r\n";
    const QByteArray second =
        "[ TIMERINFO ] \tIsOverflowAbsentTime : 1, GetOcpmOmdex: 2, "
        "m_bIsOverflowAbsentTime : 1, PrevIconIndex : 1\r\n";
    EXPECT_TRUE(log.contains(first)) << log.toStdString();
    EXPECT_TRUE(log.contains(second)) << log.toStdString();
    EXPECT_EQ(log.count("TIMERINFO"), 2) << log.toStdString();
}

struct HookCase {
    const char* value;
    int minutes;
};

void PrintTo(const HookCase& c, std::ostream* os) {
    *os << '"' << c.value << '"';
}

class HookTimeMinutes : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookTimeMinutes, ReadsDecimalMinutesWithTenForUnusableValues) {
    EXPECT_EQ(IdlePresence::hookTimeMinutes(QString::fromUtf8(GetParam().value)),
              GetParam().minutes);
}

INSTANTIATE_TEST_SUITE_P(Values, HookTimeMinutes,
                         ::testing::Values(HookCase{"5", 5}, HookCase{"30", 30}, HookCase{" 7 ", 7},
                                           HookCase{"", 10}, HookCase{"abc", 10}, HookCase{"0", 10},
                                           HookCase{"-3", 10}, HookCase{"99999999", 1000000}));

}  // namespace
