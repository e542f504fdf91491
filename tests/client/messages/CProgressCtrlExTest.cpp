// The transfer state of a recipient row: its percent and text, the width of
// the bar's fill, and how the bar is drawn.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "client/messages/CProgressCtrlEx.h"

namespace {

struct PosCase {
    const char* name;
    int maximum;
    int position;
    bool showPercent;
    int percent;
    const char* text;
};

class ProgressPosition : public ::testing::TestWithParam<PosCase> {};

TEST_P(ProgressPosition, GivesPercentAndText) {
    const PosCase& c = GetParam();
    CProgressCtrlEx bar;
    bar.SetRange(0, c.maximum);
    bar.SetText(QString::fromUtf8("상대방과 연결중입니다."));
    bar.SetPos(c.position, c.showPercent);
    EXPECT_EQ(bar.GetPercent(), c.percent);
    EXPECT_EQ(bar.GetText(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressPosition,
    ::testing::Values(PosCase{"Half", 100, 50, true, 50, "50 %"},
                      PosCase{"StateTextKept", 100, 0, false, 0, "상대방과 연결중입니다."},
                      PosCase{"Truncated", 3, 2, true, 66, "66 %"},
                      PosCase{"NegativeIsZero", 100, -5, true, 0, "0 %"},
                      PosCase{"NoMaximumShowsNothingDone", 0, 5, true, 0, "0 %"},
                      PosCase{"Done", 100, 100, true, 100, "100 %"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressRange, ResetsPositionPercentAndText) {
    CProgressCtrlEx bar;
    EXPECT_EQ(bar.GetText(), QStringLiteral("0 %"));
    bar.SetPos(70, true);
    bar.SetRange(0, 200);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.GetPercent(), 0);
    EXPECT_EQ(bar.GetText(), QStringLiteral("0 %"));
    EXPECT_EQ(bar.GetMaximum(), 200);
}

struct FillCase {
    int percent;
    int width;
    int fill;
};

class ProgressFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ProgressFill, FollowsTheRule) {
    EXPECT_EQ(CProgressCtrlEx::FillWidth(GetParam().percent, GetParam().width), GetParam().fill);
}

// The inside's share; one short of the inside's end until done; at 100 the
// whole width less one.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressFill,
                         ::testing::Values(FillCase{0, 102, 0}, FillCase{50, 102, 50},
                                           FillCase{99, 102, 99}, FillCase{100, 102, 101},
                                           FillCase{99, 230, 225}, FillCase{150, 102, 99},
                                           FillCase{100, 230, 229}));

}  // namespace
