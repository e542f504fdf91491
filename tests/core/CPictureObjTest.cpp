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

}  // namespace
