#include <cstring>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CxSkinButton.h"
#include "tests/platform/TestThreads.h"

namespace {

const QColor kNormal(10, 10, 10);
const QColor kDown(200, 10, 10);
const QColor kOver(10, 200, 10);
const QColor kFocus(10, 10, 200);
const QColor kParent(250, 250, 0);

QImage solid(const QSize& size, const QColor& color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A mask from rows of '#' (shown) and '.' (white, transparent).
QImage maskFrom(std::initializer_list<const char*> rows) {
    const int width = static_cast<int>(std::strlen(*rows.begin()));
    QImage mask(width, static_cast<int>(rows.size()), QImage::Format_RGB32);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x)
            mask.setPixel(x, y, row[x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        ++y;
    }
    return mask;
}

bool sameRegion(const QRegion& a, const QRegion& b) {
    return a.xored(b).isEmpty();
}

QColor pixelOf(QWidget& widget, const QPoint& at) {
    return QColor(widget.grab().toImage().pixel(at));
}

class CxSkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_.resize(200, 100);
        parent_.setAutoFillBackground(true);
        QPalette palette = parent_.palette();
        palette.setColor(QPalette::Window, kParent);
        parent_.setPalette(palette);
        button_ = new CxSkinButton;
        button_->setParent(&parent_);
        button_->setGeometry(10, 10, 40, 20);
        // Something else holds the focus, so the button shows no focus face.
        focusSink_ = new QWidget(&parent_);
        focusSink_->setGeometry(180, 80, 10, 10);
        focusSink_->setFocusPolicy(Qt::StrongFocus);
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
        focusSink_->setFocus();
    }

    void skin(const QImage& mask = {}, short mode = CxSkinButton::kDrawStretched,
              short margin = 0) {
        button_->SetSkin(solid({4, 4}, kNormal), solid({4, 4}, kDown), solid({4, 4}, kOver), {},
                         solid({4, 4}, kFocus), mask, mode, 0, margin);
    }

    QWidget parent_;
    CxSkinButton* button_ = nullptr;
    QWidget* focusSink_ = nullptr;
};

TEST(CxSkinButtonRegionTest, TheMaskRegionHoldsTheRunsOfShownPixels) {
    struct Case {
        const char* what;
        QImage mask;
        QRegion expected;
    };
    const Case cases[] = {
        {"all white", maskFrom({"....", "...."}), QRegion()},
        {"all shown", maskFrom({"####", "####"}), QRegion(0, 0, 4, 2)},
        {"two runs in a row, one to the last column", maskFrom({"#..#", ".##."}),
         QRegion(0, 0, 1, 1) + QRegion(3, 0, 1, 1) + QRegion(1, 1, 2, 1)},
        {"no picture", QImage(), QRegion()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameRegion(CxSkinButton::CreateRgnFromBitmap(c.mask, 0xFFFFFF), c.expected))
            << c.what;
}

TEST_F(CxSkinButtonTest, AMaskShapesTheButtonAndSizesItInDrawModeZero) {
    const QImage mask = maskFrom({"..####", "######", "######"});
    skin(mask, CxSkinButton::kDrawAtOwnSize);
    EXPECT_EQ(button_->size(), QSize(6, 3));
    EXPECT_EQ(button_->mask(), CxSkinButton::CreateRgnFromBitmap(mask, 0xFFFFFF));
    EXPECT_FALSE(button_->mask().contains(QPoint(0, 0)));

    button_->resize(40, 20);
    skin(mask, CxSkinButton::kDrawStretched);
    EXPECT_EQ(button_->size(), QSize(40, 20));
    skin(mask, CxSkinButton::kDrawTiled);
    EXPECT_EQ(button_->size(), QSize(40, 20));
}

TEST_F(CxSkinButtonTest, AnAllWhiteMaskShowsNothingOfTheButton) {
    skin(maskFrom({"....", "...."}), CxSkinButton::kDrawStretched);
    EXPECT_TRUE(button_->GetWindowRegion().isEmpty());
    EXPECT_FALSE(button_->mask().intersects(button_->rect()));
    EXPECT_EQ(pixelOf(parent_, {30, 20}), kParent);
}

TEST_F(CxSkinButtonTest, WhiteMaskPixelsLetTheParentShowThroughEveryFace) {
    // The left half white, the right half shown.
    QImage mask(40, 20, QImage::Format_RGB32);
    mask.fill(Qt::black);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    skin(mask, CxSkinButton::kDrawStretched);
    EXPECT_EQ(pixelOf(parent_, {15, 20}), kParent);
    EXPECT_EQ(pixelOf(parent_, {45, 20}), kNormal);
    button_->setDown(true);
    EXPECT_EQ(pixelOf(parent_, {15, 20}), kParent);
    EXPECT_EQ(pixelOf(parent_, {45, 20}), kDown);
}

TEST_F(CxSkinButtonTest, DrawModesAndFocusMarginsAreBroughtIntoRange) {
    struct Case {
        short mode;
        short margin;
        short expectedMode;
        short expectedMargin;
    };
    const Case cases[] = {{7, -3, 2, 0}, {-1, 4, 0, 4}, {1, 0, 1, 0}, {2, 1, 2, 1}};
    for (const Case& c : cases) {
        skin({}, c.mode, c.margin);
        EXPECT_EQ(button_->GetDrawMode(), c.expectedMode) << c.mode;
        EXPECT_EQ(button_->GetFocusMargin(), c.expectedMargin) << c.margin;
    }
}

TEST_F(CxSkinButtonTest, TheTiledModeRepeatsTheFace) {
    QImage face(2, 1, QImage::Format_RGB32);
    face.setPixel(0, 0, kDown.rgb());
    face.setPixel(1, 0, kOver.rgb());
    button_->SetSkin(face, {}, {}, {}, {}, {}, CxSkinButton::kDrawTiled, 0, 0);
    const QImage grab = button_->grab().toImage();
    EXPECT_EQ(QColor(grab.pixel(0, 3)), kDown);
    EXPECT_EQ(QColor(grab.pixel(1, 3)), kOver);
    EXPECT_EQ(QColor(grab.pixel(38, 7)), kDown);
    EXPECT_EQ(QColor(grab.pixel(39, 7)), kOver);
}

TEST_F(CxSkinButtonTest, FacesFollowHoverPressFocusAndTheDisabledState) {
    skin();
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kNormal);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button_, &enter);
    EXPECT_TRUE(button_->IsHovering());
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kOver);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button_, &leave);
    EXPECT_FALSE(button_->IsHovering());
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kNormal);

    parent_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
    button_->setFocus();
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kFocus);
    // Without a disabled face the normal one stands in.
    button_->setEnabled(false);
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kNormal);
}

