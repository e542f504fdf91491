#include "skin/CXNamedColors.h"

#include <iterator>

#include <QGuiApplication>
#include <QPalette>

namespace {

struct NamedColor {
    const char* name;
    SkinColorRef value;
};

constexpr SkinColorRef Hex(quint32 rgb) {
    return SkinRgb(quint8(rgb >> 16), quint8(rgb >> 8), quint8(rgb));
}

constexpr SkinColorRef System(int index) {
    return CXNamedColors::kSystemColorFlag | SkinColorRef(index);
}

// Searched in order; the first name that matches wins.
constexpr NamedColor kNamedColors[] = {
    {"AliceBlue", Hex(0xF0F8FF)},
    {"AntiqueWhite", Hex(0xFAEBD7)},
    {"Aqua", Hex(0x00FFFF)},
    {"Aquamarine", Hex(0x7FFFD4)},
    {"Azure", Hex(0xF0FFFF)},
    {"Beige", Hex(0xF5F5DC)},
    {"Bisque", Hex(0xFFE4C4)},
    {"Black", Hex(0x000000)},
    {"BlanchedAlmond", Hex(0xFFEBCD)},
    {"Blue", Hex(0x0000FF)},
    {"BlueViolet", Hex(0x8A2BE2)},
    {"Brown", Hex(0xA52A2A)},
    {"Burlywood", Hex(0xDEB887)},
    {"CadetBlue", Hex(0x5F9EA0)},
    {"Chartreuse", Hex(0x7FFF00)},
    {"Chocolate", Hex(0xD2691E)},
    {"Coral", Hex(0xFF7F50)},
    {"CornflowerBlue", Hex(0x6495ED)},
    {"Cornsilk", Hex(0xFFF8DC)},
    {"Crimson", Hex(0xDC143C)},
    {"Cyan", Hex(0x00FFFF)},
    {"DarkBlue", Hex(0x00008B)},
    {"DarkCyan", Hex(0x008B8B)},
    {"DarkGoldenRod", Hex(0xB8860B)},
    {"DarkGray", Hex(0xA9A9A9)},
    {"DarkGreen", Hex(0x006400)},
    {"DarkKhaki", Hex(0xBDB76B)},
    {"DarkMagenta", Hex(0x8B008B)},
    {"DarkOliveGreen", Hex(0x556B2F)},
    {"DarkOrange", Hex(0xFF8C00)},
    {"DarkOrchid", Hex(0x9932CC)},
    {"DarkRed", Hex(0x8B0000)},
    {"DarkSalmon", Hex(0xE9967A)},
    {"DarkSeaGreen", Hex(0x8FBC8F)},
    {"DarkSlateBlue", Hex(0x483D8B)},
    {"DarkSlateGray", Hex(0x2F4F4F)},
    {"DarkTurquoise", Hex(0x00CED1)},
    {"DarkViolet", Hex(0x9400D3)},
    {"DeepPink", Hex(0xFF1493)},
    {"DeepSkyBlue", Hex(0x00BFFF)},
    {"DimGray", Hex(0x696969)},
    {"DodgerBlue", Hex(0x1E90FF)},
    {"FireBrick", Hex(0xB22222)},
    {"FloralWhite", Hex(0xFFFAF0)},
    {"ForestGreen", Hex(0x228B22)},
    {"Fuchsia", Hex(0xFF00FF)},
    {"Gainsboro", Hex(0xDCDCDC)},
    {"GhostWhite", Hex(0xF8F8FF)},
    {"Gold", Hex(0xFFD700)},
    {"GoldenRod", Hex(0xDAA520)},
    {"Gray", Hex(0x808080)},
    {"Green", Hex(0x008000)},
    {"GreenYellow", Hex(0xADFF2F)},
    {"HoneyDew", Hex(0xF0FFF0)},
    {"HotPink", Hex(0xFF69B4)},
    {"IndianRed", Hex(0xCD5C5C)},
    {"Indigo", Hex(0x4B0082)},
    {"Ivory", Hex(0xFFFFF0)},
    {"Khaki", Hex(0xF0E68C)},
    {"Lavender", Hex(0xE6E6FA)},
    {"LavenderBlush", Hex(0xFFF0F5)},
    {"Lawngreen", Hex(0x7CFC00)},
    {"LemonChiffon", Hex(0xFFFACD)},
    {"LightBlue", Hex(0xADD8E6)},
    {"LightCoral", Hex(0xF08080)},
    {"LightCyan", Hex(0xE0FFFF)},
    {"LightGoldenRodYellow", Hex(0xFAFAD2)},
    {"LightGreen", Hex(0x90EE90)},
    {"LightGrey", Hex(0xD3D3D3)},
    {"LightPink", Hex(0xFFB6C1)},
    {"LightSalmon", Hex(0xFFA07A)},
    {"LightSeaGreen", Hex(0x20B2AA)},
    {"LightSkyBlue", Hex(0x87CEFA)},
    {"LightSlateGray", Hex(0x778899)},
    {"LightSteelBlue", Hex(0xB0C4DE)},
    {"LightYellow", Hex(0xFFFFE0)},
    {"Lime", Hex(0x00FF00)},
    {"LimeGreen", Hex(0x32CD32)},
    {"Linen", Hex(0xFAF0E6)},
    {"Magenta", Hex(0xFF00FF)},
    {"Maroon", Hex(0x800000)},
    {"MediumAquamarine", Hex(0x66CDAA)},
    {"MediumBlue", Hex(0x0000CD)},
    {"MediumOrchid", Hex(0xBA55D3)},
    {"MediumPurple", Hex(0x9370DB)},
    {"MediumSeaGreen", Hex(0x3CB371)},
    {"MediumSlateBlue", Hex(0x7B68EE)},
    {"MediumSpringGreen", Hex(0x00FA9A)},
    {"MediumTurquoise", Hex(0x48D1CC)},
    {"MediumVioletRed", Hex(0xC71585)},
    {"MidnightBlue", Hex(0x191970)},
    {"MintCream", Hex(0xF5FFFA)},
    {"MistyRose", Hex(0xFFE4E1)},
    {"Moccasin", Hex(0xFFE4B5)},
    {"NavajoWhite", Hex(0xFFDEAD)},
    {"Navy", Hex(0x000080)},
    {"OldLace", Hex(0xFDF5E6)},
    {"Olive", Hex(0x808000)},
    {"OliveDrab", Hex(0x6B8E23)},
    {"Orange", Hex(0xFFA500)},
    {"OrangeRed", Hex(0xFF4500)},
    {"Orchid", Hex(0xDA70D6)},
    {"PaleGoldenRod", Hex(0xEEE8AA)},
    {"PaleGreen", Hex(0x98FB98)},
    {"PaleTurquoise", Hex(0xAFEEEE)},
    {"PaleVioletRed", Hex(0xDB7093)},
    {"PapayaWhip", Hex(0xFFEFD5)},
    {"PeachPuff", Hex(0xFFDAB9)},
    {"Peru", Hex(0xCD853F)},
    {"Pink", Hex(0xFFC0CB)},
    {"Plum", Hex(0xDDA0DD)},
    {"PowderBlue", Hex(0xB0E0E6)},
    {"Purple", Hex(0x800080)},
    {"Red", Hex(0xFF0000)},
    {"RosyBrown", Hex(0xBC8F8F)},
    {"RoyalBlue", Hex(0x4169E1)},
    {"SaddleBrown", Hex(0x8B4513)},
    {"Salmon", Hex(0xFA8072)},
    {"SandyBrown", Hex(0xF4A460)},
    {"SeaGreen", Hex(0x2E8B57)},
    {"SeaShell", Hex(0xFFF5EE)},
    {"Sienna", Hex(0xA0522D)},
    {"Silver", Hex(0xC0C0C0)},
    {"SkyBlue", Hex(0x87CEEB)},
    {"SlateBlue", Hex(0x6A5ACD)},
    {"SlateGray", Hex(0x708090)},
    {"Snow", Hex(0xFFFAFA)},
    {"SpringGreen", Hex(0x00FF7F)},
    {"SteelBlue", Hex(0x4682B4)},
    {"Tan", Hex(0xD2B48C)},
    {"Teal", Hex(0x008080)},
    {"Thistle", Hex(0xD8BFD8)},
    {"Tomato", Hex(0xFF6347)},
    {"Turquoise", Hex(0x40E0D0)},
    {"Violet", Hex(0xEE82EE)},
    {"Wheat", Hex(0xF5DEB3)},
    {"White", Hex(0xFFFFFF)},
    {"WhiteSmoke", Hex(0xF5F5F5)},
    {"Yellow", Hex(0xFFFF00)},
    {"YellowGreen", Hex(0x9ACD32)},
    {"ActiveBorder", System(10)},
    {"ActiveCaption", System(2)},
    {"ActiveCaptionText", System(9)},
    {"AppWorkspace", System(12)},
    {"Background", System(1)},
    {"BtnFace", System(15)},
    {"BtnHighlight", System(20)},
    {"BtnHilight", System(20)},
    {"BtnShadow", System(16)},
    {"BtnText", System(18)},
    {"CaptionText", System(9)},
    {"Control", System(15)},
    {"ControlDark", System(16)},
    {"ControlDarkDark", System(21)},
    {"ControlLight", System(20)},
    {"ControlLightLight", System(20)},
    {"ControlText", System(18)},
    {"Desktop", System(1)},
    {"GradientActiveCaption", System(27)},
    {"GradientInactiveCaption", System(28)},
    {"GrayText", System(17)},
    {"Highlight", System(13)},
    {"HighlightText", System(14)},
    {"HotLight", System(26)},
    {"HotTrack", System(26)},
    {"InactiveBorder", System(11)},
    {"InactiveCaption", System(3)},
    {"InactiveCaptionText", System(19)},
    {"Info", System(24)},
    {"InfoBk", System(24)},
    {"InfoText", System(23)},
    {"Menu", System(4)},
    {"MenuBar", System(30)},
    {"MenuHilight", System(29)},
    {"MenuText", System(7)},
    {"ScrollBar", System(0)},
    {"Window", System(5)},
    {"WindowFrame", System(6)},
    {"WindowText", System(8)},
};
static_assert(std::size(kNamedColors) == 179);

// Leading decimal number as the C library reads one: blanks, a sign, digits.
qint64 LeadingNumber(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    qint64 value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = qMin<qint64>(value * 10 + (text[at].unicode() - u'0'), 0xFFFFFFFFLL);
    return negative ? -value : value;
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Two hexadecimal digits; reading stops at the first that is not one.
quint8 HexPair(QStringView pair) {
    int value = 0;
    for (QChar c : pair) {
        const int digit = HexDigit(c);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return quint8(value);
}

SkinColorRef FromNumbers(QStringView text) {
    const qsizetype firstComma = text.indexOf(u',');
    const QStringView afterFirst = text.mid(firstComma + 1);
    const qsizetype secondComma = afterFirst.indexOf(u',');
    const quint8 red = quint8(LeadingNumber(text.left(firstComma)));
    const quint8 green = quint8(LeadingNumber(afterFirst));
    const quint8 blue =
        secondComma < 0 ? 0 : quint8(LeadingNumber(afterFirst.mid(secondComma + 1)));
    return SkinRgb(red, green, blue);
}

SkinColorRef FromName(QStringView text) {
    for (const NamedColor& row : kNamedColors) {
        if (text.compare(QLatin1StringView(row.name), Qt::CaseInsensitive) == 0)
            return row.value;
    }
    return 0;
}

QColor PaletteColor(int index) {
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
        case 0:   // scroll bar
        case 10:  // active border
        case 11:  // inactive border
        case 15:  // button face
            return palette.color(QPalette::Active, QPalette::Button);
        case 1:   // desktop
        case 12:  // application workspace
        case 16:  // button shadow
            return palette.color(QPalette::Active, QPalette::Dark);
        case 2:   // active caption
        case 13:  // highlight
        case 27:  // active caption gradient
        case 29:  // menu highlight
            return palette.color(QPalette::Active, QPalette::Highlight);
        case 3:   // inactive caption
        case 28:  // inactive caption gradient
            return palette.color(QPalette::Inactive, QPalette::Highlight);
        case 5:  // window
            return palette.color(QPalette::Active, QPalette::Base);
        case 6:   // window frame
        case 21:  // dark shadow
            return palette.color(QPalette::Active, QPalette::Shadow);
        case 7:  // menu text
            return palette.color(QPalette::Active, QPalette::WindowText);
        case 8:  // window text
            return palette.color(QPalette::Active, QPalette::Text);
        case 9:   // caption text
        case 14:  // highlighted text
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case 17:  // grey text
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18:  // button text
            return palette.color(QPalette::Active, QPalette::ButtonText);
        case 19:  // inactive caption text
            return palette.color(QPalette::Inactive, QPalette::HighlightedText);
        case 20:  // button highlight
            return palette.color(QPalette::Active, QPalette::Light);
        case 22:  // light 3D edge
            return palette.color(QPalette::Active, QPalette::Midlight);
        case 23:  // tooltip text
            return palette.color(QPalette::Active, QPalette::ToolTipText);
        case 24:  // tooltip background
            return palette.color(QPalette::Active, QPalette::ToolTipBase);
        case 26:  // hot-tracked item
            return palette.color(QPalette::Active, QPalette::Link);
        default:  // menu, menu bar and the rest
            return palette.color(QPalette::Active, QPalette::Window);
    }
}

}  // namespace

CXNamedColors::CXNamedColors(QStringView text) {
    if (text.contains(u','))
        m_color = FromNumbers(text);
    else if (text.startsWith(u'#'))
        m_color = text.size() == 7 ? SkinRgb(HexPair(text.mid(1, 2)), HexPair(text.mid(3, 2)),
                                             HexPair(text.mid(5, 2)))
                                   : 0;
    else
        m_color = FromName(text);
}

SkinColorRef CXNamedColors::GetRGB() const {
    return IsSystemColor() ? SystemColor(int(m_color & ~kSystemColorFlag)) : m_color;
}

SkinColorRef CXNamedColors::SystemColor(int index) {
    const QColor color = PaletteColor(index);
    return SkinRgb(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}
