#include <cerrno>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "MenuTestValues.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuDrawingSupport.h"
#include "platform/ScriptedPrompt.h"

namespace {

struct OsCase {
    bool ntBased;
    int majorVersion;
    int minorVersion;
    int expected;
};

TEST(MenuDrawingSupportTest, OsVersionCodeTable) {
    const OsCase cases[] = {
        {false, 3, 95, 0}, {false, 4, 0, 2}, {false, 4, 3, 2}, {false, 4, 10, 3}, {false, 4, 90, 4},
        {false, 5, 0, 2},  {false, 6, 1, 2}, {true, 3, 51, 1}, {true, 4, 0, 5},   {true, 4, 90, 5},
        {true, 5, 0, 6},   {true, 5, 1, 7},  {true, 5, 2, 7},  {true, 6, 0, 7},   {true, 10, 0, 7},
    };
    for (const OsCase& c : cases) {
        EXPECT_EQ(OsVersionCode(c.ntBased, c.majorVersion, c.minorVersion), c.expected)
            << (c.ntBased ? "NT " : "") << c.majorVersion << "." << c.minorVersion;
    }
}

TEST(MenuDrawingSupportTest, ProbesReadTheSystemValues) {
    MenuSystemValues values = knownMenuValues();
    values.ntBased = false;
    values.majorVersion = 4;
    values.minorVersion = 90;
    values.dropShadow = false;
    values.deviceColors = 256;
    {
        MenuSystemValuesScope scope(values);
        EXPECT_EQ(GetOsVersionCode(), 4);
        EXPECT_EQ(HasDropShadow(), 0);
        EXPECT_EQ(GetDeviceColorCount(), 256);
    }
    values.dropShadow = true;
    values.deviceColors = -1;
    MenuSystemValuesScope scope(values);
    EXPECT_EQ(HasDropShadow(), 1);
    EXPECT_EQ(GetDeviceColorCount(), 64000);
}

TEST(MenuDrawingSupportTest, TheProgramAnswersCodeSevenAndTrueColor) {
    resetMenuSystemValues();
    EXPECT_EQ(GetOsVersionCode(), 7);
    EXPECT_EQ(GetDeviceColorCount(), 64000);
    EXPECT_TRUE(menuSystemValues().hasGradientFill);
}

constexpr QRgb kUntouched = 0xFF123456u;
constexpr SkinColorRef kFrom = SkinRgb(10, 100, 200);
constexpr SkinColorRef kTo = SkinRgb(210, 0, 100);

QImage canvas() {
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(kUntouched);
    return image;
}

SkinColorRef colorAt(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return SkinRgb(quint8(qRed(pixel)), quint8(qGreen(pixel)), quint8(qBlue(pixel)));
}

void paintGradient(QImage& image, const QRect& rect, bool horizontal, bool nearest) {
    QPainter painter(&image);
    GradientFillRect(painter, rect, kFrom, kTo, horizontal, nearest);
}

// Values that take the strip path: no gradient fill on a true-colour screen.
MenuSystemValues manualValues() {
    MenuSystemValues values = knownMenuValues();
    values.hasGradientFill = false;
    return values;
}

TEST(MenuDrawingSupportTest, NarrowManualGradientsAreSolid) {
    MenuSystemValuesScope scope(manualValues());
    struct Case {
        const char* what;
        QRect rect;
        bool horizontal;
        SkinColorRef expected;
    };
    const Case cases[] = {
        {"1 px wide", QRect(2, 2, 1, 5), true, kTo},
        {"1 px high", QRect(2, 2, 5, 1), false, kTo},
        // d = 0: the one strip is the from colour, not a division by zero.
        {"2 px wide", QRect(2, 2, 2, 5), true, kFrom},
        {"2 px high", QRect(2, 2, 5, 2), false, kFrom},
    };
    for (const Case& c : cases) {
        QImage image = canvas();
        paintGradient(image, c.rect, c.horizontal, false);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (c.rect.contains(x, y))
                    EXPECT_EQ(colorAt(image, x, y), c.expected) << c.what << " " << x << "," << y;
                else
                    EXPECT_EQ(image.pixel(x, y), kUntouched) << c.what << " " << x << "," << y;
            }
        }
    }
}

