#include "controls/MessageBarLayout.h"

#include <algorithm>

int messageBarHeight(int textHeight, int glyphHeight) {
    return std::max(textHeight + 12, glyphHeight + 2) + 4;
}

// The glyph's box is 4 wider and 2 taller than the glyph and ends 1 pixel
// before the bar's right edge; the rest ends 2 pixels before the glyph.
MessageBarGeometry layoutMessageBar(const QRect& bar, const QSize& glyphSize) {
    MessageBarGeometry geometry;
    const int glyphWidth = glyphSize.width() + 4;
    const int glyphHeight = glyphSize.height() + 2;
    const int barEnd = bar.x() + bar.width();
    geometry.glyph = QRect(barEnd - 1 - glyphWidth, bar.y(), glyphWidth, glyphHeight);
    const int restEnd = geometry.glyph.x() - 2;
    geometry.rest = QRect(bar.x(), bar.y(), std::max(0, restEnd - bar.x()), bar.height());
    geometry.text = geometry.rest.adjusted(4, 4, -1, -1);
    return geometry;
}
