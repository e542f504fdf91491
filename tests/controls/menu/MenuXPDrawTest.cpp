// The XP, XP tinted and gradient item drawing, painted into images: which
// colour lands where for the states that change it.

#include <functional>

#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include "MenuImageFixtures.h"
#include "MenuTestValues.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuIcons.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuColors.h"
#include "controls/menu/MenuGradientDraw.h"
#include "controls/menu/MenuImageSources.h"
#include "controls/menu/MenuSystemValues.h"
#include "controls/menu/MenuXPColors.h"
#include "controls/menu/MenuXPDraw.h"

namespace {

using DrawFunction = std::function<void(CNewMenu&, MenuDrawItemRecord&, bool)>;

constexpr SkinColorRef kCanvas = SkinRgb(1, 254, 1);
constexpr SkinColorRef kPicture = SkinRgb(200, 40, 40);
// The item: 160 x 23; with the 16 x 15 icons its icon column is 24 wide and
// the image sits at (3, 4).
const QRect kItem(0, 0, 160, 23);
constexpr int kColumnWidth = 24;
const QPoint kImage(3, 4);

constexpr std::uintptr_t kPlain = 100;
constexpr std::uintptr_t kWithImage = 101;
constexpr std::uintptr_t kSeparator = 0;

QImage picture() {
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(rgbOf(kPicture));
    return image;
}

class MenuXPDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(menu.CreatePopupMenu(), 1);
        menu.SetBitmapBackground(kMenuNoMask);
        ASSERT_EQ(menu.AppendMenu(MF_STRING, kPlain, QStringLiteral("열기\tCtrl+O")), 1);
        ASSERT_EQ(menu.AppendMenu(MF_STRING, kWithImage, QStringLiteral("저장"), picture()), 1);
        ASSERT_EQ(menu.AppendMenu(MF_SEPARATOR, kSeparator, QString()), 1);
        ASSERT_EQ(menu.iconSize(), QSize(16, 15));
        previousOption = CNewMenu::SetGlobalOption(1);
    }
    void TearDown() override {
        CNewMenu::SetGlobalOption(previousOption);
        menu.DestroyMenuData();
    }

    CNewMenuItemData* dataAt(int position) { return menu.itemData().at(std::size_t(position)); }

    QImage draw(const DrawFunction& function, int position, std::uint32_t state) {
        QImage image(kItem.size() + QSize(10, 10), QImage::Format_RGB32);
        image.fill(rgbOf(kCanvas));
        QPainter painter(&image);
        MenuDrawItemRecord record;
        record.itemData = dataAt(position);
        record.menu = menu.menu();
        record.painter = &painter;
        record.itemRect = kItem;
        record.itemState = state;
        function(menu, record, false);
        painter.end();
        return image;
    }

    MenuSystemValuesScope values{knownMenuValues()};
    CNewMenu menu;
    int previousOption = 1;
};

SkinColorRef at(const QImage& image, int x, int y) {
    return refOf(image.pixel(x, y));
}

TEST_F(MenuXPDrawTest, XPItemHasItsIconColumnAndItemBackground) {
    const MenuXPColors colors = ChooseXPColors(&menu);
    const QImage image = draw(DrawItemXP, 0, 0);
    EXPECT_EQ(at(image, 1, 1), colors.iconColumn);
    EXPECT_EQ(at(image, kColumnWidth - 1, 20), colors.iconColumn);
    EXPECT_EQ(at(image, kColumnWidth, 1), colors.itemBackground);
    EXPECT_EQ(at(image, 159, 22), colors.itemBackground);
    EXPECT_EQ(at(image, 160, 5), kCanvas);
}

TEST_F(MenuXPDrawTest, XPSelectionCoversTheItemAndIsOutlinedInTheBorderColour) {
    const MenuXPColors colors = ChooseXPColors(&menu);
    const QImage image = draw(DrawItemXP, 0, ODS_SELECTED);
    for (const QPoint corner : {QPoint(0, 0), QPoint(159, 0), QPoint(0, 22), QPoint(159, 22)})
        EXPECT_EQ(at(image, corner.x(), corner.y()), colors.border)
            << corner.x() << "," << corner.y();
    EXPECT_EQ(at(image, 2, 2), colors.selection);
    EXPECT_EQ(at(image, 157, 2), colors.selection);
}

