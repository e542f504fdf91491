// The consent dialog shown under the offscreen platform, its timers driven by
// a manual clock: the user's answers, the countdown and the refusal on its
// own, the cancelled state when the transfer ends first, and closing every
// open dialog at logout.

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "client/transfer/CMFAllowDlg.h"
#include "client/transfer/TransferConstants.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/TimerSource.h"

namespace {

using Answers = std::vector<std::pair<std::uint32_t, bool>>;

const QString kQuestion =
    QStringLiteral("김철수 님이 파일을 전송하시려고 합니다.\r\n\r\n요청을 수락하시겠습니까?");
constexpr std::uint32_t kServiceId = 0x10000007;

class MFAllowDlgFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        platform::MessageDispatcher::instance().setTimerSource(&timers);
        CMFAllowDlg::SetAnswerFunction([this](std::uint32_t id, bool accept) {
            answers.emplace_back(id, accept);
            return true;
        });
    }
    void TearDown() override {
        for (const QPointer<CMFAllowDlg>& dialog : made)
            delete dialog.data();
        CMFAllowDlg::SetAnswerFunction(nullptr);
        platform::MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
    }

    CMFAllowDlg* open(int kind = CMFAllowDlg::kKindFile, std::uint32_t id = kServiceId) {
        CMFAllowDlg* dialog = CreateMFAllowDlg(kind, kQuestion, id, nullptr);
        made.append(dialog);
        return dialog;
    }
    static QPushButton* button(CMFAllowDlg* dialog, const char* name) {
        return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Lets the dialogs that closed delete themselves.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    platform::ManualClock clock{QDateTime(QDate(2026, 12, 28), QTime(9, 0)), 5000};
    platform::ManualTimerSource timers{clock};
    Answers answers;
    QList<QPointer<CMFAllowDlg>> made;
};

TEST_F(MFAllowDlgFixture, ShowsTheQuestionOnTopWithTwentySecondsToAnswer) {
    CMFAllowDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("수락하시겠습니까?"));
    EXPECT_EQ(dialog->MessageText(), kQuestion);
    EXPECT_EQ(button(dialog, "accept")->text(), QStringLiteral("수락(&O)"));
    EXPECT_EQ(dialog->RefuseButtonText(), QStringLiteral("거절(&C) [20초후 자동으로 거절됩니다]"));
    EXPECT_EQ(CountMFAllowDlgs(), 1);
}

struct ClickCase {
    const char* label;
    const char* button;
    bool accepted;
};

void PrintTo(const ClickCase& value, std::ostream* out) {
    *out << value.label;
}

class UserAnswers : public MFAllowDlgFixture, public testing::WithParamInterface<ClickCase> {};

TEST_P(UserAnswers, GoToTheTransferByIdAndCloseTheDialog) {
    QPointer<CMFAllowDlg> dialog = open();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(button(dialog, GetParam().button), Qt::LeftButton);

    EXPECT_EQ(answers, (Answers{{kServiceId, GetParam().accepted}}));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CountMFAllowDlgs(), 0);
    settle();
    EXPECT_TRUE(dialog.isNull()) << "the dialog deletes itself";
    timers.advance(30000);
    EXPECT_EQ(answers.size(), 1u) << "no refusal after the answer";
}

INSTANTIATE_TEST_SUITE_P(Buttons, UserAnswers,
                         testing::Values(ClickCase{"Accept", "accept", true},
                                         ClickCase{"Refuse", "refuse", false}),
                         [](const testing::TestParamInfo<ClickCase>& info) {
                             return info.param.label;
                         });

TEST_F(MFAllowDlgFixture, EscapeRefuses) {
    CMFAllowDlg* dialog = open();
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(answers, (Answers{{kServiceId, false}}));
    EXPECT_EQ(CountMFAllowDlgs(), 0);
}

struct CountdownCase {
    const char* label;
    int ticks;     // countdown ticks of 900 ms
    int offsetMs;  // how far the clock stood past the start before the first tick
    int shown;     // the seconds on the refuse button
};

void PrintTo(const CountdownCase& value, std::ostream* out) {
    *out << value.label;
}

class Countdown : public MFAllowDlgFixture, public testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, CountsWholeSecondsLeft) {
    CMFAllowDlg* dialog = open();
    clock.advance(GetParam().offsetMs);
    timers.advance(static_cast<std::int64_t>(GetParam().ticks) * CMFAllowDlg::kCountdownIntervalMs);
    EXPECT_EQ(dialog->RefuseButtonText(),
              QStringLiteral("거절(&C) [%1초후 자동으로 거절됩니다]").arg(GetParam().shown));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(dialog->IsAcceptEnabled());
}

