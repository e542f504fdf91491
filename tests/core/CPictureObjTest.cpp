#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CPictureObj.h"

namespace {

class CPictureObjTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // A picture of this size, left half red and right half blue, saved in format.
    QString writePicture(const char* name, const char* format, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << format;
        return path;
    }
    QString writeBytes(const char* name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(CPictureObjTest, LoadsEveryReadFormat) {
    for (const char* format : {"BMP", "PNG", "JPG", "ICO"}) {
        CPictureObj picture;
        const QString path = writePicture(format, format, QSize(32, 16));
        EXPECT_TRUE(picture.LoadFromFile(path)) << format;
        EXPECT_EQ(picture.GetSizeInPixels(96, 96), QSize(32, 16)) << format;
    }
    // Qt writes no GIF: a one-pixel red GIF, byte by byte.
    const QByteArray gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
        35);
    CPictureObj picture;
    EXPECT_TRUE(picture.LoadFromFile(writeBytes("red.gif", gif)));
    EXPECT_EQ(picture.GetSizeInPixels(96, 96), QSize(1, 1));
}

TEST_F(CPictureObjTest, FailedLoadsLeaveNoPicture) {
    const QString good = writePicture("good.png", "PNG", QSize(8, 8));
    const QString paths[] = {dir_.filePath("missing.png"), writeBytes("empty.png", ""),
                             writeBytes("text.png", "not a picture at all"),
                             writeBytes("meta.wmf", QByteArray("\xd7\xcd\xc6\x9a\0\0", 6))};
    for (const QString& path : paths) {
        CPictureObj picture;
        ASSERT_TRUE(picture.LoadFromFile(good));
        EXPECT_FALSE(picture.LoadFromFile(path)) << path.toStdString();
        EXPECT_EQ(picture.GetSizeInPixels(96, 96), QSize(0, 0));
        QImage target(4, 4, QImage::Format_RGB32);
        QPainter painter(&target);
        EXPECT_FALSE(picture.Draw(painter, 0, 0, 4, 4));
        EXPECT_FALSE(picture.DrawAt(painter, 0, 0));
    }
}

TEST_F(CPictureObjTest, SizeFollowsTheDevicesPixelsPerInch) {
    CPictureObj picture;
    // 96 pixels at 96 dpi are 2540 hundredths of a millimetre.
    ASSERT_TRUE(picture.LoadFromFile(writePicture("p.bmp", "BMP", QSize(96, 48))));
    EXPECT_EQ(picture.GetSizeInPixels(96, 96), QSize(96, 48));
    EXPECT_EQ(picture.GetSizeInPixels(192, 72), QSize(192, 36));
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(120 / 0.0254));
    device.setDotsPerMeterY(qRound(120 / 0.0254));
    EXPECT_EQ(picture.GetSizeInPixels(device), QSize(120, 60));
}

TEST_F(CPictureObjTest, DrawsStretchedAndAtItsOwnSizeUpright) {
    CPictureObj picture;
    ASSERT_TRUE(picture.LoadFromFile(writePicture("p.png", "PNG", QSize(10, 10))));
    QImage target(40, 20, QImage::Format_RGB32);
    target.setDotsPerMeterX(qRound(96 / 0.0254));
    target.setDotsPerMeterY(qRound(96 / 0.0254));
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        EXPECT_TRUE(picture.Draw(painter, 0, 0, 20, 20));
        EXPECT_TRUE(picture.DrawAt(painter, 25, 5));
    }
    EXPECT_EQ(target.pixelColor(2, 10), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(18, 10), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(26, 6), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(34, 14), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(36, 10), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(30, 16), QColor(Qt::white));
}

QImage whiteTarget(QSize size, int dpi) {
    QImage target(size, QImage::Format_RGB32);
    target.setDotsPerMeterX(qRound(dpi / 0.0254));
    target.setDotsPerMeterY(qRound(dpi / 0.0254));
    target.fill(Qt::white);
    return target;
}

TEST_F(CPictureObjTest, DrawsAtTheOriginAtItsOwnSize) {
    CPictureObj picture;
    ASSERT_TRUE(picture.LoadFromFile(writePicture("p.png", "PNG", QSize(10, 6))));
    QImage target = whiteTarget(QSize(20, 10), 96);
    {
        QPainter painter(&target);
        EXPECT_TRUE(picture.DrawAtOrigin(painter));
    }
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(9, 5), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(10, 0), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(0, 6), QColor(Qt::white));
}

// A 20 x 4 picture, red on its left half, drawn from (2, 1) so far.
TEST_F(CPictureObjTest, DrawsTheLeftPartOfThePicture) {
    const struct {
        int dpi;
        int width;
        int lastDrawnX;  // -1: nothing drawn
        QColor lastColor;
        int height;
    } cases[] = {
        {96, 5, 6, Qt::red, 4},      // a part of the red half
        {96, 15, 16, Qt::blue, 4},   // into the blue half, unstretched
        {96, 20, 21, Qt::blue, 4},   // the whole picture
        {96, 35, 21, Qt::blue, 4},   // wider than the picture: the whole picture
        {192, 30, 31, Qt::blue, 8},  // at twice the dpi: 30 of 40 device pixels
        {192, 10, 11, Qt::red, 8},  {96, 0, -1, Qt::white, 4}, {96, -3, -1, Qt::white, 4},
    };
    CPictureObj picture;
    ASSERT_TRUE(picture.LoadFromFile(writePicture("bar.png", "PNG", QSize(20, 4))));
    for (const auto& c : cases) {
        QImage target = whiteTarget(QSize(60, 12), c.dpi);
        {
            QPainter painter(&target);
            EXPECT_TRUE(picture.DrawLeftPart(painter, 2, 1, c.width)) << c.width;
        }
        const std::string where = std::to_string(c.dpi) + " dpi, width " + std::to_string(c.width);
        EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::white)) << where;
        if (c.lastDrawnX < 0) {
            EXPECT_EQ(target.pixelColor(2, 1), QColor(Qt::white)) << where;
            continue;
        }
        EXPECT_EQ(target.pixelColor(2, 1), QColor(Qt::red)) << where;
        EXPECT_EQ(target.pixelColor(c.lastDrawnX, 1), c.lastColor) << where;
        EXPECT_EQ(target.pixelColor(c.lastDrawnX, c.height), c.lastColor) << where;
        EXPECT_EQ(target.pixelColor(c.lastDrawnX + 1, 1), QColor(Qt::white)) << where;
        EXPECT_EQ(target.pixelColor(2, c.height + 1), QColor(Qt::white)) << where;
    }
}

TEST_F(CPictureObjTest, DrawLeftPartNeedsAPictureAndAPainter) {
    QImage target = whiteTarget(QSize(8, 8), 96);
    CPictureObj empty;
    {
        QPainter painter(&target);
        EXPECT_FALSE(empty.DrawLeftPart(painter, 0, 0, 4));
        EXPECT_FALSE(empty.DrawAtOrigin(painter));
    }
    CPictureObj picture;
    ASSERT_TRUE(picture.LoadFromFile(writePicture("p.png", "PNG", QSize(4, 4))));
    QPainter inactive;
    EXPECT_FALSE(picture.DrawLeftPart(inactive, 0, 0, 4));
}

}  // namespace