struct ImageCase {
    const char* what;
    int option;
    std::uint32_t state;
    // Where the image lands and the colour it shows there.
    QPoint probe;
    std::function<SkinColorRef()> expected;
};

TEST_F(MenuXPDrawTest, XPImageFollowsOptionAndState) {
    const QImage normal = picture();
    const ImageCase cases[] = {
        {"option on, not selected: darker image", 1, 0, kImage,
         [] { return DarkenColor(50, kPicture); }},
        {"option off, not selected: normal image", 0, 0, kImage, [] { return kPicture; }},
        {"option on, disabled: the prepared disabled image", 1, ODS_DISABLED | ODS_GRAYED,
         kImage + QPoint(5, 5),
         [&normal] { return refOf(CNewMenuIcons::DisabledImage(normal).pixel(5, 5)); }},
        {"option off, disabled: the shape in the darkened icon column colour", 0,
         ODS_DISABLED | ODS_GRAYED, kImage + QPoint(5, 5),
         [this] { return ChooseXPColors(&menu).disabledImage; }},
    };
    for (const ImageCase& c : cases) {
        CNewMenu::SetGlobalOption(c.option);
        const QImage image = draw(DrawItemXP, 1, c.state);
        EXPECT_EQ(at(image, c.probe.x(), c.probe.y()), c.expected()) << c.what;
        // Nothing of the image left of or above its place.
        EXPECT_EQ(at(image, kImage.x() - 1, kImage.y() + 3), ChooseXPColors(&menu).iconColumn)
            << c.what;
    }
}

TEST_F(MenuXPDrawTest, SelectedXPImageIsRaisedOverItsShadowTwoPixelsAway) {
    for (int option : {0, 1}) {
        CNewMenu::SetGlobalOption(option);
        const MenuXPColors colors = ChooseXPColors(&menu);
        const QImage image = draw(DrawItemXP, 1, ODS_SELECTED);
        const QPoint raised = kImage - QPoint(1, 1);
        // The normal image one pixel up and left: its first and last pixels.
        EXPECT_EQ(at(image, raised.x(), raised.y()), kPicture) << option;
        EXPECT_EQ(at(image, raised.x() + 15, raised.y() + 14), kPicture) << option;
        // The shadow one pixel down and right shows beyond the image.
        EXPECT_EQ(at(image, kImage.x() + 16, kImage.y() + 15), colors.selectedShadow) << option;
        EXPECT_EQ(at(image, kImage.x() + 15, kImage.y() + 14), colors.selectedShadow) << option;
        EXPECT_EQ(at(image, kImage.x() + 17, kImage.y() + 16), colors.selection) << option;
    }
}

TEST_F(MenuXPDrawTest, CheckedXPImageSitsInAFilledBox) {
    struct BoxCase {
        const char* what;
        DrawFunction function;
        std::uint32_t state;
        std::function<SkinColorRef()> fill;
        std::function<SkinColorRef()> border;
        // Not raised: the darker image unselected, the normal one selected.
        SkinColorRef image;
    };
    const BoxCase cases[] = {
        {"XP", DrawItemXP, ODS_CHECKED, [this] { return ChooseXPColors(&menu).checkBoxUnselected; },
         [this] { return ChooseXPColors(&menu).border; }, DarkenColor(50, kPicture)},
        {"XP selected", DrawItemXP, ODS_CHECKED | ODS_SELECTED,
         [this] { return ChooseXPColors(&menu).checkBoxSelected; },
         [this] { return ChooseXPColors(&menu).border; }, kPicture},
        {"tinted", DrawItemXPTinted, ODS_CHECKED, [] { return SkinColorRef(0x006FC0FFu); },
         [] { return ChooseXPTintedColors(false).border; }, DarkenColor(50, kPicture)},
        {"tinted selected", DrawItemXPTinted, ODS_CHECKED | ODS_SELECTED,
         [] { return SkinColorRef(0x003E80FEu); },
         [] { return ChooseXPTintedColors(false).border; }, kPicture},
    };
    for (const BoxCase& c : cases) {
        const QImage image = draw(c.function, 1, c.state);
        // The box spans (1, 1) to the column's width - 2, one pixel above the bottom.
        EXPECT_EQ(at(image, 1, 1), c.border()) << c.what;
        EXPECT_EQ(at(image, kColumnWidth - 3, 21), c.border()) << c.what;
        EXPECT_EQ(at(image, 2, 2), c.fill()) << c.what;
        EXPECT_EQ(at(image, kColumnWidth - 4, 20), c.fill()) << c.what;
        // A checked image is not raised.
        EXPECT_EQ(at(image, kImage.x(), kImage.y()), c.image) << c.what;
        EXPECT_EQ(at(image, kImage.x() + 15, kImage.y() + 14), c.image) << c.what;
    }
}

