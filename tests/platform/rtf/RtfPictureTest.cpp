#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include "tests/platform/rtf/RtfTestSupport.h"

using namespace rtftest;

namespace {

constexpr int kWidth = 5;
constexpr int kHeight = 3;

QRgb colourAt(int x, int y) {
    return qRgb(40 * x, 60 * y, 200);
}

void putLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A 24-bit device-independent bitmap of the test colours, bottom-up unless
// asked otherwise.
QByteArray dib(bool topDown = false) {
    QByteArray out;
    putLe(out, 40, 4);
    putLe(out, kWidth, 4);
    putLe(out, quint32(topDown ? -kHeight : kHeight), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    for (int i = 0; i < 6; ++i)
        putLe(out, 0, 4);
    const int stride = (kWidth * 3 + 3) / 4 * 4;
    for (int row = 0; row < kHeight; ++row) {
        const int y = topDown ? row : kHeight - 1 - row;
        QByteArray line;
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = colourAt(x, y);
            line.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        }
        line.append(QByteArray(stride - line.size(), '\0'));
        out.append(line);
    }
    return out;
}

// An 8-bit bitmap with a two-colour palette: the bits start after it.
QByteArray palettedDib() {
    QByteArray out;
    putLe(out, 40, 4);
    putLe(out, kWidth, 4);
    putLe(out, kHeight, 4);
    putLe(out, 1, 2);
    putLe(out, 8, 2);
    putLe(out, 0, 4);         // compression
    putLe(out, 0, 4);         // image size
    putLe(out, 0, 4);         // x pixels per metre
    putLe(out, 0, 4);         // y pixels per metre
    putLe(out, 2, 4);         // colours used
    putLe(out, 0, 4);         // colours important
    putLe(out, 0x0000FF, 4);  // palette 0: blue (BGRX)
    putLe(out, 0x00FF00, 4);  // palette 1: green
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < 8; ++x)
            out.append(char(x < kWidth ? (x + row) % 2 : 0));
    }
    return out;
}

enum class MetafileRecord { StretchDib, DibStretchBlt, DibBitBlt };

QByteArray windowsMetafile(const QByteArray& bitmap, MetafileRecord kind) {
    QByteArray parameters;
    quint16 function = 0;
    putLe(parameters, 0x00CC0020, 4);  // SRCCOPY
    switch (kind) {
        case MetafileRecord::StretchDib:
            function = 0x0F43;
            putLe(parameters, 0, 2);  // colour usage
            for (int i = 0; i < 8; ++i)
                putLe(parameters, 1, 2);
            break;
        case MetafileRecord::DibStretchBlt:
            function = 0x0B41;
            for (int i = 0; i < 8; ++i)
                putLe(parameters, 1, 2);
            break;
        case MetafileRecord::DibBitBlt:
            function = 0x0940;
            for (int i = 0; i < 6; ++i)
                putLe(parameters, 1, 2);
            break;
    }
    QByteArray records;
    putLe(records, 4, 4);  // SetMapMode: a record before the picture
    putLe(records, 0x0103, 2);
    putLe(records, 8, 2);
    const QByteArray body = parameters + bitmap;
    putLe(records, quint32((6 + body.size()) / 2), 4);
    putLe(records, function, 2);
    records.append(body);
    putLe(records, 3, 4);  // end of file
    putLe(records, 0, 2);
    QByteArray header;
    putLe(header, 1, 2);
    putLe(header, 9, 2);
    putLe(header, 0x0300, 2);
    putLe(header, quint32((18 + records.size()) / 2), 4);
    putLe(header, 0, 2);
    putLe(header, quint32((6 + body.size()) / 2), 4);
    putLe(header, 0, 2);
    return header + records;
}

