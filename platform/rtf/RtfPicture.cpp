#include "platform/rtf/RtfPicture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace platform::rtf {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kHimetricPerInch = 2540;
constexpr int kPixelsPerInch = 96;

quint32 u32(const QByteArray& data, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray& data, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}

bool fits(QSize size, const PictureBounds& bounds) {
    return size.width() > 0 && size.height() > 0 && size.width() <= bounds.maxSide &&
           size.height() <= bounds.maxSide &&
           qint64(size.width()) * size.height() <= bounds.maxPixels;
}

// Decodes encoded image data of exactly one format, looking at the size its
// header declares before any pixel is decoded.
QImage decodeEncoded(const QByteArray& data, const char* format, const PictureBounds& bounds) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead() || !fits(reader.size(), bounds))
        return {};
    QImage image = reader.read();
    if (image.isNull() || !fits(image.size(), bounds))
        return {};
    return image;
}

void putLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void putU32(QByteArray& out, quint32 value) {
    putLittleEndian(out, value, 4);
}

void putU16(QByteArray& out, quint16 value) {
    putLittleEndian(out, value, 2);
}

void putI16(QByteArray& out, qint16 value) {
    putLittleEndian(out, quint16(value), 2);
}

// Where the pixel bits of a device-independent bitmap start, counted from
// the start of its info header; 0 when the header does not make sense.
qsizetype dibBitsOffset(const QByteArray& dib, const PictureBounds& bounds) {
    if (dib.size() < 12)
        return 0;
    const quint32 headerSize = u32(dib, 0);
    qint64 width = 0;
    qint64 height = 0;
    int bitCount = 0;
    quint32 compression = 0;
    quint32 colorsUsed = 0;
    int paletteEntrySize = 4;
    if (headerSize == 12) {
        width = u16(dib, 4);
        height = u16(dib, 6);
        bitCount = u16(dib, 10);
        paletteEntrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 256 && dib.size() >= 40) {
        width = qint32(u32(dib, 4));
        height = qint32(u32(dib, 8));
        bitCount = u16(dib, 14);
        compression = u32(dib, 16);
        colorsUsed = u32(dib, 32);
    } else {
        return 0;
    }
    const auto side = [](qint64 value) {
        return int(std::min<qint64>(std::llabs(value), INT_MAX));
    };
    if (width <= 0 || !fits(QSize(side(width), side(height)), bounds))
        return 0;
    qint64 paletteEntries = colorsUsed;
    if (paletteEntries == 0 && bitCount <= 8)
        paletteEntries = qint64(1) << bitCount;
    qint64 offset = headerSize + paletteEntries * paletteEntrySize;
    constexpr quint32 kBitFields = 3;
    if (headerSize == 40 && compression == kBitFields)
        offset += 12;
    if (offset > dib.size())
        return 0;
    return qsizetype(offset);
}