TEST_F(MenuXPDrawTest, XPSeparatorIsOneGrayLineFromFourPixelsRightOfTheIconColumn) {
    const MenuXPColors colors = ChooseXPColors(&menu);
    const SkinColorRef gray = menuSysColor(MenuSysColor::GrayText);
    const QImage image = draw(DrawItemXP, 2, 0);
    const int middle = 11;
    EXPECT_EQ(at(image, kColumnWidth + 3, middle), colors.itemBackground);
    EXPECT_EQ(at(image, kColumnWidth + 4, middle), gray);
    EXPECT_EQ(at(image, 159, middle), gray);
    EXPECT_EQ(at(image, 160, middle), kCanvas);
    for (int y = 0; y < kItem.height(); ++y) {
        if (y != middle) {
            EXPECT_EQ(at(image, 80, y), colors.itemBackground) << y;
        }
    }
    EXPECT_EQ(at(image, 5, middle), colors.iconColumn);
}

TEST_F(MenuXPDrawTest, FewColoursGiveTheXPIconColumnTheButtonFace) {
    MenuSystemValues few = knownMenuValues();
    few.deviceColors = 256;
    MenuSystemValuesScope scope(few);
    const QImage image = draw(DrawItemXP, 0, 0);
    EXPECT_EQ(at(image, 1, 1), SkinRgb(212, 208, 200));
}

TEST_F(MenuXPDrawTest, TintedIconColumnRunsFromTheItemBackgroundToTheTint) {
    const MenuXPColors colors = ChooseXPTintedColors(false);
    ASSERT_NE(colors.itemBackground, colors.iconColumn);
    const QImage image = draw(DrawItemXPTinted, 0, 0);
    const auto near = [](SkinColorRef a, SkinColorRef b) {
        const QRgb x = rgbOf(a), y = rgbOf(b);
        return std::abs(qRed(x) - qRed(y)) <= 8 && std::abs(qGreen(x) - qGreen(y)) <= 8 &&
               std::abs(qBlue(x) - qBlue(y)) <= 8;
    };
    EXPECT_TRUE(near(at(image, 0, 10), colors.itemBackground));
    EXPECT_TRUE(near(at(image, kColumnWidth - 1, 10), colors.iconColumn));
    EXPECT_EQ(at(image, kColumnWidth + 2, 10), colors.itemBackground);
    const QImage selected = draw(DrawItemXPTinted, 0, ODS_SELECTED);
    EXPECT_EQ(at(selected, 80, 2), kTintedSelectionColor);
}

TEST_F(MenuXPDrawTest, XPTextIsGrayWhenGrayedAndWindowTextInHighContrast) {
    const auto has = [](const QImage& image, SkinColorRef color) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = kColumnWidth; x < image.width(); ++x)
                if (refOf(image.pixel(x, y)) == color)
                    return true;
        return false;
    };
    const SkinColorRef gray = menuSysColor(MenuSysColor::GrayText);
    const SkinColorRef menuText = menuSysColor(MenuSysColor::MenuText);
    EXPECT_TRUE(has(draw(DrawItemXP, 0, 0), menuText));
    EXPECT_FALSE(has(draw(DrawItemXP, 0, 0), gray));
    EXPECT_TRUE(has(draw(DrawItemXP, 0, ODS_GRAYED), gray));
    EXPECT_FALSE(has(draw(DrawItemXP, 0, ODS_GRAYED), menuText));
    MenuSystemValues contrast = knownMenuValues();
    contrast.highContrast = true;
    MenuSystemValuesScope scope(contrast);
    EXPECT_TRUE(has(draw(DrawItemXP, 0, 0), menuSysColor(MenuSysColor::WindowText)));
    EXPECT_TRUE(has(draw(DrawItemXP, 0, ODS_SELECTED), menuText));
}

