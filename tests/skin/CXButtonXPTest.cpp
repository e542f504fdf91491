#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CXButtonXP.h"
#include "skin/SkinGrayIcon.h"
#include "skin/XButtonLook.h"

using skin::ButtonThemeState;

namespace {

const QColor kParentColor(30, 160, 90);

class PaintedParent : public QWidget {
public:
    PaintedParent() { resize(200, 100); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kParentColor); }
};

struct ThemeCase {
    bool pressed, disabled, focusOrDefault, hover;
    ButtonThemeState expected;
};

TEST(XButtonLookTest, ThemeStateOfEachButtonState) {
    const ThemeCase cases[] = {
        {false, false, false, false, ButtonThemeState::Normal},
        {true, false, false, false, ButtonThemeState::Pressed},
        {true, true, false, false, ButtonThemeState::Disabled},
        {false, true, true, true, ButtonThemeState::Disabled},
        {false, false, true, false, ButtonThemeState::Defaulted},
        {false, false, true, true, ButtonThemeState::Hot},
        {false, false, false, true, ButtonThemeState::Hot},
        {true, false, true, true, ButtonThemeState::Pressed},
    };
    for (const ThemeCase& c : cases)
        EXPECT_EQ(skin::buttonThemeState(c.pressed, c.disabled, c.focusOrDefault, c.hover),
                  c.expected)
            << c.pressed << c.disabled << c.focusOrDefault << c.hover;
}

struct PressedCase {
    bool toggle, pushed, mouseDown, cursorOn, heldDown, expected;
};

TEST(XButtonLookTest, WhenAButtonLooksPressed) {
    const PressedCase cases[] = {
        {false, false, false, false, false, false}, {false, true, false, false, true, true},
        {false, true, true, false, false, false},   {true, true, false, false, false, true},
        {true, false, false, true, true, false},    {true, true, true, true, true, true},
        {true, true, true, false, true, false},     {true, false, true, false, false, true},
    };
    for (const PressedCase& c : cases)
        EXPECT_EQ(skin::buttonLooksPressed(c.toggle, c.pushed, c.mouseDown, c.cursorOn, c.heldDown),
                  c.expected)
            << c.toggle << c.pushed << c.mouseDown << c.cursorOn << c.heldDown;
}

