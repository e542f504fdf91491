// The notification-area icon: none where the desktop has no tray (as under
// the offscreen platform), and with one its tip, picture and clicks.

#include <gtest/gtest.h>

#include "client/mainwnd/TraySystemIcon.h"
#include "tests/client/mainwnd/RecordingTrayFrame.h"

namespace {

TEST(TraySystemIcon, TheOffscreenDesktopHasNoTrayAndNothingIsShown) {
    RecordingTrayFrame frame;
    TraySystemIcon tray(frame);
    EXPECT_FALSE(tray.available());
    EXPECT_EQ(tray.systemIcon(), nullptr);
    EXPECT_FALSE(tray.show(frame.iconFor(1), QStringLiteral("Tessaly - 온라인")));
    tray.remove();
}

TEST(TraySystemIcon, WithATrayTheIconCarriesTheTipAndPicture) {
    RecordingTrayFrame frame;
    TraySystemIcon tray(frame, true);
    ASSERT_TRUE(tray.available());
    EXPECT_TRUE(tray.show(frame.iconFor(2), QStringLiteral("Tessaly - 자리 비움")));
    EXPECT_EQ(tray.systemIcon()->toolTip(), QStringLiteral("Tessaly - 자리 비움"));
    EXPECT_EQ(tray.systemIcon()->icon().cacheKey(), frame.iconFor(2).cacheKey());
    tray.remove();
    EXPECT_FALSE(tray.systemIcon()->isVisible());
}

TEST(TraySystemIcon, ClicksReachTheFrame) {
    RecordingTrayFrame frame;
    TraySystemIcon tray(frame, true);
    ASSERT_TRUE(tray.available());
    emit tray.systemIcon()->activated(QSystemTrayIcon::DoubleClick);
    emit tray.systemIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(frame.mainWindowShown, 1);
    EXPECT_EQ(frame.trayMenuOpened, 1);
}

}  // namespace