TEST_F(MenuXPDrawTest, XPBarItemIsFilledWithTheBarColourAndLitWhenHot) {
    ASSERT_EQ(menu.SetItemOption(0), 1);
    const MenuXPColors colors = ChooseXPColors(&menu);
    const auto drawBar = [this](std::uint32_t state) {
        QImage image(kItem.size(), QImage::Format_RGB32);
        image.fill(rgbOf(kCanvas));
        QPainter painter(&image);
        MenuDrawItemRecord record;
        record.itemData = dataAt(0);
        record.menu = menu.menu();
        record.painter = &painter;
        record.itemRect = kItem;
        record.itemState = state;
        DrawItemXP(menu, record, true);
        return image;
    };
    const QImage plain = drawBar(0);
    EXPECT_EQ(at(plain, 2, 2), colors.menuBar);
    EXPECT_EQ(at(plain, 159, 2), colors.menuBar);
    // Selected while no popup is open: hot, lit in the selection colour, and
    // no shadow in the four columns at the right.
    const QImage hot = drawBar(ODS_SELECTED);
    EXPECT_EQ(at(hot, 0, 0), colors.border);
    EXPECT_EQ(at(hot, 155, 22), colors.border);
    EXPECT_EQ(at(hot, 2, 2), colors.selection);
    for (int x = 156; x < 160; ++x)
        EXPECT_EQ(at(hot, x, 20), colors.menuBar) << x;
}

// --- Gradient ---

TEST_F(MenuXPDrawTest, GradientItemRunsFromLightToDarkUnlessHighContrast) {
    const MenuGradientColors colors = ChooseGradientColors(false);
    const QImage image = draw(DrawItemGradient, 0, 0);
    const int top = qRed(image.pixel(150, 0));
    const int bottom = qRed(image.pixel(150, 22));
    EXPECT_NEAR(top, qRed(rgbOf(colors.itemFrom)), 4);
    EXPECT_NEAR(bottom, qRed(rgbOf(colors.itemTo)), 4);

    MenuSystemValues contrast = knownMenuValues();
    contrast.highContrast = true;
    MenuSystemValuesScope scope(contrast);
    const QImage flat = draw(DrawItemGradient, 0, 0);
    for (int y : {0, 11, 22})
        EXPECT_EQ(at(flat, 150, y), GetMenuBackColor()) << y;
}

TEST_F(MenuXPDrawTest, GradientOutlinesAreButtonTextInHighContrast) {
    MenuSystemValues contrast = knownMenuValues();
    contrast.highContrast = true;
    MenuSystemValuesScope scope(contrast);
    const SkinColorRef buttonText = menuSysColor(MenuSysColor::ButtonText);
    // A selected item with an image: the selection starts icon width + 6 in,
    // the raised icon frame is outlined too.
    const QImage image = draw(DrawItemGradient, 1, ODS_SELECTED);
    const int selectionLeft = 16 + 6;
    EXPECT_EQ(at(image, selectionLeft, 0), buttonText);
    EXPECT_EQ(at(image, selectionLeft, 22), buttonText);
    EXPECT_EQ(at(image, 159, 22), buttonText);
    EXPECT_EQ(at(image, 159, 0), buttonText);
    EXPECT_EQ(at(image, 100, 5), menuSysColor(MenuSysColor::Highlight));
    EXPECT_EQ(at(image, selectionLeft - 1, 5), GetMenuBackColor());
    // The raised frame: two pixels round the image.
    EXPECT_EQ(at(image, kImage.x() - 2, kImage.y() - 2), buttonText);
    EXPECT_EQ(at(image, kImage.x() + 17, kImage.y() + 16), buttonText);
}