TEST(SkinGrayIconTest, EachPixelBecomesTheGreyOfItsMean) {
    QImage icon(5, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(255, 255, 255, 255));
    icon.setPixel(1, 0, qRgba(30, 60, 90, 128));
    icon.setPixel(2, 0, qRgba(0, 0, 0, 0));
    icon.setPixel(3, 0, qRgba(0, 0, 0, 255));
    icon.setPixel(4, 0, qRgba(10, 10, 10, 0));
    const QImage grey = skin::grayscaleIcon(icon);
    EXPECT_EQ(grey.pixel(0, 0), qRgba(254, 254, 254, 255));
    EXPECT_EQ(grey.pixel(1, 0), qRgba(60, 60, 60, 128));
    EXPECT_EQ(grey.pixel(2, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(grey.pixel(3, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(grey.pixel(4, 0), qRgba(10, 10, 10, 0));
    EXPECT_TRUE(skin::grayscaleIcon(QPixmap()).isNull());
}

class CXButtonXPTest : public ::testing::Test {
protected:
    void SetUp() override {
        button_.setParent(&parent_);
        button_.setGeometry(20, 20, 80, 24);
        button_.setText(QStringLiteral("확인"));
        other_.setParent(&parent_);
        other_.setGeometry(120, 20, 60, 24);
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
        button_.setFocus();
    }

    // Through the window, as the desktop delivers it: press, release, press,
    // double click, release.
    void doubleClick(QPoint at) {
        QTest::mouseDClick(parent_.windowHandle(), Qt::LeftButton, {}, button_.mapTo(&parent_, at));
    }

    PaintedParent parent_;
    CXButtonXP button_;
    CXButtonXP other_;
};

TEST_F(CXButtonXPTest, HeldKeysDoNotRepeatClicksAndTabIsNotTaken) {
    QSignalSpy clicks(&button_, &QAbstractButton::clicked);
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        QTest::keyPress(&button_, key);
        for (int repeat = 0; repeat < 3; ++repeat) {
            QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&button_, &again);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&button_, &up);
        }
        QTest::keyRelease(&button_, key);
    }
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyClick(&button_, Qt::Key_Tab);
    EXPECT_TRUE(other_.hasFocus());
}

TEST_F(CXButtonXPTest, DoubleClickOnANormalButtonClicksTwice) {
    QSignalSpy clicks(&button_, &QAbstractButton::clicked);
    doubleClick(QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(button_.isDown());
}

TEST_F(CXButtonXPTest, ToggleButtonFlipsOncePerCompletedClick) {
    button_.SetToggleMode(true);
    QSignalSpy clicks(&button_, &QAbstractButton::clicked);
    QTest::mouseClick(&button_, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button_.GetPushedState());
    doubleClick(QPoint(10, 10));
    EXPECT_FALSE(button_.GetPushedState());
    EXPECT_EQ(clicks.count(), 2);

    // Pressed, then released off the button: the press is undone.
    QTest::mousePress(&button_, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button_.GetPushedState());
    QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_FALSE(button_.GetPushedState());
    EXPECT_EQ(clicks.count(), 2);

    button_.SetPushedState(true);
    QTest::mousePress(&button_, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_TRUE(button_.GetPushedState());
}

TEST_F(CXButtonXPTest, OwnColoursGiveTheClassicLook) {
    EXPECT_TRUE(button_.IsThemedLook());
    button_.SetTextColor(SkinRgb(0, 0, 0));
    EXPECT_FALSE(button_.IsThemedLook());
    button_.SetTextColor(kSkinNoBackground);
    button_.SetBackColor(SkinRgb(250, 10, 10));
    EXPECT_FALSE(button_.IsThemedLook());
    const QImage shown = button_.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(6, 12)), QColor(250, 10, 10));
    // Focused: the black frame of the focused or default button.
    EXPECT_EQ(QColor(shown.pixel(0, 12)), QColor(Qt::black));
    button_.SetBackColor(kSkinNoBackground);
    button_.EnableThemedLook(false);
    EXPECT_FALSE(button_.IsThemedLook());
}

TEST_F(CXButtonXPTest, ToolbarLookDrawsOverTheParentWithoutFocusOrDefaultFrame) {
    button_.setDefault(true);
    button_.SetToolbarLook(true);
    button_.SetTextColor(SkinRgb(0, 0, 0));
    button_.ReloadTheme();
    const QImage snapshot = button_.GetParentSnapshot().toImage();
    ASSERT_EQ(snapshot.size(), button_.size());
    for (int y = 0; y < snapshot.height(); ++y)
        for (int x = 0; x < snapshot.width(); ++x)
            ASSERT_EQ(QColor(snapshot.pixel(x, y)), kParentColor) << x << "," << y;
    const QImage shown = button_.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(0, 0)), kParentColor);
    EXPECT_EQ(QColor(shown.pixel(3, 3)), kParentColor);
    EXPECT_EQ(QColor(shown.pixel(40, 1)), kParentColor);
}

TEST_F(CXButtonXPTest, HoverFollowsTheMouse) {
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), button_.mapToGlobal(QPointF(10, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button_, &move);
    EXPECT_TRUE(button_.IsHovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button_, &leave);
    EXPECT_FALSE(button_.IsHovering());
}

TEST_F(CXButtonXPTest, DisabledButtonShowsTheGreyIcon) {
    QPixmap icon(16, 16);
    icon.fill(QColor(200, 0, 0));
    button_.setText(QString());
    button_.SetButtonIcon(icon, CXButtonXP::kIconLeft);
    ASSERT_FALSE(button_.GetGrayIcon().isNull());
    EXPECT_EQ(QColor(button_.grab().toImage().pixel(40, 12)), QColor(200, 0, 0));
    button_.setEnabled(false);
    EXPECT_EQ(QColor(button_.grab().toImage().pixel(40, 12)), QColor(66, 66, 66));
}

}  // namespace
