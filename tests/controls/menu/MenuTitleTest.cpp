// The title operation painted into images: caption background, gradient,
// rounded box, frame, centring, the vertical title along the clip box and
// the grooves; and that the painter is left as it was.

#include <QFontMetrics>

#include <gtest/gtest.h>

#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuTitle.h"
#include "tests/controls/menu/MenuThemeTestSupport.h"

namespace {

using menu_theme_test::canvas;
using menu_theme_test::countColour;
using menu_theme_test::pixelAt;
using menu_theme_test::rgbOf;
using menu_theme_test::sysRgb;
using menu_theme_test::ThemeMenu;
using menu_theme_test::themeTestValues;

const QString kTitle = QStringLiteral("Tessaly");

bool near(QRgb a, QRgb b, int tolerance = 12) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The bounding box of the pixels of a colour.
QRect extentOf(const QImage& image, QRgb colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelAt(image, x, y) == (colour | 0xFF000000u))
                box |= QRect(x, y, 1, 1);
    return box;
}

class MenuTitleTest : public ::testing::Test {
protected:
    MenuTitleTest() : values_(themeTestValues()) {
        previousFont_ = CNewMenu::GetTitleFont();
        // A title font without smoothing, so its text pixels are of one colour.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        font.setBold(true);
        CNewMenu::SetTitleFont(font);
        menu.add(MF_STRING, 100, QStringLiteral("item"));
    }
    ~MenuTitleTest() override { CNewMenu::SetTitleFont(previousFont_); }

    // The title with the flags in the rectangle; a clip box when given.
    QImage title(std::uint32_t flags, QRect rect, QSize size, QRect clip = {}) {
        EXPECT_EQ(menu.object.SetTitleItem(kTitle, flags), 1);
        QImage image = canvas(size);
        QPainter painter(&image);
        if (!clip.isNull())
            painter.setClipRect(clip);
        MenuDrawItemRecord record;
        record.itemData = menu.object.itemData().front();
        record.menu = &menu.menu();
        record.painter = &painter;
        record.itemRect = rect;
        DrawItemTitle(menu.object, record, false);
        return image;
    }
    int textWidth() const {
        return QFontMetrics(CNewMenu::GetTitleFont().ToQFont()).horizontalAdvance(kTitle);
    }

    MenuSystemValuesScope values_;
    SkinLogFont previousFont_;
    ThemeMenu menu;
};

TEST_F(MenuTitleTest, AHorizontalTitleFillsItsRectangleWithTheCaptionColour) {
    const QImage image = title(0, {0, 0, 200, 24}, {220, 30});
    const QRgb caption = sysRgb(MenuSysColor::ActiveCaption);
    EXPECT_EQ(pixelAt(image, 0, 0), caption);
    EXPECT_EQ(pixelAt(image, 199, 23), caption);
    EXPECT_NE(pixelAt(image, 200, 10), caption);
    const QRect text = extentOf(image, sysRgb(MenuSysColor::CaptionText));
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.left(), 2);
    EXPECT_LE(text.left(), 4);
}

TEST_F(MenuTitleTest, ACentredTitleStandsInTheMiddle) {
    const QImage image = title(kMenuTitleCentred, {0, 0, 200, 24}, {220, 30});
    const QRect text = extentOf(image, sysRgb(MenuSysColor::CaptionText));
    ASSERT_FALSE(text.isNull());
    EXPECT_NEAR(text.center().x(), 100, 4);
}

TEST_F(MenuTitleTest, AHorizontalGradientRunsFromCaptionToPale) {
    const QImage image = title(kMenuTitleGradient, {0, 0, 200, 24}, {220, 30});
    const QRgb pale = rgbOf(MixColor86(menuSysColor(MenuSysColor::Window), GetMenuBackColor()));
    EXPECT_TRUE(near(pixelAt(image, 0, 20), sysRgb(MenuSysColor::ActiveCaption)));
    EXPECT_TRUE(near(pixelAt(image, 199, 20), pale));
}

TEST_F(MenuTitleTest, ARoundedTitleIsOutlinedInWhiteWithRoundCorners) {
    const QImage image = title(kMenuTitleRound, {0, 0, 200, 24}, {220, 30});
    const QRgb caption = sysRgb(MenuSysColor::ActiveCaption);
    EXPECT_EQ(pixelAt(image, 100, 0), qRgb(255, 255, 255));
    EXPECT_EQ(pixelAt(image, 100, 12), caption);
    // The corner lies outside the rounded box.
    EXPECT_EQ(pixelAt(image, 0, 0), pixelAt(canvas({220, 30}), 0, 0));
    // The text moves right by half the free width, at most 10.
    const QRect text = extentOf(image, sysRgb(MenuSysColor::CaptionText));
    EXPECT_GE(text.left(), 12);
    EXPECT_LE(text.left(), 14);
}

TEST_F(MenuTitleTest, TheFrameIsSunken) {
    const QImage image = title(kMenuTitle3dFrame, {0, 0, 200, 24}, {220, 30});
    EXPECT_EQ(pixelAt(image, 0, 10), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 100, 0), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 199, 10), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixelAt(image, 100, 23), sysRgb(MenuSysColor::ButtonHighlight));
}