TEST_F(MenuXPDrawTest, GradientSelectionIsAGradientOfTheHighlightOutlinedDarkAndLight) {
    const MenuGradientColors colors = ChooseGradientColors(false);
    const QImage image = draw(DrawItemGradient, 0, ODS_SELECTED);
    // Top and left dark; bottom and right, corners included, light.
    EXPECT_EQ(at(image, 0, 0), colors.dark);
    EXPECT_EQ(at(image, 0, 21), colors.dark);
    EXPECT_EQ(at(image, 0, 22), colors.light);
    EXPECT_EQ(at(image, 159, 22), colors.light);
    EXPECT_EQ(at(image, 159, 1), colors.light);
    EXPECT_NEAR(qBlue(image.pixel(150, 1)), qBlue(rgbOf(colors.selectionFrom)), 8);
    EXPECT_NEAR(qBlue(image.pixel(150, 21)), qBlue(rgbOf(colors.selectionTo)), 8);
}

TEST_F(MenuXPDrawTest, GradientSeparatorIsLightWithAnEtchedTopLine) {
    const MenuGradientColors colors = ChooseGradientColors(false);
    const QImage image = draw(DrawItemGradient, 2, 0);
    EXPECT_EQ(at(image, 80, 10), colors.light);
    EXPECT_EQ(at(image, 80, 0), menuSysColor(MenuSysColor::ButtonShadow));
    EXPECT_EQ(at(image, 80, 1), menuSysColor(MenuSysColor::ButtonHighlight));
    EXPECT_EQ(at(image, 0, 0), colors.light);
}

TEST_F(MenuXPDrawTest, GradientDisabledImageIsAShapeInTheDisabledColour) {
    const MenuGradientColors colors = ChooseGradientColors(false);
    const QImage image = draw(DrawItemGradient, 1, ODS_DISABLED | ODS_GRAYED);
    EXPECT_EQ(at(image, kImage.x() + 5, kImage.y() + 5), colors.disabled);
    const QImage enabled = draw(DrawItemGradient, 1, 0);
    EXPECT_EQ(at(enabled, kImage.x() + 5, kImage.y() + 5), kPicture);
}

// --- Window-command glyph ---

QRect boundsOf(const QImage& image, SkinColorRef color) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (refOf(image.pixel(x, y)) == color)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QImage glyph(std::uintptr_t command, std::uint32_t state) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(rgbOf(kCanvas));
    QPainter painter(&image);
    DrawSystemGlyphXP(painter, QRect(8, 8, 24, 23), command, state, 15);
    return image;
}

TEST(MenuSystemGlyphXPTest, SelectedGlyphIsRaisedOverItsShadow) {
    MenuSystemValuesScope scope(knownMenuValues());
    const SkinColorRef menuText = menuSysColor(MenuSysColor::MenuText);
    const SkinColorRef shadow = NearestScreenColor(ShadowColor(GetSelectionColor()));
    const QRect plain = boundsOf(glyph(SC_CLOSE, 0), menuText);
    ASSERT_FALSE(plain.isEmpty());
    const QImage selected = glyph(SC_CLOSE, ODS_SELECTED);
    EXPECT_EQ(boundsOf(selected, menuText), plain.translated(-1, -1));
    EXPECT_EQ(boundsOf(selected, shadow).bottomRight(), plain.bottomRight() + QPoint(1, 1));
}

TEST(MenuSystemGlyphXPTest, GrayedGlyphIsGrayTextAndUnknownCommandsDrawNothing) {
    MenuSystemValuesScope scope(knownMenuValues());
    const QImage grayed = glyph(SC_MINIMIZE + 3, ODS_GRAYED);
    EXPECT_FALSE(boundsOf(grayed, menuSysColor(MenuSysColor::GrayText)).isEmpty());
    EXPECT_TRUE(boundsOf(grayed, menuSysColor(MenuSysColor::MenuText)).isEmpty());
    const QImage none = glyph(0xF100, ODS_SELECTED);
    EXPECT_EQ(boundsOf(none, kCanvas), QRect(0, 0, 40, 40));
}

}  // namespace
