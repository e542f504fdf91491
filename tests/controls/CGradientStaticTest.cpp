#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/CGradientStatic.h"
#include "controls/GradientBands.h"
#include "skin/CSkinControlCustomCreator1.h"
#include "skin/CSkinControlCustomT.h"

namespace {

TEST(GradientBandsTest, BandsCoverTheExtentWhateverItsSize) {
    const struct {
        int start;
        int extent;
        int emptyBands;
        int widestBand;
    } cases[] = {
        {0, 255, 0, 1}, {0, 100, 155, 1}, {7, 100, 155, 1}, {0, 510, 0, 2},
        {3, 300, 0, 2}, {0, 1, 254, 1},   {0, 0, 255, 0},
    };
    for (const auto& c : cases) {
        const auto bands = gradientBands(c.start, c.extent, 0, 0xFFFFFF);
        int empty = 0;
        int widest = 0;
        int next = c.start;
        for (const GradientBand& band : bands) {
            EXPECT_EQ(band.begin, next) << c.extent;
            next = band.end;
            empty += band.end == band.begin ? 1 : 0;
            widest = std::max(widest, band.end - band.begin);
        }
        EXPECT_EQ(bands.front().begin, c.start) << c.extent;
        EXPECT_EQ(bands.back().end, c.start + c.extent) << c.extent;
        EXPECT_EQ(empty, c.emptyBands) << c.extent;
        EXPECT_EQ(widest, c.widestBand) << c.extent;
    }
    const auto onePerPixel = gradientBands(0, 255, 0, 0);
    for (int i = 0; i < kGradientBandCount; ++i) {
        EXPECT_EQ(onePerPixel[std::size_t(i)].begin, i);
        EXPECT_EQ(onePerPixel[std::size_t(i)].end, i + 1);
    }
}

TEST(GradientBandsTest, ColoursStepFromTheStartColourTowardsTheEnd) {
    const struct {
        SkinColorRef from;
        SkinColorRef to;
        int band;
        SkinColorRef expected;
    } cases[] = {
        {0x000000, 0xFFFFFF, 0, 0x000000},
        {0x000000, 0xFFFFFF, 1, 0x010101},
        {0x000000, 0xFFFFFF, 254, 0xFEFEFE},
        {0xFFFFFF, 0x000000, 1, 0xFEFEFE},
        {0xFFFFFF, 0x000000, 254, 0x010101},
        // Channels apart: red rises, blue falls, green stays.
        {0xFF4000, 0x0040FF, 127, SkinRgb(127, 0x40, 128)},
        // The whole sum is truncated: 255 - 0.5 gives 254.
        {0xFFFFFF, 0xFED7B6, 128, SkinRgb(218, 234, 254)},
    };
    for (const auto& c : cases) {
        const auto bands = gradientBands(0, 255, c.from, c.to);
        EXPECT_EQ(bands[std::size_t(c.band)].color, c.expected)
            << std::hex << c.from << " " << c.to << " band " << std::dec << c.band;
    }
}

class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted |= static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

class CGradientStaticTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(400, 60);
        caption_.setParent(&window_);
        caption_.setGeometry(0, 0, 255, 24);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    QImage picture() { return caption_.grab().toImage(); }
    // The first and last columns that hold dark text pixels.
    std::pair<int, int> textColumns() {
        const QImage image = picture();
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y).lightness() < 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }

    QWidget window_;
    CGradientStatic caption_;
};

