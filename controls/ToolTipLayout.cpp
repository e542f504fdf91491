#include "controls/ToolTipLayout.h"

#include <algorithm>

#include <QList>

QString toolTipTextWithoutCarriageReturns(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    return plain;
}

ToolTipTextSize measureToolTipText(const QString& text,
                                   const std::function<int(QStringView)>& extentOf) {
    const QString plain = toolTipTextWithoutCarriageReturns(text);
    ToolTipTextSize size;
    size.lines = 0;
    for (QStringView line : QStringView(plain).split(QLatin1Char('\n'))) {
        ++size.lines;
        if (!line.isEmpty())
            size.width = std::max(size.width, extentOf(line));
    }
    return size;
}

// Edges are exclusive on the right and at the bottom, as screen sizes are.
QRect placeToolTip(const ToolTipPlacement& p) {
    int left = p.window.x();
    int top = p.window.y();
    const int width = p.frame.width() + p.text.width + p.margins.left() + p.margins.right();
    const int height =
        p.frame.height() + p.text.lines * p.lineHeight + p.margins.top() + p.margins.bottom();

    if (p.pointer.x() > left)
        left = p.pointer.x();
    if (p.pointer.y() > top) {
        left += 3;
        top = p.pointer.y();
    }

    const int screenRight = p.screen.x() + p.screen.width();
    const int screenBottom = p.screen.y() + p.screen.height();
    if (left + width > screenRight && top + height > screenBottom) {
        left = p.pointer.x() - width;
        top = p.pointer.y() - height;
    }
    if (left + width > screenRight)
        left = screenRight - width;
    if (top + height > screenBottom)
        top = screenBottom - height;
    // Moving it to end at the pointer can take a wide tip past the left or
    // top edge; there it starts at the edge.
    left = std::max(left, p.screen.x());
    top = std::max(top, p.screen.y());
    return QRect(left, top, width, height);
}
