// The menu glyphs drawn as shapes: where each glyph lies, how big it is,
// bold strokes, the colours by item state, the window-command characters,
// and the check mark's choice between "b", "i" and the item's bitmaps.

#include <QPainter>

#include <gtest/gtest.h>

#include "controls/menu/MenuGlyphs.h"
#include "controls/menu/MenuItemRecords.h"
#include "tests/controls/menu/MenuThemeTestSupport.h"

namespace {

using menu_theme_test::canvas;
using menu_theme_test::countColour;
using menu_theme_test::pixelAt;
using menu_theme_test::sysRgb;
using menu_theme_test::themeTestValues;

constexpr QRgb kInk = 0xFF000080u;

QImage glyph(QChar character, bool bold, QRect rect = {0, 0, 24, 24}, QSize size = {24, 24}) {
    QImage image = canvas(size);
    QPainter painter(&image);
    painter.setPen(QColor::fromRgb(kInk));
    DrawMarlettGlyph(painter, rect, character, bold);
    return image;
}

int ink(const QImage& image, QRect area = {0, 0, 1000, 1000}) {
    return countColour(image, area, kInk);
}

TEST(MenuGlyphs, EachGlyphHasItsShape) {
    // The 24-pixel rectangle shrinks to a 20-pixel square from (2, 2).
    struct Case {
        QChar character;
        std::vector<QPoint> inked;
        std::vector<QPoint> blank;
    };
    const Case cases[] = {
        // The check's lowest point, and its open top-left.
        {kGlyphCheck, {{10, 16}, {14, 12}}, {{4, 4}, {12, 6}}},
        // The bullet's middle, nothing at the corners.
        {kGlyphBullet, {{12, 12}}, {{4, 4}, {19, 19}, {12, 5}}},
        // Both diagonals cross in the middle.
        {kGlyphClose, {{12, 12}, {8, 8}, {16, 8}}, {{12, 5}, {5, 12}}},
        // A low bar and nothing above it.
        {kGlyphMinimize, {{8, 17}, {12, 17}}, {{12, 10}, {12, 5}}},
        // A box with a thick top edge and an empty middle.
        {kGlyphMaximize, {{12, 6}, {12, 7}, {6, 12}, {18, 12}, {12, 18}}, {{12, 12}}},
        // Two boxes: the front one's lower-left corner, the back one's upper right.
        {kGlyphRestore, {{5, 18}, {18, 5}}, {{19, 19}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.character).toStdString());
        const QImage image = glyph(c.character, false);
        for (QPoint point : c.inked)
            EXPECT_EQ(pixelAt(image, point.x(), point.y()), kInk) << point.x() << "," << point.y();
        for (QPoint point : c.blank)
            EXPECT_NE(pixelAt(image, point.x(), point.y()), kInk) << point.x() << "," << point.y();
        // Nothing outside the shrunk rectangle.
        EXPECT_EQ(ink(image), ink(image, {2, 2, 20, 20}));
    }
}

TEST(MenuGlyphs, AnotherCharacterDrawsNothing) {
    EXPECT_EQ(ink(glyph(u'z', false)), 0);
    EXPECT_EQ(ink(glyph(u'b', false, {0, 0, 24, 4})), 0);
}

TEST(MenuGlyphs, TheGlyphIsASquareAsHighAsTheShrunkRectangle) {
    // A wide, low rectangle: the 10-pixel square stands in the middle.
    const QImage image = glyph(kGlyphClose, false, {0, 0, 60, 14}, {60, 14});
    EXPECT_GT(ink(image), 0);
    EXPECT_EQ(ink(image), ink(image, {25, 2, 10, 10}));
}

TEST(MenuGlyphs, BoldStrokesAreThicker) {
    for (QChar character : {kGlyphCheck, kGlyphClose, kGlyphMaximize, kGlyphMinimize}) {
        SCOPED_TRACE(QString(character).toStdString());
        EXPECT_GT(ink(glyph(character, true)), ink(glyph(character, false)) * 3 / 2);
    }
}

class MenuGlyphColours : public ::testing::Test {
protected:
    MenuGlyphColours() : values_(themeTestValues()) {}