TEST_F(CxSkinButtonTest, APressEndsTheHoverAndTheButtonPopsUpOutsideWhileHeld) {
    skin();
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button_, &enter);
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button_->IsHovering());
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kDown);
    QTest::mouseMove(button_, QPoint(80, 50));
    EXPECT_FALSE(button_->isDown());
    // The press gave it the focus.
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kFocus);
    QTest::mouseMove(button_, QPoint(6, 6));
    EXPECT_TRUE(button_->isDown());
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(CxSkinButtonTest, ShowsTheHandAndItsTooltip) {
    skin();
    button_->SetToolTipText(QStringLiteral("열기"));
    EXPECT_EQ(button_->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(button_->toolTip(), QStringLiteral("열기"));
}

TEST_F(CxSkinButtonTest, TheStyleChoosesTheBehaviour) {
    struct Case {
        unsigned style;
        CxSkinButton::BehaviourKind kind;
    };
    const Case cases[] = {{0x50000080u, CxSkinButton::kPushButton},
                          {0x50000003u, CxSkinButton::kCheckBox},
                          {0x50000009u, CxSkinButton::kRadioButton},
                          {0x50000001u, CxSkinButton::kPushButton},
                          {0x50000103u, CxSkinButton::kCheckBox}};
    for (const Case& c : cases) {
        button_->SetButtonStyle(c.style);
        EXPECT_EQ(button_->GetBehaviourKind(), c.kind) << std::hex << c.style;
    }
}

TEST_F(CxSkinButtonTest, APushButtonStaysUnchecked) {
    skin();
    button_->SetCheck(true);
    EXPECT_FALSE(button_->GetCheck());
}

TEST_F(CxSkinButtonTest, ACheckBoxTogglesByClickAndSpaceButNotByAReleaseOutside) {
    skin();
    button_->SetButtonStyle(0x50000003u);
    QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button_->GetCheck());
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kDown);
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button_, QPoint(80, 50));
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(80, 50));
    EXPECT_TRUE(button_->GetCheck());
    parent_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
    button_->setFocus();
    QTest::keyClick(button_, Qt::Key_Space);
    EXPECT_FALSE(button_->GetCheck());
    EXPECT_EQ(pixelOf(*button_, {2, 2}), kFocus);
}

TEST_F(CxSkinButtonTest, CheckingARadioButtonUnchecksTheOthersLater) {
    CxSkinButton* radios[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = new CxSkinButton;
        radios[i]->setParent(&parent_);
        radios[i]->setGeometry(60 + 30 * i, 10, 20, 20);
        radios[i]->SetButtonStyle(0x50000009u);
        radios[i]->show();
    }
    button_->SetButtonStyle(0x50000003u);
    button_->SetCheck(true);
    radios[0]->SetCheck(true);
    QCoreApplication::processEvents();
    radios[1]->SetCheck(true);
    EXPECT_TRUE(radios[1]->GetCheck());
    // The others hear of it through posted calls.
    EXPECT_TRUE(radios[0]->GetCheck());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !radios[0]->GetCheck(); }, platform::test::kBoundMs));
    EXPECT_TRUE(radios[1]->GetCheck());
    EXPECT_FALSE(radios[2]->GetCheck());
    EXPECT_TRUE(button_->GetCheck());

    QTest::mouseClick(radios[2], Qt::LeftButton);
    EXPECT_TRUE(radios[2]->GetCheck());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !radios[1]->GetCheck(); }, platform::test::kBoundMs));
}

}  // namespace
