#include <QImage>

#include <gtest/gtest.h>

#include "MenuImageFixtures.h"
#include "MenuTestValues.h"
#include "controls/menu/MenuResources.h"

namespace {

QImage indexedPicture(QList<QRgb> table) {
    QImage image(table.size(), 1, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int i = 0; i < table.size(); ++i)
        image.setPixel(i, 0, uint(i));
    return image;
}

QList<QRgb> sixteenColors() {
    QList<QRgb> table = {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(192, 192, 192),
                         qRgb(255, 255, 255), qRgb(128, 0, 0)};
    while (table.size() < 16)
        table.append(qRgb(0, 0, table.size()));
    return table;
}

TEST(MenuResourcesTest, ColorCountComesFromThePicture) {
    MenuResourceScope resources;
    QImage mono(8, 8, QImage::Format_Mono);
    mono.setColorCount(2);
    resources.bitmap(9001, indexedPicture(sixteenColors()));
    resources.bitmap(9002, indexedPicture({qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3)}));
    resources.bitmap(9003, mono);
    resources.bitmap(9004, QImage(4, 4, QImage::Format_RGB32));
    resources.bitmap(9005, QImage(4, 4, QImage::Format_RGB32), 16);
    const struct {
        int number;
        int colors;
    } cases[] = {{9001, 16}, {9002, 3}, {9003, 2}, {9004, 0}, {9005, 16}};
    for (const auto& c : cases) {
        int colors = -7;
        EXPECT_FALSE(LoadBitmapResource(c.number, &colors).isNull()) << c.number;
        EXPECT_EQ(colors, c.colors) << c.number;
        EXPECT_EQ(MenuResources::Bitmap(c.number)->colorCount, c.colors) << c.number;
    }
}

TEST(MenuResourcesTest, AMissingBitmapLoadsNothing) {
    int colors = -7;
    EXPECT_TRUE(LoadBitmapResource(9099, &colors).isNull());
    EXPECT_EQ(colors, -7);
    EXPECT_TRUE(LoadBitmapResource(9099).isNull());
    EXPECT_FALSE(MenuResources::Bitmap(9099).has_value());
    EXPECT_TRUE(LoadSysColorBitmap(9099).isNull());
}

TEST(MenuResourcesTest, SysColorBitmapMapsTheStandardGreys) {
    const MenuSystemValues values = knownMenuValues();
    MenuSystemValuesScope scope(values);
    MenuResourceScope resources;
    resources.bitmap(9011, indexedPicture(sixteenColors()));
    QImage rgb(4, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(0, 0, 0));
    rgb.setPixel(1, 0, qRgb(192, 192, 192));
    rgb.setPixel(2, 0, qRgb(255, 255, 255));
    rgb.setPixel(3, 0, qRgb(192, 192, 191));
    resources.bitmap(9012, rgb, 16);
    resources.bitmap(9013, indexedPicture({qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    resources.bitmap(9014, QImage(4, 4, QImage::Format_RGB32));

    const QImage mapped = LoadSysColorBitmap(9011);
    ASSERT_FALSE(mapped.isNull());
    EXPECT_EQ(refOf(mapped.pixel(0, 0)), values.color(MenuSysColor::ButtonText));
    EXPECT_EQ(refOf(mapped.pixel(1, 0)), values.color(MenuSysColor::ButtonShadow));
    EXPECT_EQ(refOf(mapped.pixel(2, 0)), values.color(MenuSysColor::ButtonFace));
    EXPECT_EQ(refOf(mapped.pixel(3, 0)), values.color(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(mapped.pixel(4, 0), qRgb(128, 0, 0)) << "other colours stay";
    EXPECT_EQ(LoadBitmapResource(9011).pixel(0, 0), qRgb(0, 0, 0)) << "the table keeps its own";

    const QImage pixels = LoadSysColorBitmap(9012);
    ASSERT_FALSE(pixels.isNull());
    EXPECT_EQ(refOf(pixels.pixel(0, 0)), values.color(MenuSysColor::ButtonText));
    EXPECT_EQ(refOf(pixels.pixel(1, 0)), values.color(MenuSysColor::ButtonFace));
    EXPECT_EQ(refOf(pixels.pixel(2, 0)), values.color(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixels.pixel(3, 0), qRgb(192, 192, 191));

    EXPECT_TRUE(LoadSysColorBitmap(9013).isNull()) << "2 colours";
    EXPECT_TRUE(LoadSysColorBitmap(9014).isNull()) << "true colour";
}

TEST(MenuResourcesTest, ToolbarsAndIconHandles) {
    MenuResourceScope resources;
    resources.toolbar(9021, 16, 15, {100, 0, 200});
    const std::optional<MenuToolbarResource> toolbar = MenuResources::Toolbar(9021);
    ASSERT_TRUE(toolbar.has_value());
    EXPECT_EQ(toolbar->imageWidth, 16);
    EXPECT_EQ(toolbar->imageHeight, 15);
    EXPECT_EQ(toolbar->commands, (QList<quint16>{100, 0, 200}));
    EXPECT_FALSE(MenuResources::Toolbar(9022).has_value());

    const int first = MenuResources::AddIconHandle(singlePicture(QSize(4, 4), qRgb(1, 2, 3)));
    const int second = MenuResources::AddIconHandle(singlePicture(QSize(5, 5), qRgb(4, 5, 6)));
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(MenuResources::IconFromHandle(second).size(), QSize(5, 5));
    MenuResources::RemoveIconHandle(first);
    EXPECT_TRUE(MenuResources::IconFromHandle(first).isNull());
    EXPECT_TRUE(MenuResources::IconFromHandle(0).isNull());
    MenuResources::RemoveIconHandle(second);
}

}  // namespace
