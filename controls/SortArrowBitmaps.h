#pragma once
// The two arrow pictures of the sortable list's header, as its bitmap
// resources hold them: 14 x 14 pixels, the triangle in 3-D shadow grey on
// magenta, which stands for "transparent".
// Any thread (pure drawing into images).

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRgb>

inline constexpr int kSortArrowDownBitmapId = 437;
inline constexpr int kSortArrowUpBitmapId = 438;
inline constexpr int kSortArrowSize = 14;
inline constexpr QRgb kSortArrowTransparent = 0xFFFF00FFu;
inline constexpr QRgb kSortArrowShadowGrey = 0xFF808080u;

// The bitmap of that id; a null image for any other id.
QImage LoadSortArrowBitmap(int bitmapId);

// The bitmap ready for the header: the standard 3-D grey in the palette's
// own shadow colour, magenta made transparent. Null when the bitmap is.
QPixmap SortArrowPicture(int bitmapId, const QPalette& palette);
