#pragma once
// Where a link control puts its icons and lines of text, and the size it
// takes for them; apart from the widget so the arithmetic can be checked on
// its own.

#include <QList>
#include <QPoint>
#include <QSize>

namespace skin {

struct HyperLinkLayoutInput {
    QList<int> lineWidths;  // no lines for an empty text
    int textHeight = 0;     // one line's height
    int border = 0;
    QSize slotIcon;   // the room kept for an icon
    QSize stateIcon;  // the icon of the state shown
    bool leftRoom = false;
    bool rightRoom = false;
    bool leftIconDrawn = false;
    bool lockInPosition = false;
};

struct HyperLinkLayout {
    QSize size;
    int widestLine = 0;
    int iconY = 0;
    int leftIconX = 0;
    int textX = 0;
    int rightIconX = 0;
    int firstLineY = 0;
    int linePitch = 0;
};

HyperLinkLayout layoutHyperLink(const HyperLinkLayoutInput& input);

}  // namespace skin
