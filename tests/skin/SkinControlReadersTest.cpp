// The readers of the static text, link and splitter elements.
#include <QByteArray>
#include <QGuiApplication>
#include <QPalette>
#include <QString>

#include <gtest/gtest.h>

#include "tests/skin/SkinReaderFixture.h"

namespace {

using SkinControlReadersTest = SkinReaderFixture;

TEST_F(SkinControlReadersTest, StaticReadsItsLookAndIgnoresAText) {
    openBody(element("static", "s",
                     "<property name='text' value='ignored'/>"
                     "<property name='transparent' value='false'/>"
                     "<property name='text_color' value='10,20,30'/>"
                     "<property name='background_color' value='40,50,60'/>"
                     "<property name='align' value='center'/>"
                     "<property name='font' value='f'/>") +
             "<font name='f'><property name='height' value='9'/></font>" +
             element("static", "plain", "<property name='font' value='none'/>"));
    _tagSkinStaticData data;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinStaticInfo("s", data, error));
    EXPECT_FALSE(data.bTransparent);
    EXPECT_EQ(data.clrTextColor, SkinRgb(10, 20, 30));
    EXPECT_EQ(data.clrBackgroundColor, SkinRgb(40, 50, 60));
    EXPECT_EQ(data.strAlign, "center");
    EXPECT_TRUE(data.bHasFont);
    EXPECT_EQ(data.lfFont.lfHeight, 9);

    _tagSkinStaticData plain;
    ASSERT_TRUE(manager_.ReadSkinStaticInfo("plain", plain, error));
    EXPECT_EQ(plain.strAlign, "");
    EXPECT_FALSE(plain.bHasFont);
    EXPECT_TRUE(plain.bTransparent);
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(SkinControlReadersTest, LinkBackgroundWordMeansTransparent) {
    const struct {
        const char* properties;
        bool transparent;
        SkinColorRef background;
    } cases[] = {
        {"<property name='background_color' value='none'/>", true, SkinRgb(255, 255, 255)},
        {"<property name='background_color' value='none'/>"
         "<property name='background_color' value='1,2,3'/>",
         true, SkinRgb(1, 2, 3)},
        {"<property name='background_color' value='1,2,3'/>", false, SkinRgb(1, 2, 3)},
        {"", false, SkinRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        openBody(element("link", "l", c.properties));
        _tagSkinHyperLinkData data;
        QString error;
        ASSERT_TRUE(manager_.ReadSkinHyperLinkInfo("l", data, error)) << c.properties;
        EXPECT_EQ(data.bTransparent, c.transparent) << c.properties;
        EXPECT_EQ(data.clrBackgroundColor, c.background) << c.properties;
    }
}

TEST_F(SkinControlReadersTest, LinkKeepsItsAddressAsWritten) {
    openBody(element("link", "l",
                     "<property name='tooltip' value=' /usr/bin/xterm -e sh '/>"
                     "<property name='link_color' value='1,1,1'/>"
                     "<property name='hover_color' value='2,2,2'/>"
                     "<property name='dwon_color' value='3,3,3'/>"
                     "<property name='under_line' value='true'/>"
                     "<property name='is_link' value='true'/>"));
    _tagSkinHyperLinkData data;
    EXPECT_EQ(data.clrLinkColor, SkinRgb(0, 0, 255));
    EXPECT_EQ(data.clrHoverColor, SkinRgb(255, 0, 0));
    QString error;
    ASSERT_TRUE(manager_.ReadSkinHyperLinkInfo("l", data, error));
    EXPECT_EQ(data.strToolTip, " /usr/bin/xterm -e sh ");
    EXPECT_EQ(data.clrLinkColor, SkinRgb(1, 1, 1));
    EXPECT_EQ(data.clrHoverColor, SkinRgb(2, 2, 2));
    EXPECT_EQ(data.clrDownColor, SkinRgb(3, 3, 3));
    EXPECT_TRUE(data.bUnderLine);
    EXPECT_TRUE(data.bIsLink);
}

TEST_F(SkinControlReadersTest, LinkWithABadColourFails) {
    openBody(element("link", "l", "<property name='hover_color' value='1,2'/>"));
    _tagSkinHyperLinkData data;
    QString error;
    EXPECT_FALSE(manager_.ReadSkinHyperLinkInfo("l", data, error));
    EXPECT_EQ(error, parseError("SkinHyperLink(l)"));
}

TEST_F(SkinControlReadersTest, SplittersDefaultToTheirOwnBarThickness) {
    openBody(element("flat_splitter_wnd", "f", "") + element("simple_splitter_wnd", "s", ""));
    _tagSkinFlatSplitterWndData flat;
    _tagSkinSimpleSplitterWndData simple;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinFlatSplitterWndInfo("f", flat, error));
    ASSERT_TRUE(manager_.ReadSkinSimpleSplitterWndInfo("s", simple, error));
    EXPECT_EQ(flat.nBarThickness, 5);
    EXPECT_EQ(simple.nBarThickness, 3);
    const QPalette palette = QGuiApplication::palette();
    const auto paletteColor = [&](QPalette::ColorRole role) {
        const QColor color = palette.color(QPalette::Active, role);
        return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
    };
    EXPECT_EQ(flat.clrBtnShadowColor, paletteColor(QPalette::Dark));
    EXPECT_EQ(flat.clrBtnHighlightColor, paletteColor(QPalette::Light));
    EXPECT_EQ(flat.clrBtnBackgroundColor, paletteColor(QPalette::Button));
    EXPECT_TRUE(flat.bIsDrawSplitterBorder);
}

TEST_F(SkinControlReadersTest, SplittersReadTheirBars) {
    openBody(element("flat_splitter_wnd", "f",
                     "<property name='is_use_btn_color' value='true'/>"
                     "<property name='btn_shadow_color' value='1,1,1'/>"
                     "<property name='btn_highlight_color' value='2,2,2'/>"
                     "<property name='btn_background_color' value='3,3,3'/>"
                     "<property name='is_use_bar_image' value='true'/>"
                     "<property name='bar_thickness' value='8'/>"
                     "<property name='bar_horizontal_picture_file' value=' h.bmp'/>"
                     "<property name='bar_vertical_picture_file' value=' '/>"
                     "<property name='is_draw_splitter_border' value='false'/>") +
             element("simple_splitter_wnd", "s",
                     "<property name='bar_thickness' value='4'/>"
                     "<property name='bar_horizontal_picture_file' value='h.bmp'/>"
                     "<property name='bar_vertical_picture_file' value='v.bmp'/>"));
    _tagSkinFlatSplitterWndData flat;
    _tagSkinSimpleSplitterWndData simple;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinFlatSplitterWndInfo("f", flat, error));
    EXPECT_TRUE(flat.bIsUseBtnColor);
    EXPECT_EQ(flat.clrBtnShadowColor, SkinRgb(1, 1, 1));
    EXPECT_EQ(flat.clrBtnHighlightColor, SkinRgb(2, 2, 2));
    EXPECT_EQ(flat.clrBtnBackgroundColor, SkinRgb(3, 3, 3));
    EXPECT_TRUE(flat.bIsUseBarImage);
    EXPECT_EQ(flat.nBarThickness, 8);
    EXPECT_EQ(flat.strBarHorizontalPictureFile, imageFolder() + "h.bmp");
    EXPECT_EQ(flat.strBarVerticalPictureFile, "");
    EXPECT_FALSE(flat.bIsDrawSplitterBorder);
    ASSERT_TRUE(manager_.ReadSkinSimpleSplitterWndInfo("s", simple, error));
    EXPECT_EQ(simple.nBarThickness, 4);
    EXPECT_EQ(simple.strBarHorizontalPictureFile, imageFolder() + "h.bmp");
    EXPECT_EQ(simple.strBarVerticalPictureFile, imageFolder() + "v.bmp");
}