    QImage draw(const std::function<void(QPainter&)>& paint) {
        QImage image = canvas({24, 24});
        QPainter painter(&image);
        painter.setPen(QColor::fromRgb(kInk));
        paint(painter);
        return image;
    }

    MenuSystemValuesScope values_;
};

TEST_F(MenuGlyphColours, GlyphsTakeTheColourOfTheState) {
    struct Case {
        const char* name;
        bool system;
        std::uint32_t state;
        MenuSysColor colour;
    };
    const Case cases[] = {
        {"plain glyph", false, 0, MenuSysColor::MenuText},
        {"grayed glyph", false, ODS_GRAYED, MenuSysColor::GrayText},
        {"inactive glyph", false, ODS_INACTIVE, MenuSysColor::GrayText},
        {"selected glyph keeps menu text", false, ODS_SELECTED, MenuSysColor::MenuText},
        {"plain system glyph", true, 0, MenuSysColor::MenuText},
        {"selected system glyph", true, ODS_SELECTED, MenuSysColor::HighlightText},
        {"grayed selected system glyph", true, ODS_GRAYED | ODS_SELECTED, MenuSysColor::GrayText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = draw([&](QPainter& painter) {
            if (c.system)
                DrawSystemGlyph(painter, {0, 0, 24, 24}, 0xF060, c.state);
            else
                DrawGlyph(painter, {0, 0, 24, 24}, kGlyphClose, c.state);
        });
        EXPECT_EQ(pixelAt(image, 12, 12), sysRgb(c.colour));
        EXPECT_EQ(countColour(image, image.rect(), kInk), 0);
    }
}

TEST_F(MenuGlyphColours, TheDefaultItemsGlyphIsBold) {
    const auto inked = [&](std::uint32_t state) {
        const QImage image = draw([&](QPainter& painter) {
            DrawGlyph(painter, {0, 0, 24, 24}, kGlyphClose, state);
        });
        return countColour(image, image.rect(), sysRgb(MenuSysColor::MenuText));
    };
    EXPECT_GT(inked(ODS_DEFAULT), inked(0) * 3 / 2);
}

TEST(MenuGlyphs, WindowCommandsChooseTheirCharacter) {
    struct Case {
        std::uintptr_t command;
        QChar character;
    };
    const Case cases[] = {
        {0xF120, kGlyphRestore},  {0xF121, kGlyphRestore},  {0xF060, kGlyphClose},
        {0xF061, kGlyphClose},    {0xF020, kGlyphMinimize}, {0xF021, kGlyphMinimize},
        {0xF030, kGlyphMaximize}, {0xF010, QChar()},        {0xF100, QChar()},
        {0x0060, QChar()},        {0x1F060, QChar()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemGlyphCharacter(c.command), c.character) << std::hex << c.command;
}

TEST_F(MenuGlyphColours, ACommandWithoutAGlyphDrawsNothing) {
    const QImage image = draw([](QPainter& painter) {
        DrawSystemGlyph(painter, {0, 0, 24, 24}, 0xF010, 0);
    });
    EXPECT_EQ(image, canvas({24, 24}));
}

// A check bitmap: black (shown) in its left half, white (not shown) in its right.
QPixmap halfBitmap() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return QPixmap::fromImage(image);
}

class MenuCheckMarkTest : public MenuGlyphColours {
protected:
    // The check mark in (0, 0, 24, 24) on a system without the sunken edge.
    QImage checkMark(const QPixmap& checked, const QPixmap& unchecked, std::uint32_t state,
                     int* result = nullptr) {
        return draw([&](QPainter& painter) {
            const int drawn = DrawCheckMark(painter, {0, 0, 24, 24}, checked, unchecked, state);
            if (result)
                *result = drawn;
        });
    }
    // The same glyph as DrawGlyph paints it into the rectangle.
    QImage expectedGlyph(QRect rect, QChar character, std::uint32_t state) {
        return draw([&](QPainter& painter) { DrawGlyph(painter, rect, character, state); });
    }
};

TEST_F(MenuCheckMarkTest, TheCheckMarkChoosesItsGlyph) {
    MenuSystemValues values = themeTestValues();
    values.ntBased = false;
    values.majorVersion = 3;  // code 0: no sunken edge round the mark
    MenuSystemValuesScope scope(values);
    const QPixmap bitmap = halfBitmap();

    int result = -1;
    // Checked, no bitmaps: "b" in the rectangle grown by 1 and moved by (1, 2).
    EXPECT_EQ(checkMark({}, {}, ODS_CHECKED, &result),
              expectedGlyph({0, 1, 26, 26}, kGlyphCheck, ODS_CHECKED));
    EXPECT_EQ(result, 1);
    // Checked with a checked bitmap only: "i" in the grown rectangle.
    EXPECT_EQ(checkMark(bitmap, {}, ODS_CHECKED, &result),
              expectedGlyph({-1, -1, 26, 26}, kGlyphBullet, ODS_CHECKED));
    EXPECT_EQ(result, 1);
    // Not checked and no unchecked bitmap: nothing.
    EXPECT_EQ(checkMark(bitmap, {}, 0, &result), canvas({24, 24}));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(checkMark({}, {}, ODS_GRAYED, &result), canvas({24, 24}));
    EXPECT_EQ(result, 0);
}

TEST_F(MenuCheckMarkTest, TheItemsBitmapsAreDrawnCentredInThePenColour) {
    MenuSystemValues values = themeTestValues();
    values.ntBased = false;
    values.majorVersion = 3;
    MenuSystemValuesScope scope(values);
    const QPixmap bitmap = halfBitmap();
    QImage plain = halfBitmap().toImage();
    plain.fill(Qt::white);
    const QPixmap blank = QPixmap::fromImage(plain);

    int result = -1;
    // Unchecked with an unchecked bitmap: its black half at the centre of
    // the grown rectangle (-1, -1, 26, 26): columns 8 to 11, rows 8 to 15.
    const QImage unchecked = checkMark({}, bitmap, 0, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(countColour(unchecked, unchecked.rect(), kInk), 32);
    EXPECT_EQ(countColour(unchecked, {8, 8, 4, 8}, kInk), 32);
    // Checked with both bitmaps: the checked one.
    const QImage checked = checkMark(bitmap, blank, ODS_CHECKED, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(countColour(checked, {8, 8, 4, 8}, kInk), 32);
    const QImage checkedBlank = checkMark(blank, bitmap, ODS_CHECKED);
    EXPECT_EQ(countColour(checkedBlank, checkedBlank.rect(), kInk), 0);
    // Disabled: embossed in the button colours instead.
    const QImage disabled = checkMark({}, bitmap, ODS_DISABLED);
    EXPECT_EQ(countColour(disabled, disabled.rect(), kInk), 0);
    EXPECT_EQ(countColour(disabled, {8, 8, 4, 8}, sysRgb(MenuSysColor::ButtonShadow)), 32);
    EXPECT_GT(countColour(disabled, disabled.rect(), sysRgb(MenuSysColor::ButtonHighlight)), 0);
}

TEST_F(MenuCheckMarkTest, LaterSystemsFrameTheMarkSunken) {
    // The values' code is 7: a sunken edge round the rectangle shrunk by 1.
    const QImage image = checkMark({}, {}, ODS_CHECKED);
    EXPECT_EQ(pixelAt(image, 1, 1), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 1, 12), sysRgb(MenuSysColor::ButtonShadow));
    EXPECT_EQ(pixelAt(image, 22, 12), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(pixelAt(image, 12, 22), sysRgb(MenuSysColor::ButtonHighlight));
    EXPECT_NE(pixelAt(image, 0, 0), sysRgb(MenuSysColor::ButtonShadow));
}

}  // namespace
