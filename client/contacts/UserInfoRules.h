#pragma once
// The rules of the user information dialog that need no window: its title,
// the detail lines the server configuration may lay out, the window region
// and the strip the dialog is dragged by.
//
// Threads: any; these are pure functions.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>

// "%s 님의 정보" with the user's name (part 1 of the directory text).
QString userInfoTitle(const QString& userName);

// The detail text. With the layout in use (USER_INFO_INDEX_USE "Y" and a
// non-empty USER_INFO_INDEX) each "#" entry "label|number" becomes a line
// "label: value" (1 the user id, 2-9 the user's parts 1-8, 10-17 the
// department's parts 1-8) or an empty line for any other number, the lines
// joined by "\r\n\r\n" (none while the text is still empty). Otherwise the
// fixed two lines of name and department name.
// userParts and departmentParts hold parts 1 to 8 (missing ones count empty).
QString userInfoDetailText(const QString& layout, const QString& layoutInUse, const QString& userId,
                           const QStringList& userParts, const QStringList& departmentParts);

// The skin's window region: offsets of the left and top edges (negative:
// counted from the right and bottom edges), insets of the right and bottom
// edges, and the ellipse that rounds the corners.
struct UserInfoRegion {
    int offsetX = 0;
    int offsetY = 0;
    int offsetX2 = 0;
    int offsetY2 = 0;
    int ellipseWidth = 0;
    int ellipseHeight = 0;
};

// The region's rectangle as edges (left, top, right, bottom) for a window
// of that size; right and bottom are exclusive edges.
QRect userInfoRegionRect(const UserInfoRegion& region, QSize windowSize);
// The rounded rectangle between those edges, corners rounded by the ellipse.
QRegion userInfoRegionShape(const UserInfoRegion& region, QSize windowSize);

// The strip near the top that drags the window.
struct UserInfoDragStrip {
    QPoint leftTop;       // uid_ct_lt_offset: left and top edges
    int height = 0;       // uid_ct_height: bottom edge
    int rightOffset = 0;  // uid_ct_r_offset: ends this far before the right edge
};

// True when a click at the client point starts a drag: leftTop.y <= y <=
// height and leftTop.x <= x <= clientWidth - rightOffset.
bool isInUserInfoDragStrip(const UserInfoDragStrip& strip, QPoint clientPoint, int clientWidth);
