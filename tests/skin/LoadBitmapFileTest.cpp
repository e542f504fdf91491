#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "skin/LoadBitmapFile.h"

namespace {

TEST(LoadBitmapFileTest, ReplacesTheBitmapByABmpFileOrLeavesItEmpty) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("face.bmp"), "BMP"));
    ASSERT_TRUE(picture.save(dir.filePath("face.png"), "PNG"));

    QImage bitmap(2, 2, QImage::Format_RGB32);
    EXPECT_TRUE(LoadBitmapFile(bitmap, dir.filePath("face.bmp")));
    EXPECT_EQ(bitmap.size(), QSize(7, 5));
    EXPECT_EQ(bitmap.pixelColor(3, 3), QColor(Qt::red));

    for (const char* other : {"face.png", "missing.bmp"}) {
        EXPECT_FALSE(LoadBitmapFile(bitmap, dir.filePath(other))) << other;
        EXPECT_TRUE(bitmap.isNull()) << other;
    }
}

}  // namespace