QImage decodeDeviceBitmap(const RtfPicture& picture, const PictureBounds& bounds) {
    const QSize size(picture.width, picture.height);
    if (!fits(size, bounds))
        return {};
    const int bpp = picture.bitsPerPixel;
    if (bpp != 1 && bpp != 24 && bpp != 32)
        return {};
    // Rows of a device bitmap are padded to a 16-bit boundary.
    const qint64 minimumLine = (qint64(size.width()) * bpp + 15) / 16 * 2;
    const qint64 line = picture.bytesPerLine > 0 ? picture.bytesPerLine : minimumLine;
    if (line < minimumLine || line * size.height() > picture.data.size())
        return {};
    QImage image(size, bpp == 1 ? QImage::Format_Mono : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto* bits = reinterpret_cast<const unsigned char*>(picture.data.constData());
    for (int y = 0; y < size.height(); ++y) {
        const unsigned char* row = bits + qsizetype(y) * line;
        if (bpp == 1) {
            std::copy(row, row + (size.width() + 7) / 8, image.scanLine(y));
            continue;
        }
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int step = bpp / 8;
        for (int x = 0; x < size.width(); ++x) {
            const unsigned char* px = row + qsizetype(x) * step;
            out[x] = qRgb(px[2], px[1], px[0]);
        }
    }
    if (bpp == 1) {
        image.setColorCount(2);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
    }
    return image;
}

// The first bitmap that a Windows metafile draws with StretchDIBits,
// DIBStretchBlt or DIBBitBlt: the form a pasted bitmap takes.
QByteArray dibInWindowsMetafile(const QByteArray& data) {
    qsizetype at = 0;
    constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
    if (data.size() >= 22 && u32(data, 0) == kPlaceableKey)
        at = 22;
    if (data.size() < at + 18)
        return {};
    at += qsizetype(u16(data, at + 2)) * 2;  // the header's size in 16-bit words
    constexpr quint16 kStretchDib = 0x0F43;
    constexpr quint16 kDibStretchBlt = 0x0B41;
    constexpr quint16 kDibBitBlt = 0x0940;
    while (at + 6 <= data.size()) {
        const qint64 recordBytes = qint64(u32(data, at)) * 2;
        const quint16 function = u16(data, at + 4);
        if (recordBytes < 6 || function == 0 || at + recordBytes > data.size())
            return {};
        const bool withBitmap = recordBytes / 2 != (function >> 8) + 3;
        qsizetype parameters = -1;
        if (function == kStretchDib)
            parameters = 22;
        else if (function == kDibStretchBlt && withBitmap)
            parameters = 20;
        else if (function == kDibBitBlt && withBitmap)
            parameters = 16;
        if (parameters >= 0 && 6 + parameters < recordBytes)
            return data.mid(at + 6 + parameters, qsizetype(recordBytes) - 6 - parameters);
        at += qsizetype(recordBytes);
    }
    return {};
}

// The bitmap of the first EMR_STRETCHDIBITS record of an enhanced metafile.
QByteArray dibInEnhancedMetafile(const QByteArray& data) {
    constexpr quint32 kStretchDiBits = 81;
    constexpr quint32 kEndOfFile = 14;
    qsizetype at = 0;
    while (at + 8 <= data.size()) {
        const quint32 type = u32(data, at);
        const qint64 size = u32(data, at + 4);
        if (size < 8 || size % 4 != 0 || at + size > data.size())
            return {};
        if (type == kEndOfFile)
            return {};
        if (type == kStretchDiBits && size >= 80) {
            const qint64 bmiOffset = u32(data, at + 48);
            const qint64 bmiSize = u32(data, at + 52);
            const qint64 bitsOffset = u32(data, at + 56);
            const qint64 bitsSize = u32(data, at + 60);
            if (bmiSize == 0 || bmiOffset + bmiSize > size || bitsOffset + bitsSize > size)
                return {};
            return data.mid(at + qsizetype(bmiOffset), qsizetype(bmiSize)) +
                   data.mid(at + qsizetype(bitsOffset), qsizetype(bitsSize));
        }
        at += qsizetype(size);
    }
    return {};
}

int shownSide(int goalTwips, int scalePercent, int metafileHimetric, int imageSide) {
    const qint64 scale = scalePercent > 0 ? scalePercent : 100;
    qint64 pixels = 0;
    if (goalTwips > 0)
        pixels = (qint64(goalTwips) * scale + kTwipsPerPixel * 50) / (kTwipsPerPixel * 100);
    else if (metafileHimetric > 0)
        pixels = (qint64(metafileHimetric) * kPixelsPerInch * scale / 100 + kHimetricPerInch / 2) /
                 kHimetricPerInch;
    else
        pixels = (qint64(imageSide) * scale + 50) / 100;
    return int(std::clamp<qint64>(pixels, 1, std::numeric_limits<int>::max()));
}

// A top-down bitmap (negative height) turned bottom-up, the one order every
// bitmap reader knows; empty when its rows are not all there or compressed.
QByteArray bottomUp(const QByteArray& dib, qsizetype bitsOffset) {
    const qint64 width = qint32(u32(dib, 4));
    const qint64 rows = -qint64(qint32(u32(dib, 8)));
    const int bitCount = u16(dib, 14);
    const quint32 compression = u32(dib, 16);
    constexpr quint32 kUncompressed = 0;
    constexpr quint32 kBitFields = 3;
    if (compression != kUncompressed && compression != kBitFields)
        return {};
    const qint64 stride = (width * bitCount + 31) / 32 * 4;
    if (stride <= 0 || bitsOffset + stride * rows > dib.size())
        return {};
    QByteArray flipped = dib.left(bitsOffset);
    flipped.reserve(bitsOffset + stride * rows);
    for (qint64 row = rows - 1; row >= 0; --row)
        flipped.append(dib.constData() + bitsOffset + row * stride, qsizetype(stride));
    const quint32 height = quint32(rows);
    for (int i = 0; i < 4; ++i)
        flipped[8 + i] = char((height >> (8 * i)) & 0xFF);
    return flipped;
}

// The pixels as the bitmap keeps them, each with its alpha laid on white.
QImage opaqueOnWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.end();
    return canvas;
}

