#pragma once
// A colour given as text, as the HTML static's tags and callers write it:
// "#RRGGBB", three decimal numbers "r,g,b", an HTML colour name or a system
// colour name (case-insensitive). A system colour is kept as its index and
// read from the application's palette when it is used, so it follows the
// desktop's colours. Any other text is black.
//
// User-interface thread only (system colours read the application palette).

#include <QString>
#include <QStringView>

#include "skin/SkinColor.h"

class CXNamedColors {
public:
    // The bit that marks a system colour index instead of red, green and blue.
    static constexpr SkinColorRef kSystemColorFlag = 0x80000000u;

    explicit CXNamedColors(QStringView text);

    // The colour as stored: red, green, blue, or the system flag plus an index.
    SkinColorRef GetStoredColor() const { return m_color; }
    bool IsSystemColor() const { return (m_color & kSystemColorFlag) != 0; }
    // Red, green and blue, a system colour resolved now.
    SkinColorRef GetRGB() const;

    // The colour of a system colour index (COLOR_WINDOW is 5, COLOR_BTNFACE 15)
    // in the application's palette.
    static SkinColorRef SystemColor(int index);

private:
    SkinColorRef m_color = 0;
};
