#pragma once
// The sizes and places of a message bar: its height from its text and close
// glyph, within the bar the glyph at the right end, the outline around the
// rest and the text inside the outline, and the text's lines.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QFont;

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

struct MessageBarLines {
    QStringList lines;
    // The last line was shortened: the text needs more lines than allowed.
    bool truncated = false;
};

// The text in lines of at most `width` pixels in `font`: each line break
// ("\r\n", "\n" or "\r") starts a line, and a line too long wraps at its
// blanks (inside a word too long for a whole line, anywhere). A text that
// needs more than `maxLines` lines shows the rest from the last allowed
// line on in that line, shortened with an ellipsis.
MessageBarLines layoutMessageBarText(const QString& text, const QFont& font, int width,
                                     int maxLines);
