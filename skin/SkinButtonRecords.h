#pragma once
// The records of the button elements: the bitmap button and its tab,
// select and hyperlink variants, the drawn push button, the check box and
// the radio button. Image fields hold full paths in the skin's image folder.

#include <QPoint>
#include <QString>
#include <QtGlobal>

#include "skin/SkinElementRecords.h"

struct _tagSkinBitmapButtonData : _tagSkinControlBaseData {
    QString strText;
    QString strToolTip;
    QString strNrFile;  // normal face
    QString strDnFile;  // pressed
    QString strOvFile;  // under the mouse
    QString strSlFile;  // focused
    QString strDsFile;  // disabled
};

struct _tagSkinTabButtonData : _tagSkinBitmapButtonData {
    qint32 nTabIndex = 0;  // the tab group; 0 for a button that is no tab
    qint32 nTabButtonOrder = 0;
    QString strPrevSelectedNrFile;
    QString strPrevSelectedOvFile;
    QString strNextSelectedNrFile;
    QString strNextSelectedOvFile;
};

// The inherited fields hold the unselected state.
struct _tagSkinSelectBitmapButtonData : _tagSkinBitmapButtonData {
    QString strSelectedText;
    QString strSelectedToolTip;
    QString strSelectedNrFile;
    QString strSelectedDnFile;
    QString strSelectedOvFile;
    QString strSelectedSlFile;
    QString strSelectedDsFile;
};

enum HYPERLINK_UNDERLINE_TYPE : qint32 {
    HYPERLINK_UNDERLINE_NONE = 0,
    HYPERLINK_UNDERLINE_ALWAYS = 1,
    HYPERLINK_UNDERLINE_HOVER = 2,
};

struct _tagSkinHyperlinkBitmapButtonData : _tagSkinBitmapButtonData {
    QPoint ptTextOutLt;  // where the text is drawn
    bool bUseHoverColor = true;
    SkinColorRef clrTextNormalColor = SkinRgb(0, 0, 255);
    SkinColorRef clrTextHoverColor = SkinRgb(255, 0, 0);
    HYPERLINK_UNDERLINE_TYPE eHyperlinkUnderlineType = HYPERLINK_UNDERLINE_HOVER;
    SkinLogFont lfFont;
};

struct _tagSkinDefaultButtonData : _tagSkinControlBaseData {
    QString strText;
    QString strToolTip;
    bool bHasFont = false;
    SkinLogFont lfFont;
    bool bUseThema = true;
    bool bUseToggle = false;
    bool bToolbarStyle = false;
    QString strIconAlign;
    QString strIcon;
};

struct _tagSkinCheckBoxButtonData : _tagSkinControlBaseData {
    QString strToolTip;
    bool bHasFont = false;
    SkinLogFont lfFont;
    SkinColorRef clrTextColor = SkinRgb(0, 0, 0);
    SkinColorRef clrBackgroundColor = SkinRgb(255, 255, 255);
};

struct _tagSkinRadioButtonData : _tagSkinControlBaseData {
    QString strToolTip;
    bool bHasFont = false;
    SkinLogFont lfFont;
    bool bTransparent = true;
    SkinColorRef clrTextColor = SkinRgb(0, 0, 0);
    SkinColorRef clrBackgroundColor = SkinRgb(255, 255, 255);
};