INSTANTIATE_TEST_SUITE_P(Seconds, Countdown,
                         testing::Values(CountdownCase{"FirstTick", 1, 0, 20},
                                         CountdownCase{"SecondTick", 2, 0, 19},
                                         CountdownCase{"NearTheEnd", 22, 0, 1},
                                         CountdownCase{"ExactlyTwentySeconds", 22, 200, 0}),
                         [](const testing::TestParamInfo<CountdownCase>& info) {
                             return info.param.label;
                         });

struct KindCase {
    const char* label;
    int kind;
    QString cancelledText;
};

void PrintTo(const KindCase& value, std::ostream* out) {
    *out << value.label;
}

class RefusedOnItsOwn : public MFAllowDlgFixture, public testing::WithParamInterface<KindCase> {};

TEST_P(RefusedOnItsOwn, AfterTwentySecondsThenClosesFiveSecondsLater) {
    QPointer<CMFAllowDlg> dialog = open(GetParam().kind);
    timers.advance(22 * CMFAllowDlg::kCountdownIntervalMs);
    EXPECT_TRUE(answers.empty()) << "still asking at 19.8 s";

    timers.advance(CMFAllowDlg::kCountdownIntervalMs);  // 20.7 s: the first tick past 20 s
    EXPECT_EQ(answers, (Answers{{kServiceId, false}}));
    EXPECT_TRUE(dialog->IsCancelledState());
    EXPECT_FALSE(dialog->IsAcceptEnabled());
    EXPECT_EQ(dialog->RefuseButtonText(), QStringLiteral("닫기(&C)"));
    EXPECT_EQ(dialog->MessageText(), GetParam().cancelledText);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("전송이 취소되었습니다."));

    timers.advance(CMFAllowDlg::kCloseDelayMs - 1);
    EXPECT_TRUE(dialog->isVisible());
    timers.advance(1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CountMFAllowDlgs(), 0);
    EXPECT_EQ(answers.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedOnItsOwn,
    testing::Values(KindCase{"Note", CMFAllowDlg::kKindNote,
                             QStringLiteral("쪽지 전송이 취소되었습니다. 잠시후에 창이 닫힙니다.")},
                    KindCase{
                        "File", CMFAllowDlg::kKindFile,
                        QStringLiteral("파일 전송이 취소되었습니다. 잠시후에 창이 닫힙니다.")}),
    [](const testing::TestParamInfo<KindCase>& info) { return info.param.label; });

TEST_F(MFAllowDlgFixture, TransferThatEndsFirstLeavesOnlyClosing) {
    QPointer<CMFAllowDlg> dialog = open(CMFAllowDlg::kKindNote);
    platform::sendMessage(dialog->handle(), transfer::UM_ALLOW_CANCELLED, 0, 0);

    EXPECT_TRUE(dialog->IsCancelledState());
    EXPECT_FALSE(dialog->IsAcceptEnabled());
    EXPECT_EQ(dialog->MessageText(),
              QStringLiteral("쪽지 전송이 취소되었습니다. 잠시후에 창이 닫힙니다."));
    QTest::mouseClick(button(dialog, "accept"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "accepting is no longer possible";

    QTest::mouseClick(button(dialog, "refuse"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(answers.empty()) << "nothing is answered for a transfer that has ended";
    timers.advance(60000);
    EXPECT_TRUE(answers.empty());
}

TEST_F(MFAllowDlgFixture, CloseAllAtLogoutRefusesEveryOpenDialog) {
    QPointer<CMFAllowDlg> first = open(CMFAllowDlg::kKindFile, 0x10000001);
    QPointer<CMFAllowDlg> second = open(CMFAllowDlg::kKindNote, 0x10000002);
    QPointer<CMFAllowDlg> ended = open(CMFAllowDlg::kKindFile, 0x10000003);
    platform::sendMessage(ended->handle(), transfer::UM_ALLOW_CANCELLED, 0, 0);
    ASSERT_EQ(CountMFAllowDlgs(), 3);

    CloseAllMFAllowDlgs();

    EXPECT_EQ(answers, (Answers{{0x10000001, false}, {0x10000002, false}}));
    EXPECT_EQ(CountMFAllowDlgs(), 0);
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(ended.isNull());
}

}  // namespace
