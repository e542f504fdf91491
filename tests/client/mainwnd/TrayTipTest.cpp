// The tray's tip per presence, its length limit, the icon that follows the
// presence (nowhere when the desktop has no tray) and the tray's clicks.

#include <gtest/gtest.h>

#include "client/mainwnd/TrayIconState.h"
#include "client/mainwnd/TrayTip.h"
#include "tests/client/mainwnd/RecordingTrayFrame.h"

namespace {

struct TipCase {
    int state;
    const char* tip;
};

void PrintTo(const TipCase& c, std::ostream* os) {
    *os << "state " << c.state;
}

class TrayTipByState : public ::testing::TestWithParam<TipCase> {};

TEST_P(TrayTipByState, NamesTheProgramAndThePresence) {
    EXPECT_EQ(trayTipText(QStringLiteral("Tessaly"), GetParam().state),
              QString::fromUtf8(GetParam().tip));
}

INSTANTIATE_TEST_SUITE_P(
    States, TrayTipByState,
    ::testing::Values(TipCase{1, "Tessaly - 온라인"}, TipCase{2, "Tessaly - 자리 비움"},
                      TipCase{3, "Tessaly - 회의 중"}, TipCase{4, "Tessaly - 통화 중"},
                      TipCase{5, "Tessaly - 다른 용무중"}, TipCase{0, "Tessaly - 오프라인 표시"},
                      TipCase{6, "Tessaly - 오프라인 표시"},
                      TipCase{-1, "Tessaly - 오프라인 표시"}));

TEST(TrayTip, ALongNameIsCutToTheTipField) {
    const QString name(200, QChar(u'가'));
    const QString tip = trayTipText(name, 1);
    EXPECT_EQ(tip.size(), kTrayTipMaxLength);
    EXPECT_EQ(tip, name.left(kTrayTipMaxLength));
}

TEST(TrayTip, ATipThatFitsIsKeptWhole) {
    const QString name(127 - 6, QChar(u'a'));  // " - 온라인" is six characters
    EXPECT_EQ(trayTipText(name, 1), name + QStringLiteral(" - 온라인"));
}

TEST(TrayIconState, ShowsTheIconAndTipOfThePresence) {
    RecordingTrayFrame frame;
    EXPECT_TRUE(showTrayState(frame, 3));
    ASSERT_EQ(frame.shownIcons.size(), 1u);
    EXPECT_EQ(frame.shownIcons[0].iconKey, frame.iconFor(3).cacheKey());
    EXPECT_EQ(frame.shownIcons[0].tip, QStringLiteral("Tessaly - 회의 중"));
}

TEST(TrayIconState, NothingIsShownWithoutATray) {
    RecordingTrayFrame frame;
    frame.hasTray = false;
    EXPECT_FALSE(showTrayState(frame, 1));
    EXPECT_TRUE(frame.shownIcons.empty());
}

TEST(TrayIconState, DoubleClickShowsTheWindowAndContextClickOpensTheMenu) {
    RecordingTrayFrame frame;
    handleTrayActivation(frame, QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(frame.mainWindowShown, 1);
    EXPECT_EQ(frame.trayMenuOpened, 0);
    handleTrayActivation(frame, QSystemTrayIcon::Context);
    EXPECT_EQ(frame.trayMenuOpened, 1);
    handleTrayActivation(frame, QSystemTrayIcon::Trigger);
    handleTrayActivation(frame, QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(frame.mainWindowShown, 1);
    EXPECT_EQ(frame.trayMenuOpened, 1);
}

}  // namespace
