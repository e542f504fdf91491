// Where the main frame opens, when its link area is live, and which cursor
// it shows.
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/mainwnd/MainFramePlacement.h"
#include "core/CIniReader.h"

namespace {

constexpr QSize kLoggedOut(300, 560);

MainFrameLayout layoutWith(bool adjust, QPoint offset) {
    MainFrameLayout layout;
    layout.loggedIn = {320, 640, true, true, true};
    layout.loggedOut = {kLoggedOut.width(), kLoggedOut.height(), true, false, false};
    layout.adjustOpeningPosition = adjust;
    layout.openingPositionOffset = offset;
    return layout;
}

// A 1920 by 1080 primary screen with a 40 pixel panel along its bottom,
// and a second screen to its right.
ScreenLayout twoScreens() {
    return {QRect(0, 0, 1920, 1080),
            QRect(0, 0, 1920, 1040),
            {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}};
}

TEST(MainFramePlacementTest, OpeningPositionFromStoredOrSkinPosition) {
    const QPoint skinCorner(1920 - 300 - 10, 1040 - 560 - 10);
    const struct {
        const char* name;
        bool adjust;
        QPoint offset;
        StoredWindowPosition stored;
        QPoint expected;
    } cases[] = {
        {"stored on the primary screen", false, {-10, -10}, {100, 50}, {100, 50}},
        {"stored at the screen's origin", false, {-10, -10}, {0, 0}, {0, 0}},
        {"stored on the last pixel of the primary", false, {-10, -10}, {1919, 1079}, skinCorner},
        {"one pixel inside the last screen's right edge",
         false,
         {-10, -10},
         {3199, 100},
         skinCorner},
        {"one pixel inside the primary's bottom edge", false, {-10, -10}, {100, 1079}, skinCorner},
        {"stored so the window ends at the edges", false, {-10, -10}, {1620, 520}, {1620, 520}},
        {"stored on the second screen", false, {-10, -10}, {2000, 100}, {2000, 100}},
        {"stored across both screens", false, {-10, -10}, {1800, 100}, {1800, 100}},
        {"across both, below the second screen's bottom",
         false,
         {-10, -10},
         {1800, 500},
         skinCorner},
        {"one pixel past the second screen's right edge",
         false,
         {-10, -10},
         {2901, 100},
         skinCorner},
        {"stored x never written", false, {-10, -10}, {-1, 50}, skinCorner},
        {"stored y never written", false, {-10, -10}, {100, -1}, skinCorner},
        {"nothing stored", false, {-10, -10}, {}, skinCorner},
        {"stored ignored when the skin fixes the place", true, {-10, -10}, {100, 50}, skinCorner},
        {"stored right of every screen", false, {-10, -10}, {3200, 100}, skinCorner},
        {"stored below the second screen", false, {-10, -10}, {2000, 1024}, skinCorner},
        {"stored below the primary screen", false, {-10, -10}, {100, 1080}, skinCorner},
        {"positive offsets from the top-left", false, {20, 30}, {-1, -1}, {20, 30}},
        {"zero offsets", true, {0, 0}, {100, 50}, {0, 0}},
        {"negative x, positive y", false, {-25, 40}, {-1, -1}, {1920 - 300 - 25, 40}},
        {"positive x, negative y", false, {15, -5}, {-1, -1}, {15, 1040 - 560 - 5}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const QRect geometry =
            OpeningGeometry(layoutWith(entry.adjust, entry.offset), entry.stored, twoScreens());
        EXPECT_EQ(geometry.topLeft(), entry.expected);
        EXPECT_EQ(geometry.size(), kLoggedOut);
    }
}

TEST(MainFramePlacementTest, NegativeOffsetsCountFromTheEdgesThePanelsLeaveFree) {
    const struct {
        const char* name;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"panel along the bottom", QRect(0, 0, 1920, 1040), {1610, 470}},
        {"panel along the top", QRect(0, 40, 1920, 1040), {1610, 510}},
        {"panel along the right", QRect(0, 0, 1860, 1080), {1550, 510}},
        {"panel along the left", QRect(60, 0, 1860, 1080), {1610, 510}},
        {"no panel", QRect(0, 0, 1920, 1080), {1610, 510}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const ScreenLayout screens{
            QRect(0, 0, 1920, 1080), entry.available, {QRect(0, 0, 1920, 1080)}};
        EXPECT_EQ(SkinOpeningPosition({-10, -10}, kLoggedOut, screens), entry.expected);
    }
    // The window's right edge ends 10 pixels inside the screen's, its bottom
    // edge 10 pixels above the panel.
    const QRect geometry = OpeningGeometry(layoutWith(true, {-10, -10}), {}, twoScreens());
    EXPECT_EQ(geometry.x() + geometry.width(), 1920 - 10);
    EXPECT_EQ(geometry.y() + geometry.height(), 1040 - 10);
}

TEST(MainFramePlacementTest, PositiveOffsetsCountFromThePrimaryScreensOrigin) {
    const ScreenLayout screens{QRect(1280, 200, 1920, 1080),
                               QRect(1280, 200, 1920, 1040),
                               {QRect(0, 0, 1280, 1024), QRect(1280, 200, 1920, 1080)}};
    EXPECT_EQ(SkinOpeningPosition({20, 30}, kLoggedOut, screens), QPoint(1300, 230));
    EXPECT_EQ(SkinOpeningPosition({-10, -10}, kLoggedOut, screens),
              QPoint(1280 + 1920 - 300 - 10, 200 + 1040 - 560 - 10));
}

TEST(MainFramePlacementTest, PresentScreensDecideWhetherTheStoredPositionStands) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const ScreenLayout screens = PresentScreens();
    EXPECT_EQ(screens.primary, primary->geometry());
    EXPECT_EQ(screens.primaryAvailable, primary->availableGeometry());
    EXPECT_EQ(screens.all.size(), QGuiApplication::screens().size());

    const MainFrameLayout layout = layoutWith(false, {5, 6});
    const QPoint onScreen = primary->geometry().topLeft() + QPoint(10, 10);
    EXPECT_EQ(OpeningGeometry(layout, {onScreen.x(), onScreen.y()}), QRect(onScreen, kLoggedOut));
    QRect everyScreen;
    for (const QScreen* screen : QGuiApplication::screens())
        everyScreen |= screen->geometry();
    const QPoint offScreen = everyScreen.bottomRight() + QPoint(100, 100);
    EXPECT_EQ(OpeningGeometry(layout, {offScreen.x(), offScreen.y()}).topLeft(),
              primary->geometry().topLeft() + QPoint(5, 6));
}

TEST(MainFramePlacementTest, StoredPositionComesFromTheAppSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QByteArray contents;
        StoredWindowPosition expected;
    } cases[] = {
        {"both written",
         "[AppSetting]\r\nMAINWND_POSITION_X=100\r\nMAINWND_POSITION_Y=50\r\n",
         {100, 50}},
        {"only x written", "[AppSetting]\r\nMAINWND_POSITION_X=7\r\n", {7, -1}},
        {"other section",
         "[Other]\r\nMAINWND_POSITION_X=100\r\nMAINWND_POSITION_Y=50\r\n",
         {-1, -1}},
        {"empty file", "", {-1, -1}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(entry.contents), entry.contents.size());
        file.close();
        EXPECT_EQ(ReadStoredWindowPosition(CIniReader(path)), entry.expected);
    }
}

