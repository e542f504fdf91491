#pragma once
// Colours as skin files and their records hold them: red in the low byte,
// then green, then blue (the value RGB(r, g, b) of the skin format).

#include <QColor>
#include <QtGlobal>

using SkinColorRef = quint32;

constexpr SkinColorRef SkinRgb(quint8 red, quint8 green, quint8 blue) {
    return SkinColorRef(red) | (SkinColorRef(green) << 8) | (SkinColorRef(blue) << 16);
}

inline QColor SkinColorToQColor(SkinColorRef color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// A background colour of this value means the control has no background of
// its own: its parent shows through under its text.
inline constexpr SkinColorRef kSkinNoBackground = 0xFFFFFFFFu;
