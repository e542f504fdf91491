#pragma once
// The values of the popup skin "PopUpWnd.xml" that every toast popup shares:
// its size, the close and status text areas (and the login popup's), the
// rounded region and the areas of the progress popups.

#include <QRect>
#include <QSize>
#include <QString>

#include "skin/CSkinManager.h"
#include "skin/SkinRect.h"

namespace popups {

inline constexpr char kPopupSkinFile[] = "PopUpWnd.xml";

struct PopupRegion {
    int offsetX = 0;
    int offsetY = 0;
    int offsetX2 = 0;
    int offsetY2 = 0;
    int ellipseWidth = 0;
    int ellipseHeight = 0;
};

struct PopupSkinValues {
    int width = 0;
    int height = 0;
    SkinRect closeArea;
    SkinRect statusTextArea;
    SkinRect loginStatusTextArea;
    SkinRect loginPictureArea;
    PopupRegion region;
    SkinRect progressText;
    SkinRect progressBar;

    QSize size() const { return {width, height}; }
};

// A skin rectangle (right and bottom just outside) as Qt's rectangle.
inline QRect AreaRect(const SkinRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Reads the values in their order; the first one missing stops the reading
// with false and the format error, leaving the values read before it.
bool ReadPopupSkin(const SkinDocumentPtr& document, PopupSkinValues& values, QString& errorText);

// Opens "PopUpWnd.xml" of the skin (or the shared one in "Skins") and reads
// it; false with the error text when it cannot be read.
bool LoadPopupSkin(const QString& skinName, PopupSkinValues& values, QString& errorText);

}  // namespace popups
