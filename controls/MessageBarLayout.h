#pragma once
// The sizes and places of a message bar: its height from its text and close
// glyph, and within the bar the glyph at the right end, the outline around
// the rest and the text inside the outline.

#include <QRect>
#include <QSize>

// The larger of text height + 12 and glyph height + 2, plus 4.
int messageBarHeight(int textHeight, int glyphHeight);

struct MessageBarGeometry {
    QRect glyph;
    // The rest of the bar, left of the glyph; outlined.
    QRect rest;
    QRect text;
};

// glyphSize is what the close glyph measures on one line.
MessageBarGeometry layoutMessageBar(const QRect& bar, const QSize& glyphSize);
