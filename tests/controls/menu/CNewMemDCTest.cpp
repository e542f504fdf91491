#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "controls/menu/CNewMemDC.h"

namespace {

constexpr QRgb kTarget = 0xFF204060u;
constexpr QRgb kPainted = 0xFFFF0000u;

QImage target() {
    QImage image(20, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(kTarget);
    return image;
}

int countPixels(const QImage& image, QRgb color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color ? 1 : 0;
    return count;
}

TEST(CNewMemDCTest, DrawsInTargetCoordinatesAndCopiesAtTheEnd) {
    QImage image = target();
    QPainter painter(&image);
    const QRect item(4, 3, 6, 5);
    {
        CNewMemDC dc(item, painter);
        // Wider than the item: what lies outside the rectangle is not copied.
        dc.painter().fillRect(QRect(0, 0, 20, 16), Qt::blue);
        dc.painter().fillRect(item, QColor(kPainted));
        dc.painter().fillRect(QRect(4, 3, 1, 1), Qt::green);
        EXPECT_EQ(countPixels(image, kTarget), 20 * 16) << "nothing reaches the target early";
    }
    painter.end();
    EXPECT_EQ(image.pixel(4, 3), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(9, 7), kPainted);
    EXPECT_EQ(countPixels(image, kPainted), 6 * 5 - 1);
    EXPECT_EQ(countPixels(image, kTarget), 20 * 16 - 6 * 5);
}

TEST(CNewMemDCTest, NoCopyLeavesTheTargetAlone) {
    QImage image = target();
    QPainter painter(&image);
    {
        CNewMemDC dc(QRect(2, 2, 8, 8), painter);
        dc.painter().fillRect(QRect(2, 2, 8, 8), QColor(kPainted));
        dc.SetNoCopy();
        EXPECT_TRUE(dc.IsNoCopy());
    }
    painter.end();
    EXPECT_EQ(countPixels(image, kTarget), 20 * 16);
}

TEST(CNewMemDCTest, ThePlainCopyReplacesTheTargetsPixels) {
    QImage image = target();
    QPainter painter(&image);
    {
        CNewMemDC dc(QRect(0, 0, 4, 4), painter);
        dc.painter().setCompositionMode(QPainter::CompositionMode_Source);
        dc.painter().fillRect(QRect(0, 0, 4, 4), QColor(255, 0, 0, 0));
    }
    painter.end();
    // Blending would have kept the target's colour under a clear surface.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(image.pixel(5, 5), kTarget);
}

TEST(CNewMemDCTest, AnEmptyRectangleCopiesNothing) {
    QImage image = target();
    QPainter painter(&image);
    {
        CNewMemDC dc(QRect(5, 5, 0, 0), painter);
        dc.painter().fillRect(QRect(0, 0, 20, 16), QColor(kPainted));
    }
    painter.end();
    EXPECT_EQ(countPixels(image, kTarget), 20 * 16);
}

}  // namespace
