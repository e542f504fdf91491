// The readers of the button elements.
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "tests/skin/SkinReaderFixture.h"

namespace {

using SkinButtonReadersTest = SkinReaderFixture;

const QByteArray kNoSize =
    "<property name='visible' value='true'/><property name='offset_x' value='1'/>"
    "<property name='offset_y' value='1'/><property name='offset_x2' value='1'/>"
    "<property name='offset_y2' value='1'/>";

TEST_F(SkinButtonReadersTest, BitmapButtonReadsItsTextsAndFaces) {
    openBody(element("b_button", "b",
                     "<property name='text' value=' 보내기 '/>"
                     "<property name='tooltip' value='tip'/>"
                     "<property name='nr_file' value=' nr.bmp '/>"
                     "<property name='dn_file' value='dn.bmp'/>"
                     "<property name='ov_file' value='ov.bmp'/>"
                     "<property name='sl_file' value='first.bmp'/>"
                     "<property name='sl_file' value='sl.bmp'/>"
                     "<property name='ds_file' value='   '/>"));
    _tagSkinBitmapButtonData data;
    data.strDsFile = "before";
    QString error;
    ASSERT_TRUE(manager_.ReadSkinBitmapButtonInfo("b", data, error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(data.strText, QStringLiteral(" 보내기 "));
    EXPECT_EQ(data.strToolTip, "tip");
    EXPECT_EQ(data.strNrFile, imageFolder() + "nr.bmp");
    EXPECT_EQ(data.strDnFile, imageFolder() + "dn.bmp");
    EXPECT_EQ(data.strOvFile, imageFolder() + "ov.bmp");
    EXPECT_EQ(data.strSlFile, imageFolder() + "sl.bmp");
    EXPECT_EQ(data.strDsFile, "");
    EXPECT_EQ(data.nWidth, 50);
}

TEST_F(SkinButtonReadersTest, WhichTextStandsWhenTheSizeIsMissing) {
    openBody("<b_button name='b'>" + kNoSize + "</b_button><t_button name='t'>" + kNoSize +
             "</t_button><b_select_button name='s'>" + kNoSize +
             "</b_select_button><b_hyperlink_button name='h'>" + kNoSize + "</b_hyperlink_button>");
    QString error = "earlier";
    _tagSkinBitmapButtonData bitmap;
    EXPECT_FALSE(manager_.ReadSkinBitmapButtonInfo("b", bitmap, error));
    EXPECT_EQ(error, parseError("BitmapButton(b)"));

    error.clear();
    _tagSkinTabButtonData tab;
    EXPECT_FALSE(manager_.ReadSkinTabButtonInfo("t", tab, error));
    EXPECT_EQ(error, parseError("BitmapButton"));

    error.clear();
    _tagSkinSelectBitmapButtonData select;
    EXPECT_FALSE(manager_.ReadSkinSelectBitmapButtonInfo("s", select, error));
    EXPECT_EQ(error, parseError("SelectBitmapButton(s)"));

    error.clear();
    _tagSkinHyperlinkBitmapButtonData hyperlink;
    EXPECT_FALSE(manager_.ReadSkinHyperlinkBitmapButtonInfo("h", hyperlink, error));
    EXPECT_EQ(error, parseError("BitmapButton"));
}

TEST_F(SkinButtonReadersTest, EmptyNames) {
    openBody("");
    QString error = "earlier";
    _tagSkinBitmapButtonData bitmap;
    EXPECT_FALSE(manager_.ReadSkinBitmapButtonInfo("", bitmap, error));
    EXPECT_EQ(error, parseError("BitmapButton()"));

    error = "earlier";
    _tagSkinDefaultButtonData button;
    EXPECT_FALSE(manager_.ReadSkinDefaultButtonInfo("", button, error));
    EXPECT_EQ(error, "earlier");

    error.clear();
    _tagSkinCheckBoxButtonData check;
    check.bHasFont = true;
    EXPECT_FALSE(manager_.ReadSkinCheckBoxButtonInfo("", check, error));
    EXPECT_EQ(error, parseError("CheckBoxButton()"));
    // The name is tested before the record is touched.
    EXPECT_TRUE(check.bHasFont);
}

TEST_F(SkinButtonReadersTest, TabButtonReadsItsGroupAndNeighbourFaces) {
    openBody(element("t_button", "t",
                     "<property name='tab_index' value='2'/>"
                     "<property name='tab_button_order' value='3x'/>"
                     "<property name='nr_file' value='nr.bmp'/>"
                     "<property name='prev_selected_nr_file' value='pn.bmp'/>"
                     "<property name='prev_selected_ov_file' value='po.bmp'/>"
                     "<property name='next_selected_nr_file' value=' nn.bmp'/>"
                     "<property name='next_selected_ov_file' value=''/>"));
    _tagSkinTabButtonData data;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinTabButtonInfo("t", data, error));
    EXPECT_EQ(data.nTabIndex, 2);
    EXPECT_EQ(data.nTabButtonOrder, 3);
    EXPECT_EQ(data.strNrFile, imageFolder() + "nr.bmp");
    EXPECT_EQ(data.strPrevSelectedNrFile, imageFolder() + "pn.bmp");
    EXPECT_EQ(data.strPrevSelectedOvFile, imageFolder() + "po.bmp");
    EXPECT_EQ(data.strNextSelectedNrFile, imageFolder() + "nn.bmp");
    EXPECT_EQ(data.strNextSelectedOvFile, "");
}

TEST_F(SkinButtonReadersTest, SelectButtonReadsOnlyTheStatePrefixedNames) {
    QByteArray properties =
        "<property name='text' value='plain'/>"
        "<property name='nr_file' value='plain.bmp'/>";
    for (const char* state : {"unselected_", "selected_"}) {
        for (const char* name :
             {"tooltip", "nr_file", "dn_file", "ov_file", "sl_file", "ds_file"}) {
            properties +=
                QByteArray("<property name='") + state + name + "' value='" + state + name + "'/>";
        }
    }
    properties += "<property name='selected_text' value='on'/>";
    openBody(element("b_select_button", "s", properties));
    _tagSkinSelectBitmapButtonData data;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinSelectBitmapButtonInfo("s", data, error));
    EXPECT_EQ(data.strText, "");
    EXPECT_EQ(data.strToolTip, "unselected_tooltip");
    EXPECT_EQ(data.strNrFile, imageFolder() + "unselected_nr_file");
    EXPECT_EQ(data.strDnFile, imageFolder() + "unselected_dn_file");
    EXPECT_EQ(data.strOvFile, imageFolder() + "unselected_ov_file");
    EXPECT_EQ(data.strSlFile, imageFolder() + "unselected_sl_file");
    EXPECT_EQ(data.strDsFile, imageFolder() + "unselected_ds_file");
    EXPECT_EQ(data.strSelectedText, "on");
    EXPECT_EQ(data.strSelectedToolTip, "selected_tooltip");
    EXPECT_EQ(data.strSelectedNrFile, imageFolder() + "selected_nr_file");
    EXPECT_EQ(data.strSelectedDnFile, imageFolder() + "selected_dn_file");
    EXPECT_EQ(data.strSelectedOvFile, imageFolder() + "selected_ov_file");
    EXPECT_EQ(data.strSelectedSlFile, imageFolder() + "selected_sl_file");
    EXPECT_EQ(data.strSelectedDsFile, imageFolder() + "selected_ds_file");
}

TEST_F(SkinButtonReadersTest, HyperlinkUnderlineWords) {
    const struct {
        const char* property;
        HYPERLINK_UNDERLINE_TYPE expected;
    } cases[] = {
        {"<property name='hyperlink_underline_type' value='hover'/>", HYPERLINK_UNDERLINE_HOVER},
        {"<property name='hyperlink_underline_type' value='always'/>", HYPERLINK_UNDERLINE_ALWAYS},
        {"<property name='hyperlink_underline_type' value='Hover'/>", HYPERLINK_UNDERLINE_NONE},
        {"<property name='hyperlink_underline_type' value='never'/>", HYPERLINK_UNDERLINE_NONE},
        {"", HYPERLINK_UNDERLINE_HOVER},
    };
    for (const auto& c : cases) {
        openBody(element("b_hyperlink_button", "h", c.property));
        _tagSkinHyperlinkBitmapButtonData data;
        QString error;
        ASSERT_TRUE(manager_.ReadSkinHyperlinkBitmapButtonInfo("h", data, error));
        EXPECT_EQ(data.eHyperlinkUnderlineType, c.expected) << c.property;
    }
}

TEST_F(SkinButtonReadersTest, HyperlinkButtonReadsItsTextLook) {
    openBody(element("b_hyperlink_button", "h",
                     "<property name='text' value='열기'/>"
                     "<property name='text_out_lt' x='4' y='-2'/>"
                     "<property name='use_hover_color' value='no'/>"
                     "<property name='text_normal_color' value='1,1,1'/>"
                     "<property name='text_hover_color' value='2,2,2'/>"
                     "<property name='font' value='f'/>") +
             "<font name='f'><property name='weight' value='700'/></font>");
    _tagSkinHyperlinkBitmapButtonData data;
    EXPECT_TRUE(data.bUseHoverColor);
    QString error;
    ASSERT_TRUE(manager_.ReadSkinHyperlinkBitmapButtonInfo("h", data, error));
    EXPECT_EQ(data.strText, QStringLiteral("열기"));
    EXPECT_EQ(data.ptTextOutLt, QPoint(4, -2));
    EXPECT_FALSE(data.bUseHoverColor);
    EXPECT_EQ(data.clrTextNormalColor, SkinRgb(1, 1, 1));
    EXPECT_EQ(data.clrTextHoverColor, SkinRgb(2, 2, 2));
    EXPECT_EQ(data.lfFont.lfWeight, 700);
}

TEST_F(SkinButtonReadersTest, MissingFontsLeaveTheDefaults) {
    openBody(element("b_hyperlink_button", "h", "<property name='font' value='none'/>") +
             element("d_button", "d", "<property name='font' value='none'/>"));
    _tagSkinHyperlinkBitmapButtonData hyperlink;
    _tagSkinDefaultButtonData button;
    button.bHasFont = true;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinHyperlinkBitmapButtonInfo("h", hyperlink, error));
    EXPECT_EQ(hyperlink.lfFont, SkinLogFont());
    ASSERT_TRUE(manager_.ReadSkinDefaultButtonInfo("d", button, error));
    EXPECT_FALSE(button.bHasFont);
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(SkinButtonReadersTest, DefaultButtonReadsItsLookAndIcon) {
    openBody(element("d_button", "d",
                     "<property name='text' value='확인'/><property name='tooltip' value='t'/>"
                     "<property name='use_thema' value='false'/>"
                     "<property name='toolbar_style' value='true'/>"
                     "<property name='use_toggle' value='true'/>"
                     "<property name='icon' value=' ok.ico ' align='right'/>"
                     "<property name='font' value='f'/>") +
             "<font name='f'><property name='facename' value='굴림'/></font>");
    _tagSkinDefaultButtonData data;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinDefaultButtonInfo("d", data, error));
    EXPECT_EQ(data.strText, QStringLiteral("확인"));
    EXPECT_EQ(data.strToolTip, "t");
    EXPECT_FALSE(data.bUseThema);
    EXPECT_TRUE(data.bToolbarStyle);
    EXPECT_TRUE(data.bUseToggle);
    EXPECT_EQ(data.strIcon, imageFolder() + "ok.ico");
    EXPECT_EQ(data.strIconAlign, "right");
    EXPECT_TRUE(data.bHasFont);
    EXPECT_EQ(data.lfFont.lfFaceName, QStringLiteral("굴림"));
}

