#pragma once
// The picture of an RTF \pict group: its kind, the sizes the group declares
// and its data, and the decoding of that data into an image. PNG and JPEG
// are decoded as they are; a device-independent bitmap comes bare, inside a
// Windows metafile record or inside an enhanced metafile record; a
// device-dependent bitmap comes as raw rows. Every size is checked before
// anything is decoded. The other way, an image becomes the Windows metafile
// that the Windows rich edit writes for a bitmap.
// Thread-safe; the pictures kept for decodeRecurringPicture are kept per
// thread.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace platform::rtf {

enum class PictureKind {
    Unknown,
    Png,
    Jpeg,
    DeviceIndependentBitmap,
    DeviceBitmap,
    WindowsMetafile,
    EnhancedMetafile
};

struct RtfPicture {
    PictureKind kind = PictureKind::Unknown;
    int width = 0;         // \picw: pixels, or hundredths of a millimetre for metafiles
    int height = 0;        // \pich
    int goalWidth = 0;     // \picwgoal, twips
    int goalHeight = 0;    // \pichgoal, twips
    int scaleX = 100;      // \picscalex, percent
    int scaleY = 100;      // \picscaley, percent
    int bitsPerPixel = 1;  // \wbmbitspixelN, device bitmaps only
    int bytesPerLine = 0;  // \wbmwidthbytesN, device bitmaps only
    QByteArray data;
    bool tooLarge = false;  // the data passed the byte limit and was not kept
};

// How large a decoded picture may be.
struct PictureBounds {
    int maxSide = 0;
    qint64 maxPixels = 0;
};

// Decodes the picture; a null image when the data is not a picture of its
// kind or its size, as declared or decoded, passes the bounds.
QImage decodePicture(const RtfPicture& picture, const PictureBounds& bounds);

// As decodePicture, for pictures that come again and again, such as the
// emoticons of a conversation: the last few small pictures decoded on this
// thread are kept, and the same data with the same or wider bounds gives
// the kept image without decoding it again.
QImage decodeRecurringPicture(const RtfPicture& picture, const PictureBounds& bounds);

// The size the picture is shown at, in pixels (96 dpi: 15 twips a pixel).
QSize shownSize(const RtfPicture& picture, QSize imageSize);

// A device-independent bitmap (BITMAPINFO and bits, no file header).
QImage decodeDib(const QByteArray& dib, const PictureBounds& bounds);

// The image as a Windows metafile in memory (no placeable header) that sets
// an anisotropic window of the bitmap's size and draws the bitmap into it
// with one StretchDIB record: 24 bits a pixel, bottom-up, transparent pixels
// on white. The bitmap is the image, scaled down where it has more than
// maxPixels pixels or a side past 32767, more than the records' 16-bit
// coordinates hold; the reader stretches it over the picture's extent.
QByteArray windowsMetafileOf(const QImage& image, qint64 maxPixels);

// The extent of a metafile of that many pixels (96 dpi), in hundredths of a
// millimetre, as \picw and \pich give it.
int himetricFromPixels(int pixels);

}  // namespace platform::rtf