// BITMAPINFOHEADER and 24-bit rows, bottom row first, each padded to four
// bytes.
QByteArray dibOf(const QImage& image) {
    constexpr quint16 kBitsPerPixel = 24;
    constexpr quint32 kPixelsPerMetre = 3780;  // 96 dpi
    const QImage opaque = opaqueOnWhite(image);
    const int width = opaque.width();
    const int height = opaque.height();
    const qsizetype stride = (qsizetype(width) * 3 + 3) / 4 * 4;
    QByteArray dib;
    dib.reserve(40 + stride * height);
    putU32(dib, 40);
    putU32(dib, quint32(width));
    putU32(dib, quint32(height));  // positive: bottom-up
    putU16(dib, 1);                // planes
    putU16(dib, kBitsPerPixel);
    putU32(dib, 0);  // uncompressed
    putU32(dib, quint32(stride * height));
    putU32(dib, kPixelsPerMetre);
    putU32(dib, kPixelsPerMetre);
    putU32(dib, 0);  // colours used: no palette
    putU32(dib, 0);  // colours important
    QByteArray row(stride, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            row[3 * x] = char(qBlue(pixels[x]));
            row[3 * x + 1] = char(qGreen(pixels[x]));
            row[3 * x + 2] = char(qRed(pixels[x]));
        }
        dib.append(row);
    }
    return dib;
}

// The size of a metafile's bitmap: the image's, or as near to it as
// maxPixels and the 16-bit coordinates allow, in the same proportions.
QSize metafileBitmapSize(QSize image, qint64 maxPixels) {
    constexpr int kMaxSide = 32767;
    const qint64 pixels = qint64(image.width()) * image.height();
    double scale = 1;
    if (pixels > maxPixels)
        scale = std::sqrt(double(std::max<qint64>(maxPixels, 1)) / double(pixels));
    scale = std::min(scale, double(kMaxSide) / std::max(image.width(), image.height()));
    if (scale >= 1)
        return image;
    return QSize(std::max(1, int(image.width() * scale)), std::max(1, int(image.height() * scale)));
}

// One record: its size in 16-bit words, its function, its parameters.
void putRecord(QByteArray& out, quint16 function, const QByteArray& parameters) {
    putU32(out, quint32((6 + parameters.size()) / 2));
    putU16(out, function);
    out.append(parameters);
}

}  // namespace