TEST_F(SkinControlReadersTest, TheFlatSplitterOverwritesAnEarlierTextTheSimpleOneKeepsIt) {
    openBody(element("flat_splitter_wnd", "f", "<property name='btn_shadow_color' value='x'/>") +
             element("simple_splitter_wnd", "s", "<property name='bar_thickness'/>"));
    _tagSkinFlatSplitterWndData flat;
    _tagSkinSimpleSplitterWndData simple;
    QString error = "earlier";
    EXPECT_FALSE(manager_.ReadSkinFlatSplitterWndInfo("f", flat, error));
    EXPECT_EQ(error, parseError("SkinFlatSplitterWnd(f)"));
    error = "earlier";
    EXPECT_FALSE(manager_.ReadSkinFlatSplitterWndInfo("", flat, error));
    EXPECT_EQ(error, parseError("SkinFlatSplitterWnd()"));
    error = "earlier";
    EXPECT_FALSE(manager_.ReadSkinSimpleSplitterWndInfo("s", simple, error));
    EXPECT_EQ(error, "earlier");
    error.clear();
    EXPECT_FALSE(manager_.ReadSkinSimpleSplitterWndInfo("s", simple, error));
    EXPECT_EQ(error, parseError("SkinSimpleSplitterWnd(s)"));
}

TEST_F(SkinControlReadersTest, MalformedElementsFailWithTheirKindsText) {
    const struct {
        QByteArray body;
        const char* expected;
    } cases[] = {
        {element("static", "x", "<property name='align'/>"), "SkinStatic(x)"},
        {element("static", "x", "<unnamed/>"), "SkinStatic(x)"},
        {element("link", "x", "<property name='background_color'/>"), "SkinHyperLink(x)"},
        {element("link", "x", "<property name='tooltip'/>"), "SkinHyperLink(x)"},
        {element("static", "x", "<property name='font' value=\"'\"/>"), "SkinStatic(x)"},
    };
    for (const auto& c : cases) {
        openBody(c.body);
        QString error;
        _tagSkinStaticData staticData;
        _tagSkinHyperLinkData link;
        const bool read = c.body.startsWith("<static")
                              ? manager_.ReadSkinStaticInfo("x", staticData, error)
                              : manager_.ReadSkinHyperLinkInfo("x", link, error);
        EXPECT_FALSE(read) << c.body.toStdString();
        EXPECT_EQ(error, parseError(c.expected)) << c.body.toStdString();
    }
}

}  // namespace
