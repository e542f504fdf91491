// The popup base under the offscreen platform with the platform timers on a
// manual clock: the slide-in with its opacity steps, the show time, the
// fade-out and the close, hover rescuing a fading popup, a popup that stays,
// the show seconds setting, the "<html>" markers, clicks on its two areas,
// the tooltip, the link look, the hand-back of focus, the region, a skin
// change and its drawing.

#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CPopupWnd.h"
#include "client/popups/PopupMessages.h"
#include "client/popups/PopupStatusText.h"
#include "core/CIniWriter.h"
#include "core/ClientSettings.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/TimerSource.h"
#include "tests/client/popups/FavoriteFolder.h"
#include "tests/client/popups/PopupTestKinds.h"
#include "tests/support/PicturePath.h"

using platform::MessageDispatcher;
using popuptest::TestPopup;

namespace {

constexpr QSize kPopupSize(200, 100);
const QPoint kSlot(600, 400);
const QColor kTitleBand(0x3a, 0x6e, 0xb4);

class PopupWndTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::setClock(&clock);
        MessageDispatcher::instance().setTimerSource(&timers);
    }
    void TearDown() override {
        delete popup.data();
        MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
    }

    TestPopup* open(unsigned showSeconds, bool clickable = false, bool hasCloseArea = true,
                    const QString& text = QStringLiteral("알림")) {
        popup = new TestPopup(host, 0, text, 3, kSlot, showSeconds,
                              popuptest::shippedAreas(hasCloseArea));
        popup->SetClickable(clickable);
        popup->Create(kPopupSize);
        popup->StartShow();
        return popup.data();
    }
    void advance(int milliseconds) {
        timers.advance(milliseconds);
        QApplication::processEvents();
    }
    // Until the popup has arrived in its slot, fully shown.
    void slideIn() {
        for (int tick = 0; tick <= kPopupSize.height() / CPopupWnd::kSlideStep; ++tick)
            advance(CPopupWnd::kSlideIntervalMs);
    }
    void moveTo(const QPoint& point) {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), popup->mapToGlobal(QPointF(point)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(popup.data(), &move);
    }
    void click(const QPoint& point) {
        QTest::mouseClick(popup.data(), Qt::LeftButton, Qt::NoModifier, point);
        QApplication::processEvents();
    }
    void setSetting(const char* key, const QString& value) {
        ClientSettingsWriter().WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                           QString::fromLatin1(key), value);
    }

    FavoriteFolder folder;
    platform::ManualClock clock;
    platform::ManualTimerSource timers{clock};
    popuptest::RecordingHost host;
    QPointer<TestPopup> popup;
};

TEST_F(PopupWndTest, ShowSecondsSettingIsTakenFromThreeToSixty) {
    const struct {
        const char* stored;
        int seconds;
    } cases[] = {{"2", 5}, {"3", 3}, {"12", 12}, {"60", 60}, {"61", 5},
                 {"", 5},  {"abc", 5}, {"7x", 5}, {"-4", 5}};
    for (const auto& c : cases) {
        setSetting("POPUP_WND_SHOW_SECOND", QString::fromLatin1(c.stored));
        EXPECT_EQ(CPopupWnd::GetPopupShowSecond(), c.seconds) << c.stored;
    }
}

TEST_F(PopupWndTest, SlidesUpFromOneHeightBelowWhileItFadesIn) {
    open(3);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->isActiveWindow());
    EXPECT_EQ(popup->pos(), kSlot + QPoint(0, kPopupSize.height()));
    EXPECT_EQ(popup->Opacity(), 0);
    // Each tick 5 pixels up; the opacity is the part of the height shown.
    const struct {
        int ticks;
        int top;
        int opacity;
    } steps[] = {{1, 495, 5}, {1, 490, 10}, {8, 450, 50}, {9, 405, 95}, {1, 400, 100}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.ticks; ++i)
            advance(CPopupWnd::kSlideIntervalMs);
        EXPECT_EQ(popup->y(), step.top);
        EXPECT_EQ(popup->Opacity(), step.opacity) << step.top;
    }
    EXPECT_FALSE(popup->IsCloseTimerArmed());
    advance(CPopupWnd::kSlideIntervalMs);
    EXPECT_EQ(popup->pos(), kSlot);
    EXPECT_EQ(popup->Opacity(), 100);
    EXPECT_TRUE(popup->IsCloseTimerArmed());
}

