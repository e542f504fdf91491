#pragma once
// The records of the static text, link and splitter elements.

#include <QString>
#include <QtGlobal>

#include "skin/SkinElementRecords.h"

struct _tagSkinStaticData : _tagSkinControlBaseData {
    SkinLogFont lfFont;
    bool bHasFont = false;
    QString strAlign;
    bool bTransparent = true;
    SkinColorRef clrTextColor = SkinRgb(0, 0, 0);
    SkinColorRef clrBackgroundColor = SkinRgb(255, 255, 255);
};

// strToolTip is the address the link opens, kept exactly as the skin wrote it.
struct _tagSkinHyperLinkData : _tagSkinControlBaseData {
    QString strToolTip;
    SkinColorRef clrLinkColor = SkinRgb(0, 0, 255);
    SkinColorRef clrHoverColor = SkinRgb(255, 0, 0);
    SkinColorRef clrDownColor = SkinRgb(0, 0, 255);
    SkinColorRef clrBackgroundColor = SkinRgb(255, 255, 255);
    bool bTransparent = false;
    bool bUnderLine = false;
    bool bIsLink = false;
};

// The button colours start from the palette of the moment of construction.
struct _tagSkinFlatSplitterWndData : _tagSkinControlBaseData {
    _tagSkinFlatSplitterWndData();

    bool bIsUseBtnColor = false;
    SkinColorRef clrBtnShadowColor = 0;
    SkinColorRef clrBtnHighlightColor = 0;
    SkinColorRef clrBtnBackgroundColor = 0;
    bool bIsUseBarImage = false;
    qint32 nBarThickness = 5;
    QString strBarHorizontalPictureFile;
    QString strBarVerticalPictureFile;
    bool bIsDrawSplitterBorder = true;
};

struct _tagSkinSimpleSplitterWndData : _tagSkinControlBaseData {
    qint32 nBarThickness = 3;
    QString strBarHorizontalPictureFile;
    QString strBarVerticalPictureFile;
};
