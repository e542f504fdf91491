#pragma once
// How a tooltip of several lines measures its text and where it goes: sized
// to its longest line and its number of lines, placed at the mouse pointer
// and kept on the screen.

#include <functional>

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

struct ToolTipTextSize {
    int lines = 1;
    int width = 0;
};

// Carriage returns are left out; lines end at line feeds. extentOf gives the
// width of one line in the tooltip's font.
QString toolTipTextWithoutCarriageReturns(const QString& text);
ToolTipTextSize measureToolTipText(const QString& text,
                                   const std::function<int(QStringView)>& extentOf);

struct ToolTipPlacement {
    // Where the window is now, in screen coordinates.
    QRect window;
    // The window's size less its client area's.
    QSize frame;
    ToolTipTextSize text;
    int lineHeight = 0;
    QMargins margins;
    QPoint pointer;
    QRect screen;
};

// The window's new rectangle.
QRect placeToolTip(const ToolTipPlacement& placement);