TEST_F(SkinButtonReadersTest, CheckBoxWithABadColourFailsKeepingWhatItRead) {
    openBody(element("checkbox", "c",
                     "<property name='tooltip' value='tip'/>"
                     "<property name='text_color' value='1,2,3'/>"
                     "<property name='background_color' value='1,2'/>"));
    _tagSkinCheckBoxButtonData data;
    QString error;
    EXPECT_FALSE(manager_.ReadSkinCheckBoxButtonInfo("c", data, error));
    EXPECT_EQ(error, parseError("CheckBoxButton(c)"));
    EXPECT_EQ(data.strToolTip, "tip");
    EXPECT_EQ(data.clrTextColor, SkinRgb(1, 2, 3));
    EXPECT_EQ(data.clrBackgroundColor, SkinRgb(255, 255, 255));
}

TEST_F(SkinButtonReadersTest, RadioTransparencyAndTheCheckBoxIgnoringIt) {
    openBody(element("radio", "r", "") +
             element("radio", "opaque", "<property name='transparent' value='false'/>") +
             element("checkbox", "c", "<property name='transparent' value='x'/>"));
    _tagSkinRadioButtonData radio;
    QString error;
    ASSERT_TRUE(manager_.ReadSkinRadioButtonInfo("r", radio, error));
    EXPECT_TRUE(radio.bTransparent);
    ASSERT_TRUE(manager_.ReadSkinRadioButtonInfo("opaque", radio, error));
    EXPECT_FALSE(radio.bTransparent);
    _tagSkinCheckBoxButtonData check;
    EXPECT_TRUE(manager_.ReadSkinCheckBoxButtonInfo("c", check, error));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(SkinButtonReadersTest, MalformedButtonsFailWithTheirKindsText) {
    openBody(element("b_hyperlink_button", "h", "<property name='text_out_lt' x='1'/>") +
             element("d_button", "d", "<property name='icon' value='a.ico'/>") +
             element("t_button", "t", "<property name='tab_index'/>") +
             element("radio", "r", "<property name='font' value='f'/>") +
             element("b_button", "b", "<property name='nr_file'/>") +
             "<font name='f'><property name='height' value='1'/><bad/></font>");
    QString error;
    _tagSkinHyperlinkBitmapButtonData hyperlink;
    EXPECT_FALSE(manager_.ReadSkinHyperlinkBitmapButtonInfo("h", hyperlink, error));
    EXPECT_EQ(error, parseError("HyperlinkBitmapButton(h)"));
    error.clear();
    _tagSkinDefaultButtonData button;
    EXPECT_FALSE(manager_.ReadSkinDefaultButtonInfo("d", button, error));
    EXPECT_EQ(error, parseError("DefaultButton(d)"));
    error.clear();
    _tagSkinTabButtonData tab;
    EXPECT_FALSE(manager_.ReadSkinTabButtonInfo("t", tab, error));
    EXPECT_EQ(error, parseError("TabButton(t)"));
    error.clear();
    _tagSkinRadioButtonData radio;
    EXPECT_FALSE(manager_.ReadSkinRadioButtonInfo("r", radio, error));
    EXPECT_EQ(error, parseError("RadioButton(r)"));
    error.clear();
    _tagSkinBitmapButtonData bitmap;
    EXPECT_FALSE(manager_.ReadSkinBitmapButtonInfo("b", bitmap, error));
    EXPECT_EQ(error, parseError("BitmapButton(b)"));
    error.clear();
    EXPECT_FALSE(manager_.ReadSkinBitmapButtonInfo("it's", bitmap, error));
    EXPECT_EQ(error, parseError("BitmapButton(it's)"));
}

}  // namespace