QByteArray enhancedMetafile(const QByteArray& bitmap) {
    QByteArray out;
    putLe(out, 1, 4);  // EMR_HEADER
    putLe(out, 88, 4);
    out.append(QByteArray(80, '\0'));
    const int infoSize = 40;
    const int bitsSize = int(bitmap.size()) - infoSize;
    putLe(out, 81, 4);  // EMR_STRETCHDIBITS
    putLe(out, quint32(80 + bitmap.size()), 4);
    out.append(QByteArray(16 + 24, '\0'));  // bounds, destination and source
    putLe(out, 80, 4);                      // offset of the info header
    putLe(out, infoSize, 4);
    putLe(out, quint32(80 + infoSize), 4);  // offset of the bits
    putLe(out, quint32(bitsSize), 4);
    out.append(QByteArray(16, '\0'));  // usage, raster operation, destination size
    out.append(bitmap);
    putLe(out, 14, 4);  // EMR_EOF
    putLe(out, 20, 4);
    out.append(QByteArray(12, '\0'));
    return out;
}

QImage testImage() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, colourAt(x, y));
    }
    return image;
}

QByteArray encoded(const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    testImage().save(&buffer, format, quality);
    return bytes;
}

// Device-dependent rows, top-down, padded to 16 bits.
QByteArray deviceRows() {
    QByteArray out;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = colourAt(x, y);
            out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        }
        out.append('\0');  // 15 bytes to 16
    }
    return out;
}

struct PictureCase {
    const char* name;
    QByteArray words;
    QByteArray data;
    bool binary;
    QSize shown;
    bool exactColours;
};

}  // namespace

TEST(RtfPicture, ReadsEveryKindOfPicture) {
    const QSize natural(kWidth, kHeight);
    const std::vector<PictureCase> cases = {
        {"Png", "\\pngblip", encoded("PNG"), false, natural, true},
        {"PngAsBinary", "\\pngblip", encoded("PNG"), true, natural, true},
        {"Jpeg", "\\jpegblip", encoded("JPEG", 100), false, natural, false},
        {"Dib", "\\dibitmap0", dib(), false, natural, true},
        {"TopDownDib", "\\dibitmap0", dib(true), false, natural, true},
        {"DeviceBitmap", "\\wbitmap0\\picw5\\pich3\\wbmbitspixel24\\wbmwidthbytes16", deviceRows(),
         false, natural, true},
        {"MetafileStretchDib", "\\wmetafile8\\picw132\\pich79",
         windowsMetafile(dib(), MetafileRecord::StretchDib), false, QSize(5, 3), true},
        {"MetafileDibStretchBlt", "\\wmetafile8",
         windowsMetafile(dib(), MetafileRecord::DibStretchBlt), false, natural, true},
        {"MetafileDibBitBlt", "\\wmetafile8", windowsMetafile(dib(), MetafileRecord::DibBitBlt),
         false, natural, true},
        {"EnhancedMetafile", "\\emfblip", enhancedMetafile(dib()), false, natural, true},
        {"GoalSize", "\\pngblip\\picwgoal1500\\pichgoal600", encoded("PNG"), false, QSize(100, 40),
         true},
        {"GoalSizeScaled", "\\pngblip\\picwgoal1500\\pichgoal600\\picscalex50\\picscaley200",
         encoded("PNG"), false, QSize(50, 80), true},
        {"PixelsScaled", "\\pngblip\\picscalex200\\picscaley300", encoded("PNG"), false,
         QSize(10, 9), true},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = c.binary
                                    ? "\\bin" + QByteArray::number(c.data.size()) + " " + c.data
                                    : " " + c.data.toHex();
        const Read r = read("{\\rtf1 a{\\pict" + c.words + data + "}b}");
        ASSERT_TRUE(r.result.ok);
        EXPECT_EQ(r.result.picturesDropped, 0);
        EXPECT_EQ(plainText(r), QStringLiteral("a\uFFFCb"));
        const std::vector<QImage> images = imagesOf(*r.document);
        ASSERT_EQ(images.size(), 1u);
        const QImage image = images[0].convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
        const QTextImageFormat format = imageFormatsOf(*r.document).at(0);
        EXPECT_DOUBLE_EQ(format.width(), c.shown.width());
        EXPECT_DOUBLE_EQ(format.height(), c.shown.height());
        for (const QPoint p : {QPoint(0, 0), QPoint(kWidth - 1, 0), QPoint(0, kHeight - 1),
                               QPoint(kWidth - 1, kHeight - 1), QPoint(2, 1)}) {
            const QRgb got = image.pixel(p);
            const QRgb want = colourAt(p.x(), p.y());
            if (c.exactColours) {
                EXPECT_EQ(got, want) << p.x() << "," << p.y();
            } else {
                EXPECT_NEAR(qRed(got), qRed(want), 48) << p.x() << "," << p.y();
                EXPECT_NEAR(qGreen(got), qGreen(want), 48) << p.x() << "," << p.y();
            }
        }
    }
}

