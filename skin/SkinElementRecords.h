#pragma once
// The records that the element readers fill for placements, custom
// controls and the drawn picture and text objects. Plain values owned by
// their callers; a freshly constructed record holds the defaults that a
// skin leaves in place where it is silent.

#include <QString>
#include <QtGlobal>

#include "skin/SkinColor.h"
#include "skin/SkinLogFont.h"

// The placement of a skin control against its parent's client area.
struct _tagSkinControlBaseData {
    qint32 nOffsetX = 0;
    qint32 nOffsetY = 0;
    qint32 nOffsetX2 = 0;
    qint32 nOffsetY2 = 0;
    qint32 nWidth = 0;
    qint32 nHeight = 0;
    bool bVisible = false;
};

// The placement of a drawn object; nCoordinatesAdjustMode 1 selects its
// second placement rule.
struct _tagSkinObjectBaseData : _tagSkinControlBaseData {
    qint32 nCoordinatesAdjustMode = 0;
};

struct _tagSkinPictureObjData : _tagSkinObjectBaseData {
    QString strPictureFile;
};

struct _tagSkinTextObjData : _tagSkinObjectBaseData {
    QString strText;
    QString strAlign = QStringLiteral("left");
    SkinColorRef clrTextColor = SkinRgb(0, 0, 0);
    SkinColorRef clrBackgroundColor = SkinRgb(255, 255, 255);
    bool bTransparentBackground = true;
    SkinLogFont lfFont;
    // lfFont is meant only when the element named a font that the file has.
    bool bHasFont = false;
};
