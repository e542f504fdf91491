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

#include "skin/SkinDialogShape.h"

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

// The skin's window region and the strip the dialog is dragged by
// (uid_ct_lt_offset, uid_ct_height, uid_ct_r_offset), as every skinned
// dialog without a caption has them.
using UserInfoRegion = SkinDialogRegion;
using UserInfoDragStrip = SkinDragBand;

inline QRect userInfoRegionRect(const UserInfoRegion& region, QSize windowSize) {
    return SkinDialogRegionRect(region, windowSize);
}
inline QRegion userInfoRegionShape(const UserInfoRegion& region, QSize windowSize) {
    return SkinDialogRegionShape(region, windowSize);
}
inline bool isInUserInfoDragStrip(const UserInfoDragStrip& strip, QPoint clientPoint,
                                  int clientWidth) {
    return IsInSkinDragBand(strip, clientPoint, clientWidth);
}