TEST_F(PopupWndTest, StaysItsShowTimeThenFadesAndClosesItself) {
    open(3);
    slideIn();
    advance(2999);
    EXPECT_EQ(popup->Opacity(), 100);
    advance(1);
    // The fade-out: 5 percent every 30 ms, then the close one tick later.
    for (int expected = 95; expected >= 0; expected -= 5) {
        advance(CPopupWnd::kFadeIntervalMs);
        ASSERT_FALSE(popup.isNull());
        EXPECT_EQ(popup->Opacity(), expected);
    }
    EXPECT_EQ(popup->closings, 0);
    const platform::WindowHandle window = popup->handle();
    advance(CPopupWnd::kFadeIntervalMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 5000));
    ASSERT_EQ(host.destroyed.size(), 1u);
    EXPECT_EQ(host.destroyed[0].slotIndex, 3);
    EXPECT_EQ(host.destroyed[0].popup, window);
    EXPECT_FALSE(MessageDispatcher::instance().isWindow(window));
}

TEST_F(PopupWndTest, ClosingTellsTheKindTwiceAndTheCloseAreaOnlyWhenNotClickable) {
    const struct {
        bool clickable;
        bool hasCloseArea;
        std::vector<bool> closeAreaClicks;
    } cases[] = {{false, true, {true}}, {true, true, {}}, {false, false, {}}};
    for (const auto& c : cases) {
        open(3, c.clickable, c.hasCloseArea);
        std::vector<bool> clicks;
        int closings = 0;
        host.onDestroyed = [&, p = popup.data()] {
            clicks = p->closeAreaClicks;
            closings = p->closings;
        };
        slideIn();
        advance(3000 + 21 * CPopupWnd::kFadeIntervalMs);
        // The fade's end and the window's end each release the kind's data;
        // the close area's action runs as the window goes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 5000));
        host.onDestroyed = nullptr;
        EXPECT_EQ(closings, 2) << c.clickable << c.hasCloseArea;
        EXPECT_EQ(clicks, c.closeAreaClicks) << c.clickable << c.hasCloseArea;
    }
}

TEST_F(PopupWndTest, WithShowSecondsZeroItNeverFadesByItself) {
    open(0);
    slideIn();
    advance(120 * 1000);
    ASSERT_FALSE(popup.isNull());
    EXPECT_EQ(popup->Opacity(), 100);
    EXPECT_FALSE(popup->IsCloseTimerArmed());
    // A kind's StartCloseTimer(0) starts the fade 100 ms later.
    popup->StartCloseTimer(0);
    advance(99);
    EXPECT_EQ(popup->Opacity(), 100);
    advance(1 + CPopupWnd::kFadeIntervalMs);
    EXPECT_EQ(popup->Opacity(), 95);
}

TEST_F(PopupWndTest, HoverRescuesAFadingPopupAndRestartsTheShowTime) {
    open(3);
    slideIn();
    advance(3000 + 4 * CPopupWnd::kFadeIntervalMs);
    EXPECT_EQ(popup->Opacity(), 80);
    moveTo({50, 90});
    EXPECT_EQ(popup->Opacity(), 100);
    EXPECT_TRUE(popup->IsCloseTimerArmed());
    // The fade stopped; the whole show time runs again from the move.
    advance(2999);
    EXPECT_EQ(popup->Opacity(), 100);
    advance(1 + CPopupWnd::kFadeIntervalMs);
    EXPECT_EQ(popup->Opacity(), 95);
}

