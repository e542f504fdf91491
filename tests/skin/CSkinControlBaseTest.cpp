#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CSkinControlCustomCreator1.h"
#include "skin/CSkinControlCustomCreator3.h"
#include "skin/CSkinControlCustomNoCreator.h"
#include "skin/CSkinControlCustomT.h"
#include "tests/skin/SkinWindowTestSkin.h"

using skintest::placement;

namespace {

const QString kSkin = QStringLiteral("01");
const QString kNoParentText =
    QStringLiteral("부모 윈도우 혹은 소유자 윈도우 둘 중 하나는 지정되어야 합니다(0).");

class CSkinControlBaseTest : public SkinTestFolder {
protected:
    void SetUp() override {
        SkinTestFolder::SetUp();
        writeFile(kSkin, "Controls.xml",
                  "<skin>"
                  "<custom name=\"fill\">" +
                      placement(0, 0, 0, 0, 0, 0) +
                      "</custom>"
                      "<custom name=\"right\">" +
                      placement(-20, 10, 0, 0, 50, 30) +
                      "</custom>"
                      "<custom name=\"centred\">" +
                      placement(10, 10, 10, 10, 100, 20) +
                      "</custom>"
                      "<custom name=\"hidden\">" +
                      placement(5, 5, 5, 5, 0, 0, false) +
                      "</custom>"
                      "</skin>");
        QString error;
        ASSERT_TRUE(manager_.Open(kSkin, "Controls.xml", error)) << error.toStdString();
        parent_.resize(300, 200);
    }

