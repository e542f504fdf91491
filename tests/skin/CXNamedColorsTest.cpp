#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include "skin/CXNamedColors.h"

namespace {

struct ColorCase {
    const char* text;
    SkinColorRef color;
};

class CXNamedColorsTable : public testing::TestWithParam<ColorCase> {};

TEST_P(CXNamedColorsTable, TurnsTheTextIntoAColour) {
    const ColorCase& c = GetParam();
    const CXNamedColors color(QString::fromUtf8(c.text));
    EXPECT_FALSE(color.IsSystemColor()) << c.text;
    EXPECT_EQ(color.GetRGB(), c.color) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CXNamedColorsTable,
    testing::Values(
        ColorCase{"#FF0000", SkinRgb(255, 0, 0)}, ColorCase{"255,0,0", SkinRgb(255, 0, 0)},
        ColorCase{"#0a1B2c", SkinRgb(0x0A, 0x1B, 0x2C)},
        ColorCase{"10, 20, 30", SkinRgb(10, 20, 30)}, ColorCase{"10,20", SkinRgb(10, 20, 0)},
        ColorCase{"256,257,-1", SkinRgb(0, 1, 255)}, ColorCase{"#F00", 0}, ColorCase{"#FF00000", 0},
        ColorCase{"#GG0000", 0}, ColorCase{"Red", SkinRgb(255, 0, 0)},
        ColorCase{"red", SkinRgb(255, 0, 0)}, ColorCase{"ALICEBLUE", SkinRgb(0xF0, 0xF8, 0xFF)},
        ColorCase{"YellowGreen", SkinRgb(0x9A, 0xCD, 0x32)},
        ColorCase{"LightGoldenRodYellow", SkinRgb(0xFA, 0xFA, 0xD2)},
        ColorCase{"Cyan", SkinRgb(0, 0xFF, 0xFF)}, ColorCase{"NoSuchColour", 0}, ColorCase{"", 0},
        ColorCase{"Re", 0}));

class CXNamedColorsSystem : public testing::Test {
protected:
    void SetUp() override { saved_ = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(saved_); }
    QPalette saved_;
};

TEST_F(CXNamedColorsSystem, SystemNamesReadThePaletteWhenUsed) {
    const CXNamedColors face(QStringLiteral("btnface"));
    EXPECT_TRUE(face.IsSystemColor());
    EXPECT_EQ(face.GetStoredColor(), CXNamedColors::kSystemColorFlag | 15);

    QPalette palette = saved_;
    palette.setColor(QPalette::Button, QColor(12, 34, 56));
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Text, QColor(4, 5, 6));
    QApplication::setPalette(palette);
    EXPECT_EQ(face.GetRGB(), SkinRgb(12, 34, 56));
    EXPECT_EQ(CXNamedColors(QStringLiteral("Control")).GetRGB(), SkinRgb(12, 34, 56));
    EXPECT_EQ(CXNamedColors(QStringLiteral("Window")).GetRGB(), SkinRgb(1, 2, 3));
    EXPECT_EQ(CXNamedColors(QStringLiteral("WINDOWTEXT")).GetRGB(), SkinRgb(4, 5, 6));

    palette.setColor(QPalette::Button, QColor(200, 100, 50));
    QApplication::setPalette(palette);
    EXPECT_EQ(face.GetRGB(), SkinRgb(200, 100, 50));
}

}  // namespace