QByteArray windowsMetafileOf(const QImage& image, qint64 maxPixels) {
    constexpr quint16 kSetMapMode = 0x0103;
    constexpr quint16 kSetWindowOrg = 0x020B;
    constexpr quint16 kSetWindowExt = 0x020C;
    constexpr quint16 kStretchDib = 0x0F43;
    constexpr quint16 kEndOfFile = 0x0000;
    constexpr quint16 kAnisotropic = 8;
    constexpr quint32 kSourceCopy = 0x00CC0020;
    constexpr quint16 kRgbColours = 0;
    if (image.isNull())
        return {};
    const QSize bitmapSize = metafileBitmapSize(image.size(), maxPixels);
    const QImage fitted =
        bitmapSize == image.size()
            ? image
            : image.scaled(bitmapSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto width = qint16(fitted.width());
    const auto height = qint16(fitted.height());

    QByteArray records;
    QByteArray parameters;
    putU16(parameters, kAnisotropic);
    putRecord(records, kSetMapMode, parameters);
    parameters.clear();
    putI16(parameters, 0);  // y, then x
    putI16(parameters, 0);
    putRecord(records, kSetWindowOrg, parameters);
    parameters.clear();
    putI16(parameters, height);
    putI16(parameters, width);
    putRecord(records, kSetWindowExt, parameters);
    parameters.clear();
    putU32(parameters, kSourceCopy);
    putU16(parameters, kRgbColours);
    for (const qint16 value : {height, width, qint16(0), qint16(0),  // source
                               height, width, qint16(0), qint16(0)})  // destination
        putI16(parameters, value);
    parameters.append(dibOf(fitted));
    const quint32 largestRecord = quint32((6 + parameters.size()) / 2);
    putRecord(records, kStretchDib, parameters);
    putRecord(records, kEndOfFile, {});

    constexpr qsizetype kHeaderBytes = 18;
    QByteArray metafile;
    metafile.reserve(kHeaderBytes + records.size());
    putU16(metafile, 1);  // in memory
    putU16(metafile, kHeaderBytes / 2);
    putU16(metafile, 0x0300);  // version
    putU32(metafile, quint32((kHeaderBytes + records.size()) / 2));
    putU16(metafile, 0);  // objects
    putU32(metafile, largestRecord);
    putU16(metafile, 0);  // unused
    metafile.append(records);
    return metafile;
}

int himetricFromPixels(int pixels) {
    return int((qint64(pixels) * kHimetricPerInch + kPixelsPerInch / 2) / kPixelsPerInch);
}

QImage decodeDib(const QByteArray& dib, const PictureBounds& bounds) {
    const qsizetype bitsOffset = dibBitsOffset(dib, bounds);
    if (bitsOffset == 0)
        return {};
    if (u32(dib, 0) >= 40 && qint32(u32(dib, 8)) < 0) {
        const QByteArray flipped = bottomUp(dib, bitsOffset);
        return flipped.isEmpty() ? QImage() : decodeDib(flipped, bounds);
    }
    constexpr qsizetype kFileHeaderSize = 14;
    QByteArray file;
    file.reserve(kFileHeaderSize + dib.size());
    file.append("BM", 2);
    putU32(file, quint32(kFileHeaderSize + dib.size()));
    putU32(file, 0);
    putU32(file, quint32(kFileHeaderSize + bitsOffset));
    file.append(dib);
    return decodeEncoded(file, "bmp", bounds);
}

QImage decodePicture(const RtfPicture& picture, const PictureBounds& bounds) {
    if (picture.tooLarge || picture.data.isEmpty())
        return {};
    switch (picture.kind) {
        case PictureKind::Png:
            return decodeEncoded(picture.data, "png", bounds);
        case PictureKind::Jpeg:
            return decodeEncoded(picture.data, "jpeg", bounds);
        case PictureKind::DeviceIndependentBitmap:
            return decodeDib(picture.data, bounds);
        case PictureKind::DeviceBitmap:
            return decodeDeviceBitmap(picture, bounds);
        case PictureKind::WindowsMetafile:
            return decodeDib(dibInWindowsMetafile(picture.data), bounds);
        case PictureKind::EnhancedMetafile:
            return decodeDib(dibInEnhancedMetafile(picture.data), bounds);
        case PictureKind::Unknown:
            break;
    }
    return {};
}

namespace {

// Decoding reads the bounds only to refuse what passes them, so an image
// decoded within some bounds is what any wider bounds decode as well.
class RecentPictures {
public:
    QImage decode(const RtfPicture& picture, const PictureBounds& bounds) {
        for (const Kept& kept : kept_) {
            if (kept.matches(picture, bounds))
                return kept.image;
        }
        QImage image = decodePicture(picture, bounds);
        if (!image.isNull() && picture.data.size() <= kMostBytes &&
            qint64(image.width()) * image.height() <= kMostPixels) {
            kept_[next_] = Kept{picture, bounds, image};
            next_ = (next_ + 1) % kept_.size();
        }
        return image;
    }

private:
    static constexpr qsizetype kMostBytes = 16 * 1024;
    static constexpr qint64 kMostPixels = 128 * 128;

    struct Kept {
        RtfPicture picture;
        PictureBounds bounds;
        QImage image;

        bool matches(const RtfPicture& other, const PictureBounds& within) const {
            return !image.isNull() && within.maxSide >= bounds.maxSide &&
                   within.maxPixels >= bounds.maxPixels && other.kind == picture.kind &&
                   other.width == picture.width && other.height == picture.height &&
                   other.bitsPerPixel == picture.bitsPerPixel &&
                   other.bytesPerLine == picture.bytesPerLine &&
                   other.tooLarge == picture.tooLarge && other.data == picture.data;
        }
    };

    std::array<Kept, 8> kept_;
    size_t next_ = 0;
};

}  // namespace

QImage decodeRecurringPicture(const RtfPicture& picture, const PictureBounds& bounds) {
    thread_local RecentPictures recent;
    return recent.decode(picture, bounds);
}

QSize shownSize(const RtfPicture& picture, QSize imageSize) {
    const bool metafile = picture.kind == PictureKind::WindowsMetafile ||
                          picture.kind == PictureKind::EnhancedMetafile;
    return QSize(shownSide(picture.goalWidth, picture.scaleX, metafile ? picture.width : 0,
                           imageSize.width()),
                 shownSide(picture.goalHeight, picture.scaleY, metafile ? picture.height : 0,
                           imageSize.height()));
}

}  // namespace platform::rtf
