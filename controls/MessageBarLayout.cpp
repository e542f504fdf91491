#include "controls/MessageBarLayout.h"

#include <algorithm>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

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

namespace {

struct VisualLine {
    QString text;
    bool startsParagraph;
};

std::vector<VisualLine> wrapParagraph(const QString& paragraph, const QFont& font, int width) {
    std::vector<VisualLine> lines;
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        lines.push_back({paragraph.mid(line.textStart(), line.textLength()), lines.empty()});
    }
    layout.endLayout();
    return lines;
}

}  // namespace

MessageBarLines layoutMessageBarText(const QString& text, const QFont& font, int width,
                                     int maxLines) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    std::vector<VisualLine> lines;
    for (const QString& paragraph : normalized.split(u'\n', Qt::SkipEmptyParts)) {
        const std::vector<VisualLine> wrapped = wrapParagraph(paragraph, font, width);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    MessageBarLines result;
    const std::size_t allowed = std::size_t(std::max(1, maxLines));
    for (std::size_t i = 0; i < lines.size() && i < allowed; ++i)
        result.lines.append(lines[i].text);
    if (lines.size() <= allowed)
        return result;
    // The rest, a paragraph's lines run on and paragraphs set apart by a
    // blank, in the last allowed line.
    QString rest;
    for (std::size_t i = allowed - 1; i < lines.size(); ++i) {
        if (i > allowed - 1 && lines[i].startsParagraph)
            rest += u' ';
        rest += lines[i].text;
    }
    result.lines.last() = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    result.truncated = true;
    return result;
}