    CSkinManager manager_;
    QWidget parent_;
    QString error_;
};

TEST_F(CSkinControlBaseTest, ACustomElementWithoutOffsetsOrSizeFillsTheParent) {
    CSkinControlCustomT<QLineEdit> edit;
    ASSERT_TRUE(edit.SetSkin(manager_, "fill", 0, 7, &parent_, &parent_, error_));
    EXPECT_TRUE(error_.isEmpty());
    EXPECT_EQ(edit.parentWidget(), &parent_);
    EXPECT_EQ(edit.GetControlId(), 7);
    EXPECT_EQ(edit.GetSkinControlType(), SKIN_CONTROL_CUSTOM);
    // Made at the empty rectangle; placed by the first anchoring.
    EXPECT_EQ(edit.geometry(), QRect(0, 0, 0, 0));
    edit.OnParentResize(&parent_, skinRectFromQRect(parent_.rect()));
    EXPECT_EQ(edit.geometry(), QRect(0, 0, 300, 200));
}

TEST_F(CSkinControlBaseTest, AnchoringFollowsTheParentsSize) {
    CSkinControlCustomT<QLineEdit> right;
    CSkinControlCustomT<QListWidget> centred;
    ASSERT_TRUE(right.SetSkin(manager_, "right", 0, 1, &parent_, &parent_, error_));
    ASSERT_TRUE(centred.SetSkin(manager_, "centred", 0, 2, &parent_, &parent_, error_));
    for (const QSize size : {QSize(300, 200), QSize(500, 90)}) {
        parent_.resize(size);
        const SkinRect client = skinRectFromQRect(parent_.rect());
        right.OnParentResize(&parent_, client);
        centred.OnParentResize(&parent_, client);
        EXPECT_EQ(right.geometry(), QRect(size.width() - 70, 10, 50, 30));
        EXPECT_EQ(centred.geometry().left(), 10 + (size.width() - 120) / 2);
        EXPECT_EQ(centred.geometry().width(), 100);
    }
}

TEST_F(CSkinControlBaseTest, AnEmptyRectangleOrAnotherWindowDoNotMoveTheControlByThatRectangle) {
    CSkinControlCustomT<QLineEdit> edit;
    ASSERT_TRUE(edit.SetSkin(manager_, "fill", 0, 1, &parent_, &parent_, error_));
    edit.OnParentResize(&parent_, {0, 0, 300, 200});
    edit.OnParentResize(&parent_, {0, 0, 0, 50});
    edit.OnParentResize(&parent_, {0, 0, 50, 0});
    EXPECT_EQ(edit.geometry(), QRect(0, 0, 300, 200));
    // A window other than the parent: the parent's own client rectangle.
    QWidget other;
    edit.OnParentResize(&other, {0, 0, 40, 40});
    EXPECT_EQ(edit.geometry(), QRect(0, 0, 300, 200));
    // The parent itself with a rectangle of its choice.
    edit.OnParentResize(&parent_, {10, 10, 40, 40});
    EXPECT_EQ(edit.geometry(), QRect(10, 10, 30, 30));
}

TEST_F(CSkinControlBaseTest, AControlWithOnlyAnOwnerGoesIntoTheOwnersClientArea) {
    CSkinControlCustomT<QPushButton, CSkinControlCustomCreator1<QPushButton>> button;
    button.setText("x");
    ASSERT_TRUE(button.SetSkin(manager_, "right", 0, 3, nullptr, &parent_, error_));
    EXPECT_EQ(button.parentWidget(), &parent_);
    EXPECT_TRUE(button.text().isEmpty());
    QWidget other;
    button.OnParentResize(&other, {0, 0, 40, 40});
    EXPECT_EQ(button.geometry(), QRect(230, 10, 50, 30));
}

TEST_F(CSkinControlBaseTest, NeitherParentNorOwnerIsRefusedWithTheTypeInTheText) {
    CSkinControlCustomT<QLineEdit> edit;
    EXPECT_FALSE(edit.SetSkin(manager_, "fill", 0, 1, nullptr, nullptr, error_));
    EXPECT_EQ(error_, kNoParentText);
    EXPECT_EQ(edit.parentWidget(), nullptr);
}

TEST_F(CSkinControlBaseTest, AMissingCustomElementFailsWithoutMakingTheWindow) {
    CSkinControlCustomT<QLineEdit> edit;
    EXPECT_FALSE(edit.SetSkin(manager_, "absent", 0, 1, &parent_, &parent_, error_));
    EXPECT_EQ(edit.parentWidget(), nullptr);
    edit.OnParentResize(&parent_, {0, 0, 300, 200});
    EXPECT_NE(edit.geometry(), QRect(0, 0, 300, 200));
}

TEST_F(CSkinControlBaseTest, AHiddenElementHidesTheControlAndAStyleWithoutVisibleLeavesItHidden) {
    parent_.show();
    CSkinControlCustomT<QLineEdit> hidden;
    ASSERT_TRUE(hidden.SetSkin(manager_, "hidden", 0, 1, &parent_, &parent_, error_));
    EXPECT_FALSE(hidden.isVisible());
    CSkinControlCustomT<QLineEdit> childOnly;
    ASSERT_TRUE(
        childOnly.SetSkin(manager_, "fill", skin::kStyleChild, 2, &parent_, &parent_, error_));
    EXPECT_FALSE(childOnly.isVisible());
    CSkinControlCustomT<QLineEdit> shown;
    ASSERT_TRUE(shown.SetSkin(manager_, "fill", 0, 3, &parent_, &parent_, error_));
    EXPECT_TRUE(shown.isVisible());
}

TEST_F(CSkinControlBaseTest, ReskinningKeepsTheWindowAndReadsThePlacementAgain) {
    CSkinControlCustomT<QWidget, CSkinControlCustomCreator3<QWidget>> view;
    ASSERT_TRUE(view.SetSkin(manager_, "fill", 0, 4, &parent_, &parent_, error_));
    QWidget other;
    // A second skinning names another parent, but the window stays where
    // it was made, with its id.
    ASSERT_TRUE(view.SetSkin(manager_, "right", 0, 9, &other, &other, error_));
    EXPECT_EQ(view.parentWidget(), &parent_);
    EXPECT_EQ(view.GetControlId(), 4);
    EXPECT_EQ(view.GetOffsetX(), -20);
    EXPECT_EQ(view.GetControlSize(), QSize(50, 30));
}

TEST_F(CSkinControlBaseTest, ANoCreatorControlIsAnchoredOnlyOnceItsOwnerMadeItAndItWasSkinned) {
    CSkinControlCustomT<QLineEdit, CSkinControlCustomNoCreator<QLineEdit>> edit;
    ASSERT_TRUE(edit.SetSkin(manager_, "right", 0, 1, &parent_, &parent_, error_));
    EXPECT_EQ(edit.parentWidget(), nullptr);
    edit.setParent(&parent_);
    edit.OnParentResize(&parent_, {0, 0, 300, 200});
    EXPECT_NE(edit.geometry(), QRect(230, 10, 50, 30));

    ASSERT_TRUE(edit.SetSkin(manager_, "right", 0, 1, &parent_, &parent_, error_));
    edit.OnParentResize(&parent_, {0, 0, 300, 200});
    EXPECT_EQ(edit.geometry(), QRect(230, 10, 50, 30));
}

TEST_F(CSkinControlBaseTest, SettersOnlyStoreForTheNextAnchoring) {
    CSkinControlCustomT<QLineEdit> edit;
    ASSERT_TRUE(edit.SetSkin(manager_, "fill", 0, 1, &parent_, &parent_, error_));
    edit.OnParentResize(&parent_, {0, 0, 300, 200});
    edit.SetOffsetX(10);
    edit.SetOffsetY(20);
    edit.SetOffsetX2(30);
    edit.SetOffsetY2(40);
    EXPECT_EQ(edit.geometry(), QRect(0, 0, 300, 200));
    edit.OnParentResize(&parent_, {0, 0, 300, 200});
    EXPECT_EQ(edit.geometry(), QRect(10, 20, 260, 140));
}

}  // namespace
