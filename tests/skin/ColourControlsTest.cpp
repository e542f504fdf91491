#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CButtonEx.h"
#include "skin/CHMXCheckBox.h"
#include "skin/CStaticTrans.h"

namespace {

const QColor kParentColor(20, 140, 60);

// A parent painted in one colour that remembers what it was asked to repaint.
class PaintedParent : public QWidget {
public:
    PaintedParent() { resize(200, 100); }
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        QPainter(this).fillRect(rect(), kParentColor);
    }
};

class ColouredButton : public CButtonEx {
public:
    using CButtonEx::CButtonEx;
    using CButtonEx::SetBackColor;
    using CButtonEx::SetTextColor;
    using CButtonEx::SetToolTip;
};

class ColourControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    }

    // The colour of the parent's grab at a point of the control.
    QColor shownAt(const QWidget& control, QPoint point) {
        return QColor(parent_.grab().toImage().pixel(control.geometry().topLeft() + point));
    }

    void forgetPaints() {
        QApplication::processEvents();
        parent_.painted = QRegion();
    }

    PaintedParent parent_;
};

TEST_F(ColourControlsTest, StaticWithoutBackgroundShowsItsParentAndRepaintsItOnAChange) {
    CStaticTrans label;
    label.setParent(&parent_);
    label.setGeometry(10, 10, 80, 20);
    label.setText(QStringLiteral("상태"));
    label.show();
    EXPECT_EQ(label.GetBackColor(), kSkinNoBackground);
    EXPECT_EQ(shownAt(label, {78, 18}), kParentColor);

    forgetPaints();
    label.SetBackColor(SkinRgb(200, 0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(parent_.painted.contains(label.geometry()));
    EXPECT_EQ(shownAt(label, {78, 18}), QColor(200, 0, 0));

    forgetPaints();
    label.SetBackColor(kSkinNoBackground);
    QApplication::processEvents();
    EXPECT_TRUE(parent_.painted.contains(label.geometry()));
    EXPECT_EQ(shownAt(label, {78, 18}), kParentColor);
}

TEST_F(ColourControlsTest, StaticDrawsItsTextInItsTextColour) {
    CStaticTrans label;
    label.setParent(&parent_);
    label.setGeometry(0, 0, 60, 30);
    QFont big = label.font();
    big.setPixelSize(28);
    label.setFont(big);
    label.setText(QStringLiteral("■■"));
    label.SetTextColor(SkinRgb(0, 0, 250));
    label.show();
    const QImage shown = label.grab().toImage();
    bool found = false;
    for (int y = 0; y < shown.height() && !found; ++y)
        for (int x = 0; x < shown.width() && !found; ++x)
            found = QColor(shown.pixel(x, y)) == QColor(0, 0, 250);
    EXPECT_TRUE(found);
}

TEST_F(ColourControlsTest, ButtonPaintsItsBackgroundOnlyWhenItHasOne) {
    for (CButtonEx::Kind kind : {CButtonEx::Kind::CheckBox, CButtonEx::Kind::RadioButton}) {
        ColouredButton button(kind);
        button.setParent(&parent_);
        button.setGeometry(10, 40, 120, 24);
        button.setText(QStringLiteral("자동 로그인"));
        button.show();
        EXPECT_EQ(shownAt(button, {118, 22}), kParentColor);

        forgetPaints();
        button.SetBackColor(SkinRgb(240, 230, 10));
        QApplication::processEvents();
        EXPECT_TRUE(parent_.painted.contains(button.geometry()));
        EXPECT_EQ(shownAt(button, {118, 22}), QColor(240, 230, 10));
    }
}

TEST_F(ColourControlsTest, ButtonIsCheckedByClicksAndRadiosExcludeEachOther) {
    ColouredButton check(CButtonEx::Kind::CheckBox);
    check.setParent(&parent_);
    check.setGeometry(0, 0, 80, 20);
    check.show();
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(check.isChecked());
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(check.isChecked());

    ColouredButton first(CButtonEx::Kind::RadioButton);
    ColouredButton second(CButtonEx::Kind::RadioButton);
    for (auto* radio : {&first, &second}) {
        radio->setParent(&parent_);
        radio->show();
    }
    first.setGeometry(0, 30, 80, 20);
    second.setGeometry(0, 60, 80, 20);
    QTest::mouseClick(&first, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(first.isChecked());
    EXPECT_TRUE(second.isChecked());
    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(second.isChecked());
}

TEST_F(ColourControlsTest, ButtonToolTipGoesAwayWithAnEmptyText) {
    ColouredButton button;
    button.SetToolTip(QStringLiteral("다음부터 자동으로 로그인합니다"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("다음부터 자동으로 로그인합니다"));
    button.SetToolTip(QString());
    EXPECT_TRUE(button.toolTip().isEmpty());
}

TEST_F(ColourControlsTest, ReadOnlyCheckBoxIgnoresTheUserButNotTheProgram) {
    CHMXCheckBox box;
    box.setParent(&parent_);
    box.setGeometry(0, 0, 100, 20);
    box.setText(QStringLiteral("읽기 전용"));
    box.show();
    box.setFocus();
    box.EnableEditing(false);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_FALSE(box.isChecked());
    box.setChecked(true);
    EXPECT_TRUE(box.isChecked());

    box.EnableEditing(true);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(box.isChecked());
}

TEST_F(ColourControlsTest, CheckBoxFontHelpersChangeOneFieldEach) {
    CHMXCheckBox box;
    const int dpi = qRound(box.screen()->logicalDotsPerInchY());
    ASSERT_TRUE(box.SetTextFont(9, true, true, QStringLiteral("굴림")));
    SkinLogFont font;
    ASSERT_TRUE(box.GetTextFont(font));
    EXPECT_EQ(font.lfHeight, -qRound(9.0 * dpi / 72.0));
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfFaceName, QStringLiteral("굴림"));

    box.SetFontBold(false);
    box.GetTextFont(font);
    EXPECT_EQ(font.lfWeight, 0);
    EXPECT_EQ(font.lfItalic, 1);
    box.SetFontItalic(false);
    box.SetFontHeight(12);
    box.SetFontFaceName(QString(40, QLatin1Char('a')));
    box.GetTextFont(font);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfHeight, -qRound(12.0 * dpi / 72.0));
    EXPECT_EQ(font.lfFaceName.size(), 31);
    EXPECT_EQ(box.font().pixelSize(), qRound(12.0 * dpi / 72.0));
}

TEST_F(ColourControlsTest, CheckBoxBackgroundOnlyWhenNotTransparent) {
    CHMXCheckBox box;
    box.setParent(&parent_);
    box.setGeometry(10, 10, 100, 20);
    box.show();
    box.SetBkClr(SkinRgb(1, 2, 250));
    EXPECT_EQ(shownAt(box, {98, 18}), kParentColor);
    box.SetTransparent(false);
    EXPECT_EQ(shownAt(box, {98, 18}), QColor(1, 2, 250));
}

TEST_F(ColourControlsTest, CheckBoxToolTipNeedsItsToolFirst) {
    CHMXCheckBox box;
    EXPECT_FALSE(box.ActivateToolTip(true));
    EXPECT_TRUE(box.toolTip().isEmpty());
    ASSERT_TRUE(box.SetToolTipText(QStringLiteral("도움말"), true));
    EXPECT_EQ(box.toolTip(), QStringLiteral("도움말"));
    EXPECT_TRUE(box.ActivateToolTip(false));
    EXPECT_TRUE(box.toolTip().isEmpty());
    EXPECT_TRUE(box.ActivateToolTip(true));
    EXPECT_EQ(box.toolTip(), QStringLiteral("도움말"));
}

}  // namespace