TEST(RtfPicture, PalettedBitmapStartsItsBitsAfterThePalette) {
    const Read r = read("{\\rtf1{\\pict\\dibitmap0 " + palettedDib().toHex() + "}}");
    const std::vector<QImage> images = imagesOf(*r.document);
    ASSERT_EQ(images.size(), 1u);
    const QImage image = images[0].convertToFormat(QImage::Format_RGB32);
    // Bottom-up: the last row of the bits is the top row of the picture.
    EXPECT_EQ(image.pixel(0, kHeight - 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, kHeight - 1), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, kHeight - 2), qRgb(0, 255, 0));
}

TEST(RtfPicture, EachPictureGetsItsOwnName) {
    QTextDocument document;
    QTextCursor cursor(&document);
    const QByteArray rtf = "{\\rtf1{\\pict\\pngblip " + encoded("PNG").toHex() + "}}";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(platform::RtfReader().insert(rtf, cursor).ok);
    const std::vector<QTextImageFormat> formats = imageFormatsOf(document);
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_NE(formats[0].name(), formats[1].name());
    EXPECT_NE(formats[1].name(), formats[2].name());
    EXPECT_NE(formats[0].name(), formats[2].name());
}

// Emoticons come again and again, and a picture read before must come out
// as a fresh reading gives it: its own colours, and dropped where the
// limits of this reading do not take it.
TEST(RtfPicture, APictureThatComesAgainIsReadAsAtFirst) {
    const auto png = [](QRgb colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toHex();
    };
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const auto limited = [](int side, qint64 pixels) {
        platform::RtfLimits limits;
        limits.maxPictureSide = side;
        limits.maxPicturePixels = pixels;
        return limits;
    };
    const struct {
        const char* name;
        QByteArray words;
        QRgb colour;
        platform::RtfLimits limits;
        bool shown;
    } readings[] = {
        {"Red", "\\pngblip", red, {}, true},
        {"BlueOfTheSameSize", "\\pngblip", blue, {}, true},
        {"RedAgain", "\\pngblip", red, {}, true},
        {"RedPastThePixelBudget", "\\pngblip", red, limited(4096, 15), false},
        {"RedPastTheSideLimit", "\\pngblip", red, limited(3, 1 << 20), false},
        {"RedAsAnotherKind", "\\jpegblip", red, {}, false},
        {"RedWithinLimitsAgain", "\\pngblip", red, limited(4, 16), true},
    };
    for (const auto& reading : readings) {
        SCOPED_TRACE(reading.name);
        const Read r = read("{\\rtf1{\\pict" + reading.words + " " + png(reading.colour) + "}}",
                            reading.limits);
        ASSERT_TRUE(r.result.ok);
        const std::vector<QImage> images = imagesOf(*r.document);
        EXPECT_EQ(r.result.picturesDropped, reading.shown ? 0 : 1);
        ASSERT_EQ(images.size(), reading.shown ? 1u : 0u);
        if (reading.shown) {
            EXPECT_EQ(images[0].size(), QSize(4, 4));
            EXPECT_EQ(images[0].pixel(2, 2), reading.colour);
        }
    }
}
