#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CSkinBitmapButton.h"
#include "tests/skin/SkinWindowTestSkin.h"

using skintest::placement;
using skintest::solidPng;

namespace {

const QString kSkin = QStringLiteral("01");
const QColor kNormal(10, 10, 10);
const QColor kDown(200, 10, 10);
const QColor kOver(10, 200, 10);
const QColor kDisabled(90, 90, 90);

QByteArray buttonElement(const char* name, bool visible, const char* tooltip) {
    return QByteArray("<b_button name=\"") + name + "\">" +
           placement(-10, 5, 0, 0, 30, 20, visible) +
           "<property name=\"text\" value=\"\"/><property name=\"tooltip\" value=\"" + tooltip +
           "\"/><property name=\"nr_file\" value=\"nr.png\"/>"
           "<property name=\"dn_file\" value=\"dn.png\"/>"
           "<property name=\"ov_file\" value=\"ov.png\"/>"
           "<property name=\"ds_file\" value=\"ds.png\"/>"
           "<property name=\"sl_file\" value=\"missing.png\"/></b_button>";
}

class CSkinBitmapButtonTest : public SkinTestFolder {
protected:
    void SetUp() override {
        SkinTestFolder::SetUp();
        writeFile(kSkin, "nr.png", solidPng({6, 6}, kNormal));
        writeFile(kSkin, "dn.png", solidPng({6, 6}, kDown));
        writeFile(kSkin, "ov.png", solidPng({6, 6}, kOver));
        writeFile(kSkin, "ds.png", solidPng({6, 6}, kDisabled));
        writeFile(kSkin, "Buttons.xml",
                  "<skin>" + buttonElement("ok", true, "확인") +
                      buttonElement("hidden", false, "") + "</skin>");
        QString error;
        ASSERT_TRUE(manager_.Open(kSkin, "Buttons.xml", error)) << error.toStdString();
        parent_.resize(200, 100);
        parent_.show();
    }

    QColor face(CSkinBitmapButton& button) { return QColor(button.grab().toImage().pixel(15, 10)); }

    CSkinManager manager_;
    QWidget parent_;
    QString error_;
};

TEST_F(CSkinBitmapButtonTest, IsMadeInItsParentAndAnchoredWithItsTooltip) {
    CSkinBitmapButton button;
    ASSERT_TRUE(button.SetSkin(manager_, "ok", 0, 42, &parent_, &parent_, error_));
    EXPECT_EQ(button.GetSkinControlType(), SKIN_CONTROL_BITMAP_BUTTON);
    EXPECT_EQ(button.parentWidget(), &parent_);
    EXPECT_EQ(button.GetControlId(), 42);
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.toolTip(), QStringLiteral("확인"));
    button.OnParentResize(&parent_, skinRectFromQRect(parent_.rect()));
    EXPECT_EQ(button.geometry(), QRect(160, 5, 30, 20));
}

TEST_F(CSkinBitmapButtonTest, ShowsTheFaceOfItsState) {
    CSkinBitmapButton button;
    ASSERT_TRUE(button.SetSkin(manager_, "ok", 0, 1, &parent_, &parent_, error_));
    button.OnParentResize(&parent_, skinRectFromQRect(parent_.rect()));
    EXPECT_EQ(face(button), kNormal);
    button.setDown(true);
    EXPECT_EQ(face(button), kDown);
    button.setDown(false);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_EQ(face(button), kOver);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(face(button), kNormal);
    // The focus face is missing, so the normal one stands in.
    button.setFocus();
    EXPECT_EQ(face(button), kNormal);
    button.setEnabled(false);
    EXPECT_EQ(face(button), kDisabled);
}

TEST_F(CSkinBitmapButtonTest, AClickIsReportedAndAHiddenElementHidesTheButton) {
    CSkinBitmapButton button;
    ASSERT_TRUE(button.SetSkin(manager_, "ok", 0, 1, &parent_, &parent_, error_));
    button.OnParentResize(&parent_, skinRectFromQRect(parent_.rect()));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);

    CSkinBitmapButton hidden;
    ASSERT_TRUE(hidden.SetSkin(manager_, "hidden", 0, 2, &parent_, &parent_, error_));
    EXPECT_FALSE(hidden.isVisible());
}

TEST_F(CSkinBitmapButtonTest, ReskinningKeepsTheWindowAndItsIdAndAnEmptyTooltipKeepsTheOldOne) {
    CSkinBitmapButton button;
    ASSERT_TRUE(button.SetSkin(manager_, "ok", 0, 7, &parent_, &parent_, error_));
    QWidget other;
    ASSERT_TRUE(button.SetSkin(manager_, "hidden", 0, 8, &other, &other, error_));
    EXPECT_EQ(button.parentWidget(), &parent_);
    EXPECT_EQ(button.GetControlId(), 7);
    EXPECT_EQ(button.toolTip(), QStringLiteral("확인"));
    EXPECT_FALSE(button.isVisible());
}

TEST_F(CSkinBitmapButtonTest, AMissingElementOrNoWindowToLiveInFails) {
    CSkinBitmapButton button;
    EXPECT_FALSE(button.SetSkin(manager_, "absent", 0, 1, &parent_, &parent_, error_));
    EXPECT_EQ(error_,
              QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[BitmapButton(absent)])."));
    EXPECT_EQ(button.parentWidget(), nullptr);
    error_.clear();
    EXPECT_FALSE(button.SetSkin(manager_, "ok", 0, 1, nullptr, nullptr, error_));
    EXPECT_EQ(error_,
              QStringLiteral("부모 윈도우 혹은 소유자 윈도우 둘 중 하나는 지정되어야 합니다(2)."));
}

}  // namespace