TEST_F(CGradientStaticTest, DefaultsComeFromTheSystemColours) {
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(SkinColorToQColor(caption_.m_clrStart),
              palette.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(SkinColorToQColor(caption_.m_clrEnd), palette.color(QPalette::Button));
    EXPECT_EQ(SkinColorToQColor(caption_.m_clrText),
              palette.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(caption_.m_iMargin, 10);
    EXPECT_EQ(caption_.m_iAlign, CGradientStatic::kAlignLeft);
    EXPECT_TRUE(caption_.m_bSystemGradient);
    EXPECT_FALSE(caption_.m_bVertical);
}

TEST_F(CGradientStaticTest, HandDrawnBandsGiveEachPixelItsBandColour) {
    caption_.m_bSystemGradient = false;
    caption_.m_clrStart = 0x000000;
    caption_.m_clrEnd = 0xFFFFFF;
    for (int width : {255, 100}) {
        caption_.resize(width, 24);
        const QImage image = picture();
        const auto bands = gradientBands(0, width, 0x000000, 0xFFFFFF);
        for (const GradientBand& band : bands) {
            for (int x = band.begin; x < band.end; ++x)
                ASSERT_EQ(image.pixelColor(x, 12), SkinColorToQColor(band.color))
                    << width << " column " << x;
        }
        // The far side shows the last band, however narrow the caption.
        EXPECT_EQ(image.pixelColor(width - 1, 12), QColor(254, 254, 254)) << width;
    }
    caption_.m_bVertical = true;
    caption_.resize(100, 255);
    const QImage image = picture();
    EXPECT_EQ(image.pixelColor(50, 0), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 100), QColor(100, 100, 100));
    EXPECT_EQ(image.pixelColor(0, 100), image.pixelColor(99, 100));
}

TEST_F(CGradientStaticTest, SystemGradientRunsAlongItsDirection) {
    caption_.m_clrStart = 0xFFFFFF;
    caption_.m_clrEnd = 0xFED7B6;
    const QColor start = SkinColorToQColor(0xFFFFFF);
    const QColor end = SkinColorToQColor(0xFED7B6);
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    QImage image = picture();
    EXPECT_TRUE(near(image.pixelColor(0, 12), start));
    EXPECT_TRUE(near(image.pixelColor(254, 12), end));
    EXPECT_EQ(image.pixelColor(128, 0), image.pixelColor(128, 23));

    caption_.m_bVertical = true;
    image = picture();
    EXPECT_TRUE(near(image.pixelColor(128, 0), start));
    EXPECT_TRUE(near(image.pixelColor(128, 23), end));
    EXPECT_EQ(image.pixelColor(0, 12), image.pixelColor(254, 12));
}

TEST_F(CGradientStaticTest, BorderRunsAlongAllFourEdgesInside) {
    caption_.m_clrStart = caption_.m_clrEnd = 0xFFFFFF;
    const QColor border = SkinColorToQColor(0x9F9294);
    EXPECT_NE(picture().pixelColor(0, 0), border);
    caption_.SetBorder(true, 0x9F9294);
    const QImage image = picture();
    for (QPoint p : {QPoint(0, 0), QPoint(254, 0), QPoint(0, 23), QPoint(254, 23), QPoint(128, 0),
                     QPoint(128, 23), QPoint(0, 12), QPoint(254, 12)})
        EXPECT_EQ(image.pixelColor(p), border) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 255));
}

TEST_F(CGradientStaticTest, AlignmentPlacesTheTextByTheMargin) {
    caption_.m_clrStart = caption_.m_clrEnd = 0xFFFFFF;
    caption_.m_clrText = 0x000000;
    caption_.m_iMargin = 20;
    caption_.SetWindowText(QStringLiteral("일반 설정"));
    const struct {
        int align;
        const char* where;
    } cases[] = {{0, "left"}, {1, "centre"}, {2, "right"}, {5, "right"}, {-1, "right"}};
    for (const auto& c : cases) {
        caption_.m_iAlign = c.align;
        const auto [first, last] = textColumns();
        ASSERT_GE(first, 0) << c.align;
        const std::string where = c.where;
        if (where == "left") {
            EXPECT_GE(first, 20) << c.align;
            EXPECT_LE(first, 24) << c.align;
        } else if (where == "right") {
            EXPECT_LE(last, 255 - 20 - 1) << c.align;
            EXPECT_GE(last, 255 - 20 - 5) << c.align;
        } else {
            EXPECT_NEAR((first + last) / 2.0, 127.5, 3) << c.align;
        }
    }
}

TEST_F(CGradientStaticTest, SetWindowTextRepaintsTheWholeCaption) {
    QTest::qWait(20);
    PaintRecorder recorder;
    caption_.installEventFilter(&recorder);
    caption_.SetWindowText(QStringLiteral("대화"));
    EXPECT_EQ(caption_.GetWindowText(), QStringLiteral("대화"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }, 5000));
    EXPECT_EQ(recorder.painted, QRegion(caption_.rect()));
    caption_.removeEventFilter(&recorder);
}

TEST(CGradientStaticSkinTest, TheSkinMakesIt) {
    QWidget window;
    CSkinControlCustomT<CGradientStatic, CSkinControlCustomCreator1<CGradientStatic>> caption;
    ASSERT_TRUE(caption.CreateSkinControl(0, &window, 1003));
    EXPECT_EQ(caption.parentWidget(), &window);
}

}  // namespace