TEST_F(PopupWndTest, HoverOverTheHtmlTextRescuesTheFadingPopupToo) {
    open(3, false, true, QStringLiteral("<html><b>new</b> alert</html>"));
    slideIn();
    advance(3000 + 4 * CPopupWnd::kFadeIntervalMs);
    ASSERT_TRUE(popup->IsHtmlShown());
    auto* html = popup->findChild<QWidget*>(QStringLiteral("html_text"));
    ASSERT_NE(html, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), html->mapToGlobal(QPointF(20, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(html, &move);
    EXPECT_EQ(popup->Opacity(), 100);
    EXPECT_TRUE(popup->IsCloseTimerArmed());
}

TEST_F(PopupWndTest, HoverDoesNotRescueAnActivatedPopup) {
    open(3);
    slideIn();
    advance(3000 + 4 * CPopupWnd::kFadeIntervalMs);
    popup->SetActivated(true);
    moveTo({50, 90});
    advance(CPopupWnd::kFadeIntervalMs);
    EXPECT_EQ(popup->Opacity(), 75);
}

TEST_F(PopupWndTest, HtmlMarkersShowTheTextWithLineBreaksInTheHtmlControl) {
    const struct {
        const char* text;
        bool html;
        const char* shown;
    } cases[] = {
        {"<html>first\nsecond</html>", true, "first<br>second"},
        {"<html><b>a</b>\r\nb\nc</html>", true, "<b>a</b><br>b<br>c"},
        {"<HTML>first\nsecond</HTML>", false, "<HTML>first\nsecond</HTML>"},
        {"<html>no end", false, "<html>no end"},
        {"plain text", false, "plain text"},
    };
    open(0);
    for (const auto& c : cases) {
        popup->SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(popup->IsHtmlShown(), c.html) << c.text;
        if (c.html) {
            EXPECT_EQ(popup->HtmlText(), QString::fromUtf8(c.shown));
        } else {
            EXPECT_EQ(popup->StatusText(), QString::fromUtf8(c.shown));
            EXPECT_TRUE(popup->findChild<QWidget*>(QStringLiteral("status_text"))->isVisible());
        }
    }
}

TEST_F(PopupWndTest, ClicksReachTheAreasUntilThePopupIsActivated) {
    const QPoint closeArea(188, 12);
    const QPoint statusText(100, 50);
    const QPoint elsewhere(100, 95);
    const struct {
        bool clickable;
        bool activated;
        QPoint at;
        int statusClicks;
        std::size_t closeClicks;
    } cases[] = {
        {true, false, closeArea, 0, 1},  {true, false, statusText, 1, 0},
        {false, false, statusText, 0, 0}, {true, false, elsewhere, 0, 0},
        {true, true, closeArea, 0, 0},   {true, true, statusText, 0, 0},
    };
    for (const auto& c : cases) {
        open(0, c.clickable);
        slideIn();
        popup->SetActivated(c.activated);
        click(c.at);
        EXPECT_EQ(popup->statusClicks, c.statusClicks) << c.at.x() << "," << c.at.y();
        ASSERT_EQ(popup->closeAreaClicks.size(), c.closeClicks) << c.at.x() << "," << c.at.y();
        if (c.closeClicks) {
            EXPECT_FALSE(popup->closeAreaClicks[0]);
        }
        delete popup.data();
    }
}

TEST_F(PopupWndTest, CloseAreaTooltipSaysCloseOrCancel) {
    open(0, true);
    EXPECT_EQ(popup->ToolTipText(), QString::fromUtf8("닫기"));
    popup->SetClickable(false);
    EXPECT_EQ(popup->ToolTipText(), QString::fromUtf8("취소"));
    delete popup.data();
    open(0, false, false);
    popup->SetClickable(true);
    EXPECT_TRUE(popup->ToolTipText().isEmpty());
}

TEST_F(PopupWndTest, StatusTextTakesTheLinkLookUnderThePointerWhenClickable) {
    open(0, true);
    slideIn();
    moveTo({100, 50});
    EXPECT_TRUE(popup->IsLinkLookShown());
    EXPECT_EQ(popup->cursor().shape(), Qt::PointingHandCursor);
    moveTo({188, 12});
    EXPECT_FALSE(popup->IsLinkLookShown());
    EXPECT_EQ(popup->cursor().shape(), Qt::PointingHandCursor);
    moveTo({100, 95});
    EXPECT_EQ(popup->cursor().shape(), Qt::ArrowCursor);
    popup->SetActivated(true);
    moveTo({100, 50});
    EXPECT_FALSE(popup->IsLinkLookShown());
    moveTo({188, 12});
    EXPECT_EQ(popup->cursor().shape(), Qt::ArrowCursor);
}

// A sender's name with department and extension, then what happened: three
// lines, the last of which must still show inside the skin's text area.
TEST_F(PopupWndTest, AThreeLineTextShowsItsLastLineInsideTheTextArea) {
    open(0, false, true,
         QString::fromUtf8("이서연 대리 (인사팀/내선 1102) 님으로부터 쪽지 수신을 완료하였습니다."));
    slideIn();
    auto* text = popup->findChild<PopupStatusText*>(QStringLiteral("status_text"));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->LineCount(), 3);
    EXPECT_LE(3 * text->LineHeight(), text->height());
    // The third line's slot, inside the popup, shows ink that the popup
    // without a text does not.
    const QRect thirdLine(text->x(), text->y() + 2 * text->LineHeight(), text->width(),
                          text->LineHeight());
    const QImage written = popup->grab(thirdLine).toImage();
    popup->grab().save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                         QStringLiteral("popup-three-lines.png")));
    popup->SetText(QString());
    EXPECT_NE(written, popup->grab(thirdLine).toImage()) << "the third line is drawn";
}

