#include "skin/SkinLogFont.h"

#include <limits>

#include "platform/Cp949Codec.h"
#include "platform/FontFaces.h"

void SkinLogFont::SetFaceName(const QString& faceName) {
    lfFaceName = platform::Cp949Codec::leftBytes(faceName, kMaxFaceNameBytes);
}

QFont SkinLogFont::ToQFont() const {
    QFont font;
    font.setFamilies(platform::withKoreanFallbacks(lfFaceName));
    // Taken wide: the magnitude of the lowest height has no int of its own.
    const qint64 height = qAbs(qint64{lfHeight});
    font.setPixelSize(int(qBound(qint64{1}, height, qint64{std::numeric_limits<int>::max()})));
    // Qt weighs fonts on the same 100 to 900 scale; 0 means "any weight".
    font.setWeight(lfWeight <= 0 ? QFont::Normal : QFont::Weight(qMin(lfWeight, 1000)));
    font.setItalic(lfItalic != 0);
    font.setUnderline(lfUnderline != 0);
    font.setStrikeOut(lfStrikeOut != 0);
    return font;
}
