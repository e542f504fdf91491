#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "skin/CSkinManager.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinTextObj.h"
#include "tests/skin/SkinWindowTestSkin.h"

using skintest::placement;

namespace {

const QString kSkin = QStringLiteral("01");
const QColor kWhite(255, 255, 255);
const QColor kPictureColor(10, 200, 30);

QByteArray textElement(const char* name, const char* align, const QByteArray& more = {}) {
    return QByteArray("<object_text_obj name=\"") + name + "\">" + placement(0, 0, 0, 0, 0, 0) +
           "<property name=\"text\" value=\"WWWW\" align=\"" + align +
           "\"/><property name=\"text_color\" value=\"0,0,0\"/>" + more + "</object_text_obj>";
}

QByteArray pictureElement(const char* name, const char* file, const QByteArray& where) {
    return QByteArray("<object_picture_obj name=\"") + name + "\">" + where +
           "<property name=\"picture_file\" value=\"" + file + "\"/></object_picture_obj>";
}

// The leftmost and rightmost columns that are not white.
std::pair<int, int> inkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (QColor(image.pixel(x, y)) != kWhite) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

class CSkinDrawnObjectTest : public SkinTestFolder {
protected:
    void SetUp() override {
        SkinTestFolder::SetUp();
        writeFile(kSkin, "pic.png", skintest::solidPng({4, 4}, kPictureColor));
        writeFile(
            kSkin, "Objects.xml",
            "<skin>" + textElement("left", "left") + textElement("right", "right") +
                textElement("capital", "Right") + textElement("center", "center") +
                textElement("opaque", "left",
                            "<property name=\"transparent_background\" value=\"false\"/>"
                            "<property name=\"background_color\" value=\"0,0,255\"/>") +
                pictureElement("picture", "pic.png", placement(-20, 10, 0, 0, 10, 10)) +
                pictureElement("missing", "none.png", placement(0, 0, 0, 0, 0, 0)) +
                pictureElement("adjusted", "pic.png",
                               placement(0, 5, -40, -10, 30, 0) +
                                   "<property name=\"coordinates_adjust_mode\" value=\"1\"/>") +
                "</skin>");
        QString error;
        ASSERT_TRUE(manager_.Open(kSkin, "Objects.xml", error)) << error.toStdString();
    }

    QImage draw(CSkinObjectBase& object) {
        QImage image(200, 40, QImage::Format_RGB32);
        image.fill(kWhite);
        QPainter painter(&image);
        object.Draw(painter, {0, 0, 200, 40});
        return image;
    }

    CSkinManager manager_;
    QString error_;
};

TEST_F(CSkinDrawnObjectTest, TextIsAlignedByTheExactWord) {
    CSkinTextObj left, right, capital, center;
    ASSERT_TRUE(left.SetSkin(manager_, "left", error_));
    ASSERT_TRUE(right.SetSkin(manager_, "right", error_));
    ASSERT_TRUE(capital.SetSkin(manager_, "capital", error_));
    ASSERT_TRUE(center.SetSkin(manager_, "center", error_));
    const auto [leftFirst, leftLast] = inkColumns(draw(left));
    const auto [rightFirst, rightLast] = inkColumns(draw(right));
    const auto [centerFirst, centerLast] = inkColumns(draw(center));
    ASSERT_GE(leftFirst, 0);
    EXPECT_LT(leftFirst, 5);
    EXPECT_GT(rightLast, 194);
    EXPECT_GT(centerFirst, leftLast / 2);
    EXPECT_LT(centerLast, 200 - leftLast / 2);
    // "Right" is not "right".
    EXPECT_EQ(inkColumns(draw(capital)), inkColumns(draw(left)));
}

TEST_F(CSkinDrawnObjectTest, AnOpaqueTextPaintsItsBackgroundBehindTheText) {
    CSkinTextObj text;
    ASSERT_TRUE(text.SetSkin(manager_, "opaque", error_));
    EXPECT_FALSE(text.IsTransparentBG());
    const QImage image = draw(text);
    EXPECT_EQ(QColor(image.pixel(0, 20)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(199, 20)), kWhite);
}

TEST_F(CSkinDrawnObjectTest, AnInvisibleTextDrawsNothing) {
    CSkinTextObj text;
    ASSERT_TRUE(text.SetSkin(manager_, "left", error_));
    text.SetObjectVisible(false);
    EXPECT_EQ(inkColumns(draw(text)).first, -1);
}

TEST_F(CSkinDrawnObjectTest, BoldingATextWithoutAFontUsesTheDescribedFont) {
    CSkinTextObj text;
    ASSERT_TRUE(text.SetSkin(manager_, "left", error_));
    EXPECT_FALSE(text.GetTextBold());
    const auto normal = inkColumns(draw(text));
    text.SetTextBold(true);
    EXPECT_TRUE(text.GetTextBold());
    EXPECT_NE(inkColumns(draw(text)), normal);
    text.SetTextBold(false);
    EXPECT_FALSE(text.GetTextBold());
}

TEST_F(CSkinDrawnObjectTest, AProgramsTextSurvivesTheSkinAndAFailedReadKeepsThePlacement) {
    CSkinTextObj text;
    text.SetText("mine");
    ASSERT_TRUE(text.SetSkin(manager_, "right", error_));
    EXPECT_EQ(text.GetText(), "mine");
    EXPECT_FALSE(text.SetSkin(manager_, "absent", error_));
    EXPECT_TRUE(text.IsObjectVisible());
}

TEST_F(CSkinDrawnObjectTest, APictureIsStretchedIntoItsPlace) {
    CSkinPictureObj picture;
    ASSERT_TRUE(picture.SetSkin(manager_, "picture", error_));
    EXPECT_TRUE(picture.IsLoaded());
    EXPECT_TRUE(picture.IsObjectVisible());
    const QImage image = draw(picture);
    EXPECT_EQ(QColor(image.pixel(170, 10)), kPictureColor);
    EXPECT_EQ(QColor(image.pixel(179, 19)), kPictureColor);
    EXPECT_EQ(QColor(image.pixel(180, 10)), kWhite);
    EXPECT_EQ(QColor(image.pixel(169, 10)), kWhite);
}

TEST_F(CSkinDrawnObjectTest, AdjustModeOnePlacesFromTheFarEdge) {
    CSkinPictureObj picture;
    ASSERT_TRUE(picture.SetSkin(manager_, "adjusted", error_));
    const QImage image = draw(picture);
    EXPECT_EQ(QColor(image.pixel(160, 5)), kPictureColor);
    EXPECT_EQ(QColor(image.pixel(189, 29)), kPictureColor);
    EXPECT_EQ(QColor(image.pixel(190, 5)), kWhite);
    EXPECT_EQ(QColor(image.pixel(160, 30)), kWhite);
    EXPECT_EQ(QColor(image.pixel(160, 4)), kWhite);
}

TEST_F(CSkinDrawnObjectTest, AMissingPictureMakesTheObjectInvisibleButIsNoError) {
    CSkinPictureObj picture;
    EXPECT_TRUE(picture.SetSkin(manager_, "missing", error_));
    EXPECT_TRUE(error_.isEmpty());
    EXPECT_FALSE(picture.IsObjectVisible());
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_EQ(inkColumns(draw(picture)).first, -1);
    // A missing element is an error.
    EXPECT_FALSE(picture.SetSkin(manager_, "absent", error_));
}

}  // namespace