TEST_F(PopupWndTest, TheFocusItGetsWithoutAClickGoesBack) {
    QWidget other;
    other.setGeometry(50, 50, 200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    open(0);
    slideIn();
    EXPECT_TRUE(other.isActiveWindow());
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(popup.data(), &activate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 5000));
    EXPECT_FALSE(popup->HandsBackFocus());
}

TEST_F(PopupWndTest, AClickKeepsTheFocusItBrings) {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    open(0);
    slideIn();
    QTest::mousePress(popup.data(), Qt::RightButton, Qt::NoModifier, {100, 95});
    EXPECT_FALSE(popup->HandsBackFocus());
    QTest::mouseRelease(popup.data(), Qt::RightButton, Qt::NoModifier, {100, 95});
}

TEST_F(PopupWndTest, TheRegionRoundsTheCornersWithTheSkinsValues) {
    host.region = {2, 0, 2, -0, 20, 20};
    open(0);
    const QRegion mask = popup->mask();
    EXPECT_TRUE(mask.contains(QPoint(100, 50)));
    EXPECT_TRUE(mask.contains(QPoint(2, 50)));
    EXPECT_FALSE(mask.contains(QPoint(1, 50)));
    EXPECT_FALSE(mask.contains(QPoint(198, 50)));
    EXPECT_FALSE(mask.contains(QPoint(2, 0)));
    EXPECT_TRUE(mask.contains(QPoint(12, 1)));
}

TEST_F(PopupWndTest, DrawsTheSkinsBackgroundAndASkinChangeReloadsIt) {
    open(0, false, true, QString::fromUtf8("홍길동 님으로부터 메시지를 받고 있습니다."));
    slideIn();
    QImage image = popup->grab().toImage();
    image.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("popup.png")));
    EXPECT_EQ(QColor(image.pixel(100, 10)), kTitleBand);
    EXPECT_EQ(popup->skinLoads, 1);
    // A skin without the picture leaves the background unpainted.
    setSetting(settings::kSkinName, QStringLiteral("07"));
    platform::sendMessage(popup->handle(), UM_SKIN_CHANGED);
    EXPECT_EQ(popup->skinLoads, 2);
    image = popup->grab().toImage();
    EXPECT_NE(QColor(image.pixel(100, 10)), kTitleBand);
    EXPECT_EQ(popup->size(), kPopupSize);
}

}  // namespace