TEST(MenuDrawingSupportTest, WideManualGradientPaintsTwoPixelStrips) {
    MenuSystemValuesScope scope(manualValues());
    // Seven pixels: d = 5, strips at 0, 2 and 4, the last pixel keeps the to
    // colour of the first fill. Red 10 + 200 * n / 5, green 100 - 100 * n / 5,
    // blue 200 - 100 * n / 5.
    const SkinColorRef expected[7] = {kFrom,
                                      kFrom,
                                      SkinRgb(90, 60, 160),
                                      SkinRgb(90, 60, 160),
                                      SkinRgb(170, 20, 120),
                                      SkinRgb(170, 20, 120),
                                      kTo};
    QImage across = canvas();
    paintGradient(across, QRect(3, 1, 7, 4), true, false);
    QImage down = canvas();
    paintGradient(down, QRect(1, 3, 4, 7), false, false);
    for (int n = 0; n < 7; ++n) {
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(colorAt(across, 3 + n, 1 + other), expected[n]) << "across " << n;
            EXPECT_EQ(colorAt(down, 1 + other, 3 + n), expected[n]) << "down " << n;
        }
    }
    EXPECT_EQ(across.pixel(2, 1), kUntouched);
    EXPECT_EQ(across.pixel(10, 1), kUntouched);
    EXPECT_EQ(across.pixel(3, 5), kUntouched);
}

TEST(MenuDrawingSupportTest, NearestOnFewColorsSnapsEveryStrip) {
    MenuSystemValues values = knownMenuValues();
    values.deviceColors = 256;
    MenuSystemValuesScope scope(values);
    // The gradient fill exists, but 256 colours with nearest take the strips.
    QImage image = canvas();
    paintGradient(image, QRect(0, 0, 7, 2), true, true);
    EXPECT_EQ(colorAt(image, 0, 0), NearestScreenColor(kFrom));
    EXPECT_EQ(colorAt(image, 2, 0), NearestScreenColor(SkinRgb(90, 60, 160)));
    EXPECT_EQ(colorAt(image, 6, 0), NearestScreenColor(kTo));
    EXPECT_NE(NearestScreenColor(SkinRgb(90, 60, 160)), SkinRgb(90, 60, 160));
}

TEST(MenuDrawingSupportTest, SmoothGradientRunsFromStartToEnd) {
    MenuSystemValues values = knownMenuValues();
    values.deviceColors = 256;  // without nearest the smooth path still holds
    MenuSystemValuesScope scope(values);
    QImage image(102, 4, QImage::Format_RGB32);
    image.fill(kUntouched);
    paintGradient(image, QRect(1, 1, 100, 2), true, false);
    const QColor first = image.pixelColor(1, 1);
    const QColor last = image.pixelColor(100, 1);
    EXPECT_NEAR(first.red(), 10, 3);
    EXPECT_NEAR(first.blue(), 200, 3);
    EXPECT_NEAR(last.red(), 210, 3);
    EXPECT_NEAR(last.blue(), 100, 3);
    int previousRed = -1;
    for (int x = 1; x <= 100; ++x) {
        const int red = image.pixelColor(x, 2).red();
        EXPECT_GE(red, previousRed) << x;
        previousRed = red;
    }
    // Not strips: neighbours at 40 and 41 differ where a strip would not.
    EXPECT_NE(image.pixel(40, 1), image.pixel(42, 1));
    EXPECT_EQ(image.pixel(0, 1), kUntouched);
    EXPECT_EQ(image.pixel(101, 1), kUntouched);
    EXPECT_EQ(image.pixel(50, 0), kUntouched);
}

class PromptScope {
public:
    PromptScope() { platform::setPrompt(&prompt); }
    ~PromptScope() { platform::setPrompt(nullptr); }
    platform::ScriptedPrompt prompt;
};

TEST(MenuDrawingSupportTest, ErrorBoxShowsTheSystemTextOrTheNumber) {
    PromptScope scope;
    ShowLastErrorBox(0);
    EXPECT_TRUE(scope.prompt.requests().isEmpty());

    ShowLastErrorBox(ENOENT);
    ShowLastErrorBox(0x7A31);
    ASSERT_EQ(scope.prompt.requests().size(), 2);
    const platform::PromptRequest known = scope.prompt.requests().at(0);
    EXPECT_EQ(known.caption, "Error");
    EXPECT_EQ(known.icon, platform::PromptIcon::Information);
    EXPECT_EQ(known.buttons, platform::PromptButtons::Ok);
    EXPECT_EQ(known.text, QString::fromLocal8Bit(strerror(ENOENT)));
    const platform::PromptRequest unknown = scope.prompt.requests().at(1);
    EXPECT_EQ(unknown.caption, "Error");
    EXPECT_EQ(unknown.icon, platform::PromptIcon::Information);
    EXPECT_EQ(unknown.text, "Error message 0x7a31 not found");
}

}  // namespace