TEST_F(MenuTitleTest, AHorizontalGrooveLiesAlongTheBottom) {
    const QImage image = title(kMenuTitleGroove, {0, 0, 200, 30}, {220, 40});
    const QRgb shadow = sysRgb(MenuSysColor::ButtonShadow);
    const QRgb highlight = sysRgb(MenuSysColor::ButtonHighlight);
    // The first from (2, 23) to (198, 25): highlight over shadow.
    EXPECT_EQ(pixelAt(image, 100, 23), highlight);
    EXPECT_EQ(pixelAt(image, 100, 24), shadow);
    EXPECT_EQ(pixelAt(image, 5, 23), highlight);
    // The second 3 lower and 10 shorter at each end: shadow over highlight.
    EXPECT_EQ(pixelAt(image, 100, 26), shadow);
    EXPECT_EQ(pixelAt(image, 100, 27), highlight);
    EXPECT_EQ(pixelAt(image, 5, 26), sysRgb(MenuSysColor::ActiveCaption));
}

TEST_F(MenuTitleTest, AVerticalTitleSpansTheClipBoxAndWidensByTheCheckWidth) {
    // The title item is 10 wide; the clip box is the popup's 180 rows.
    const QImage image =
        title(kMenuTitleVertical, {0, 40, 10, 20}, {60, 200}, QRect(0, 10, 60, 180));
    const QRgb caption = sysRgb(MenuSysColor::ActiveCaption);
    EXPECT_EQ(pixelAt(image, 0, 10), caption);
    EXPECT_EQ(pixelAt(image, 26, 189), caption);
    EXPECT_NE(pixelAt(image, 27, 100), caption);
    EXPECT_NE(pixelAt(image, 5, 9), caption);
    // The text runs upwards from 4 above the bottom, 2 from the left edge.
    const QRect text = extentOf(image, sysRgb(MenuSysColor::CaptionText));
    ASSERT_FALSE(text.isNull());
    EXPECT_GT(text.height(), text.width());
    EXPECT_LE(text.bottom(), 186);
    EXPECT_GE(text.bottom(), 186 - 4);
    EXPECT_NEAR(text.height(), textWidth(), 4);
    EXPECT_GE(text.left(), 2);
}

TEST_F(MenuTitleTest, AVerticalGradientRunsFromPaleAtTheTopToCaption) {
    const QImage image = title(kMenuTitleVertical | kMenuTitleGradient, {0, 0, 10, 20}, {60, 200},
                               QRect(0, 0, 60, 200));
    const QRgb pale = rgbOf(MixColor86(menuSysColor(MenuSysColor::Window), GetMenuBackColor()));
    EXPECT_TRUE(near(pixelAt(image, 25, 0), pale));
    EXPECT_TRUE(near(pixelAt(image, 25, 199), sysRgb(MenuSysColor::ActiveCaption)));
}

TEST_F(MenuTitleTest, AVerticalCentredTitleStandsInTheMiddleOfItsHeight) {
    const QImage image = title(kMenuTitleVertical | kMenuTitleCentred, {0, 0, 10, 20}, {60, 200},
                               QRect(0, 0, 60, 200));
    const QRect text = extentOf(image, sysRgb(MenuSysColor::CaptionText));
    ASSERT_FALSE(text.isNull());
    EXPECT_NEAR(text.center().y(), 100, 4);
}

TEST_F(MenuTitleTest, AVerticalGrooveStandsBesideTheText) {
    const QImage image = title(kMenuTitleVertical | kMenuTitleGroove, {0, 0, 20, 20}, {60, 200},
                               QRect(0, 0, 60, 200));
    const QRgb shadow = sysRgb(MenuSysColor::ButtonShadow);
    const QRgb highlight = sysRgb(MenuSysColor::ButtonHighlight);
    EXPECT_EQ(pixelAt(image, 20, 100), shadow);
    EXPECT_EQ(pixelAt(image, 21, 100), highlight);
    EXPECT_EQ(pixelAt(image, 20, 5), shadow);
    EXPECT_EQ(pixelAt(image, 23, 100), shadow);
    EXPECT_EQ(pixelAt(image, 24, 100), highlight);
    // The second groove is 10 shorter at both ends.
    EXPECT_EQ(pixelAt(image, 23, 10), sysRgb(MenuSysColor::ActiveCaption));
}

TEST_F(MenuTitleTest, ARoundedVerticalTitleIsAsWideAsTheTextHeightAndFour) {
    const QImage image = title(kMenuTitleVertical | kMenuTitleRound, {0, 0, 40, 20}, {60, 200},
                               QRect(0, 0, 60, 200));
    const int height = QFontMetrics(CNewMenu::GetTitleFont().ToQFont()).height();
    const int right = height + 4 - 1;
    EXPECT_EQ(pixelAt(image, right, 100), qRgb(255, 255, 255));
    EXPECT_EQ(pixelAt(image, right + 1, 100), pixelAt(canvas({60, 200}), right + 1, 100));
}

TEST_F(MenuTitleTest, ThePainterIsLeftAsItWas) {
    ASSERT_EQ(menu.object.SetTitleItem(kTitle, kMenuTitleVertical), 1);
    QImage image = canvas({60, 200});
    QPainter painter(&image);
    const QFont font(QStringLiteral("DejaVu Serif"), 9);
    painter.setFont(font);
    painter.setPen(Qt::green);
    painter.setBackgroundMode(Qt::OpaqueMode);
    MenuDrawItemRecord record;
    record.itemData = menu.object.itemData().front();
    record.menu = &menu.menu();
    record.painter = &painter;
    record.itemRect = {0, 0, 10, 20};
    DrawItemTitle(menu.object, record, false);
    EXPECT_EQ(painter.font(), font);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode);
    EXPECT_TRUE(painter.transform().isIdentity());
}

}  // namespace
