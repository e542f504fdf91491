#pragma once
// A skin for the skinned frame and view tests: a 400 x 300 frame with its
// own border (hidden system frame), eight border pictures of distinct
// colours, four caption buttons along the top right, a rounded window shape
// and a view 5 pixels inside the borders under a 30 pixel caption, holding
// one custom control anchored to its right edge. Pieces of the XML can be
// replaced to break or vary the skin.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMap>
#include <QString>

#include "tests/skin/SkinTestFolder.h"
#include "tests/support/SolidPng.h"

namespace skintest {

// The skin pictures of the tests are of one colour each.
using ::solidPng;

// The colours of the border pictures and backgrounds, to find in grabs.
inline const QColor kTopColor(0, 0, 200);
inline const QColor kTopLeftColor(200, 0, 0);
inline const QColor kTopRightColor(200, 0, 200);
inline const QColor kLeftColor(0, 160, 0);
inline const QColor kRightColor(0, 160, 160);
inline const QColor kBottomColor(160, 160, 0);
inline const QColor kBottomLeftColor(90, 40, 10);
inline const QColor kBottomRightColor(10, 40, 90);
inline const QColor kViewColor(250, 250, 240);
inline const QColor kCloseFaceColor(230, 30, 30);

// property name (without "mainwnd_") -> the attributes of its element.
inline QMap<QString, QString> frameProperties() {
    return {
        {"icon", R"(value="")"},
        {"background_color", R"(value="20,30,40")"},
        {"min_width", R"(value="120")"},
        {"min_height", R"(value="90")"},
        {"default_width", R"(value="400")"},
        {"default_height", R"(value="300")"},
        {"is_minimized", R"(value="true")"},
        {"is_maximized", R"(value="true")"},
        {"is_resizing", R"(value="true")"},
        {"resize_hit_limit", R"(value="5")"},
        {"transparent", R"(value="100")"},
        {"ct_icon_area", R"(left="8" top="6" right="24" bottom="22")"},
        {"use_ct_icon", R"(value="false")"},
        {"ct_icon_file", R"(value="")"},
        {"ct_text_color", R"(value="255,255,255")"},
        {"use_ct_text", R"(value="true")"},
        {"ct_text", R"(value="스킨 창")"},
        {"ct_text_lt_offset", R"(x="28" y="4")"},
        {"ct_text_r_offset", R"(value="90")"},
        {"ct_text_height", R"(value="20")"},
        {"ct_lt_offset", R"(x="0" y="0")"},
        {"ct_r_offset", R"(value="90")"},
        {"ct_height", R"(value="28")"},
        {"hidden_frame", R"(value="true")"},
        {"tb_file", R"(value="tb.png")"},
        {"tl_file", R"(value="tl.png")"},
        {"tr_file", R"(value="tr.png")"},
        {"ml_file", R"(value="ml.png")"},
        {"mr_file", R"(value="mr.png")"},
        {"bb_file", R"(value="bb.png")"},
        {"bl_file", R"(value="bl.png")"},
        {"br_file", R"(value="br.png")"},
        {"default_font", R"(value="caption_font")"},
    };
}

inline QByteArray placement(int x, int y, int x2, int y2, int width, int height,
                            bool visible = true) {
    return QStringLiteral(R"(<property name="visible" value="%1"/>)"
                          R"(<property name="offset_x" value="%2"/>)"
                          R"(<property name="offset_y" value="%3"/>)"
                          R"(<property name="offset_x2" value="%4"/>)"
                          R"(<property name="offset_y2" value="%5"/>)"
                          R"(<property name="size" width="%6" height="%7"/>)")
        .arg(visible ? "true" : "false")
        .arg(x)
        .arg(y)
        .arg(x2)
        .arg(y2)
        .arg(width)
        .arg(height)
        .toUtf8();
}

// The caption buttons, 20 x 20 each, 4 pixels from the top, right to left:
// close, maximise and restore at the same place, minimise.
inline QByteArray captionButtons() {
    auto button = [](const char* name, int x, const char* face, bool visible) {
        return QByteArray("<b_button name=\"") + name + "\">" +
               placement(x, 4, 0, 0, 20, 20, visible) + "<property name=\"nr_file\" value=\"" +
               face + "\"/></b_button>";
    };
    return button("sysbtn_close", -6, "close.png", true) +
           button("sysbtn_max", -28, "max.png", true) +
           button("sysbtn_restore", -28, "max.png", false) +
           button("sysbtn_min", -50, "max.png", true);
}

inline QByteArray region() {
    return R"(<region name="mainwnd_region"><round_rect>)"
           R"(<property name="offset_x" value="-1"/><property name="offset_y" value="-1"/>)"
           R"(<property name="offset_x2" value="-1"/><property name="offset_y2" value="-1"/>)"
           R"(<property name="size" width="0" height="0"/>)"
           R"(<property name="width_ellipse" value="20"/>)"
           R"(<property name="height_ellipse" value="20"/></round_rect></region>)";
}

inline QByteArray viewProperties() {
    return R"(<property name="view_background_color" value="250,250,240"/>)"
           R"(<property name="view_offset_lt" x="5" y="30"/>)"
           R"(<property name="view_offset_rb" x="5" y="5"/>)";
}

inline QByteArray font() {
    return R"(<font name="caption_font"><property name="height" value="12"/>)"
           R"(<property name="weight" value="700"/>)"
           R"(<property name="facename" value="굴림"/></font>)";
}

// The view's control: 100 x 20, 10 pixels inside the view's right edge and
// 8 below its top.
inline QByteArray customControl() {
    return "<custom name=\"test_edit\">" + placement(-10, 8, 0, 0, 100, 20) + "</custom>";
}

inline QByteArray skinXml(const QMap<QString, QString>& properties, const QByteArray& rest) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin>\n";
    for (auto it = properties.begin(); it != properties.end(); ++it)
        xml +=
            "<property name=\"mainwnd_" + it.key().toUtf8() + "\" " + it.value().toUtf8() + "/>\n";
    return xml + rest + "\n</skin>\n";
}

inline QByteArray fullSkin() {
    return skinXml(frameProperties(),
                   captionButtons() + region() + viewProperties() + font() + customControl());
}

// file name -> PNG bytes of the skin's pictures.
inline QMap<QString, QByteArray> pictures() {
    return {
        {"tb.png", solidPng({1, 30}, kTopColor)},
        {"tl.png", solidPng({12, 30}, kTopLeftColor)},
        {"tr.png", solidPng({12, 30}, kTopRightColor)},
        {"ml.png", solidPng({5, 1}, kLeftColor)},
        {"mr.png", solidPng({5, 1}, kRightColor)},
        {"bb.png", solidPng({1, 5}, kBottomColor)},
        {"bl.png", solidPng({12, 5}, kBottomLeftColor)},
        {"br.png", solidPng({12, 5}, kBottomRightColor)},
        {"close.png", solidPng({20, 20}, kCloseFaceColor)},
        {"max.png", solidPng({20, 20}, QColor(40, 40, 40))},
    };
}

}  // namespace skintest