TEST(MainFramePlacementTest, LinkAreaIsActiveByMethodStateAndSize) {
    const SkinRect area{30, 5, 150, 25};
    const struct {
        const char* method;
        SkinRect area;
        bool loggedIn;
        bool active;
    } cases[] = {
        {"all", area, true, true},
        {"all", area, false, true},
        {"login", area, true, true},
        {"login", area, false, false},
        {"logout", area, false, true},
        {"logout", area, true, false},
        {"", area, true, false},
        {"ALL", area, true, false},
        {"none", area, false, false},
        {"all", {30, 5, 30, 25}, true, false},
        {"all", {30, 5, 150, 5}, false, false},
        {"login", {0, 0, 0, 0}, true, false},
        {"logout", {30, 25, 150, 25}, false, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.method) + (entry.loggedIn ? " logged in" : " logged out"));
        EXPECT_EQ(IsLinkAreaActive(QLatin1String(entry.method), entry.area, entry.loggedIn),
                  entry.active);
    }
}

TEST(MainFramePlacementTest, CursorOverTheFrame) {
    const SkinRect area{30, 5, 150, 25};
    const struct {
        const char* name;
        bool menuOpen;
        bool active;
        QPoint client;
        FrameCursor expected;
    } cases[] = {
        {"menu open over the link", true, true, {60, 10}, FrameCursor::Arrow},
        {"menu open elsewhere", true, false, {300, 300}, FrameCursor::Arrow},
        {"inside an active link", false, true, {60, 10}, FrameCursor::Hand},
        {"on the left and top edges", false, true, {30, 5}, FrameCursor::Hand},
        {"last pixel inside", false, true, {149, 24}, FrameCursor::Hand},
        {"on the right edge", false, true, {150, 10}, FrameCursor::SkinnedFrame},
        {"on the bottom edge", false, true, {60, 25}, FrameCursor::SkinnedFrame},
        {"left of the link", false, true, {29, 10}, FrameCursor::SkinnedFrame},
        {"inside an inactive link", false, false, {60, 10}, FrameCursor::SkinnedFrame},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(CursorForPosition(entry.menuOpen, entry.active, area, entry.client),
                  entry.expected);
    }
}

}  // namespace
