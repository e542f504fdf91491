#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/CReadOnlyEdit.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinControlCustomT.h"
#include "tests/skin/SkinTestFolder.h"
#include "tests/skin/SkinWindowTestSkin.h"

namespace {

class CReadOnlyEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QHBoxLayout(&window_);
        layout->addWidget(&edit_);
        layout->addWidget(&plain_);
        window_.resize(400, 40);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // A point of the background: right of any text, inside the frame.
    static QColor backgroundOf(QWidget& widget) {
        const QImage image = widget.grab().toImage();
        return image.pixelColor(image.width() - 8, image.height() / 2);
    }
    static int darkPixels(QWidget& widget) {
        const QImage image = widget.grab().toImage();
        int count = 0;
        for (int x = 4; x < image.width() / 2; ++x) {
            for (int y = 3; y < image.height() - 3; ++y) {
                const QColor c = image.pixelColor(x, y);
                count += (c.red() < 60 && c.green() < 60 && c.blue() < 60) ? 1 : 0;
            }
        }
        return count;
    }

    QWidget window_;
    CReadOnlyEdit edit_;
    QLineEdit plain_;
};

TEST_F(CReadOnlyEditTest, IsReadOnly) {
    edit_.setText(QStringLiteral("제목"));
    edit_.setFocus();
    QTest::keyClicks(&edit_, QStringLiteral("abc"));
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    EXPECT_TRUE(edit_.isReadOnly());
    EXPECT_EQ(edit_.text(), QStringLiteral("제목"));
}

TEST_F(CReadOnlyEditTest, BeforeAnyColourItLooksLikeAnyEditOfItsParent) {
    EXPECT_FALSE(edit_.GetBackgroundColor().has_value());
    EXPECT_EQ(edit_.palette(), plain_.palette());
    plain_.setReadOnly(true);
    EXPECT_EQ(backgroundOf(edit_), backgroundOf(plain_));
}

TEST_F(CReadOnlyEditTest, TheBackgroundIsTheColourGivenAndTheTextBlack) {
    const struct {
        SkinColorRef color;
        QColor shown;
    } cases[] = {
        {0xFFFFFF, QColor(255, 255, 255)},
        {0x0000FF, QColor(255, 0, 0)},  // red in the low byte
        {0xFF0000, QColor(0, 0, 255)},
        {0x80C0E0, QColor(0xE0, 0xC0, 0x80)},
    };
    // The parent's text colour applies until a background is chosen.
    QPalette parentColours = window_.palette();
    parentColours.setColor(QPalette::Text, QColor(220, 0, 0));
    window_.setPalette(parentColours);
    edit_.setText(QStringLiteral("받는 사람: 홍길동"));
    EXPECT_EQ(edit_.palette().color(QPalette::Text), QColor(220, 0, 0));
    EXPECT_EQ(darkPixels(edit_), 0);
    for (const auto& c : cases) {
        edit_.SetBackgroundColor(c.color);
        EXPECT_EQ(edit_.GetBackgroundColor(), c.color);
        EXPECT_EQ(backgroundOf(edit_), c.shown) << std::hex << c.color;
        EXPECT_EQ(edit_.palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_GT(darkPixels(edit_), 10) << std::hex << c.color;
    }
}

TEST_F(CReadOnlyEditTest, TheSecondColourReplacesTheFirst) {
    edit_.SetBackgroundColor(0x0000FF);
    edit_.SetBackgroundColor(0x00FF00);
    EXPECT_EQ(backgroundOf(edit_), QColor(0, 255, 0));
    EXPECT_EQ(edit_.palette().color(QPalette::Base), QColor(0, 255, 0));
    // Inactive and disabled windows show the same colour.
    for (QPalette::ColorGroup group : {QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(edit_.palette().color(group, QPalette::Base), QColor(0, 255, 0)) << group;
    // The neighbour keeps its own look.
    EXPECT_NE(backgroundOf(plain_), QColor(0, 255, 0));
}

class CReadOnlyEditSkinTest : public SkinTestFolder {};

TEST_F(CReadOnlyEditSkinTest, IsMadeFromASkinLayout) {
    writeFile(QStringLiteral("01"), QStringLiteral("Note.xml"),
              "<skin><custom name=\"title\">" + skintest::placement(10, 4, 10, 0, 0, 20) +
                  "</custom></skin>");
    CSkinManager manager;
    QString error;
    ASSERT_TRUE(manager.Open(QStringLiteral("01"), QStringLiteral("Note.xml"), error))
        << error.toStdString();
    QWidget parent;
    parent.resize(300, 100);
    CSkinControlCustomT<CReadOnlyEdit, CSkinControlCustomCreator2<CReadOnlyEdit>> title;
    ASSERT_TRUE(title.SetSkin(manager, QStringLiteral("title"), 0, 5, &parent, &parent, error))
        << error.toStdString();
    title.OnParentResize(&parent, skinRectFromQRect(parent.rect()));
    EXPECT_EQ(title.parentWidget(), &parent);
    EXPECT_EQ(title.GetControlId(), 5);
    EXPECT_EQ(title.geometry().height(), 20);
    EXPECT_TRUE(title.isReadOnly());
    title.SetBackgroundColor(0xFFFFFF);
    EXPECT_EQ(title.GetBackgroundColor(), 0xFFFFFFu);
}

}  // namespace
