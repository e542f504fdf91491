// Pictures as the writer puts them into RTF: a PNG for the readers that know
// shape pictures and, beside it, the Windows metafile around a bitmap that
// older Windows rich edits draw; and both read back as one picture.

#include <algorithm>
#include <vector>

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/rtf/RtfPicture.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/platform/rtf/RtfTestSupport.h"

using namespace rtftest;

namespace {

constexpr int kWidth = 5;  // 15 bytes a row: each bitmap row is padded to 16
constexpr int kHeight = 3;

QRgb colourAt(int x, int y) {
    return qRgb(50 * x, 100 * y, 255 - 40 * x);
}

QImage testImage(QImage::Format format = QImage::Format_RGB32) {
    QImage image(kWidth, kHeight, format);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, colourAt(x, y));
    }
    return image;
}

// A document of one picture, shown at twice its size.
QByteArray writtenWith(const QImage& image) {
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:pic")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("mem:pic"));
    picture.setWidth(2 * kWidth);
    picture.setHeight(2 * kHeight);
    QTextCursor(&document).insertImage(picture);
    return platform::RtfWriter::write(document);
}

quint32 le(const QByteArray& data, qsizetype at, int bytes) {
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | quint8(data[at + i]);
    return value;
}

struct MetafileRecord {
    quint16 function;
    QByteArray parameters;
};

// The records after the 18-byte header, each its size in 16-bit words, its
// function and its parameters.
std::vector<MetafileRecord> recordsOf(const QByteArray& metafile) {
    std::vector<MetafileRecord> records;
    qsizetype at = 18;
    while (at + 6 <= metafile.size()) {
        const qsizetype bytes = qsizetype(le(metafile, at, 4)) * 2;
        if (bytes < 6 || at + bytes > metafile.size())
            break;
        records.push_back({quint16(le(metafile, at + 4, 2)), metafile.mid(at + 6, bytes - 6)});
        at += bytes;
    }
    return records;
}

QImage decodedMetafile(const QByteArray& metafile) {
    platform::rtf::RtfPicture picture;
    picture.kind = platform::rtf::PictureKind::WindowsMetafile;
    picture.data = metafile;
    return platform::rtf::decodePicture(picture, {4096, 1 << 24});
}

}  // namespace

TEST(RtfWrittenPicture, GivesThePngOnlyAsAShapePictureBesideAMetafile) {
    const QByteArray rtf = writtenWith(testImage());
    const QByteArray shape = groupAt(rtf, "{\\*\\shppict");
    const QByteArray nonShape = groupAt(rtf, "{\\nonshppict");
    ASSERT_FALSE(shape.isEmpty()) << rtf.toStdString();
    ASSERT_FALSE(nonShape.isEmpty()) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(shape + nonShape));  // one picture, two forms side by side
    EXPECT_EQ(rtf.count("\\pngblip"), 1);
    EXPECT_TRUE(shape.startsWith("{\\*\\shppict{\\pict\\pngblip\\picw5\\pich3"
                                 "\\picwgoal150\\pichgoal90"));
    // A metafile's extent is in hundredths of a millimetre: 5 x 3 pixels at
    // 96 dpi are 132 x 79.
    EXPECT_TRUE(nonShape.startsWith("{\\nonshppict{\\pict\\wmetafile8\\picw132\\pich79"
                                    "\\picwgoal150\\pichgoal90"));
    EXPECT_FALSE(nonShape.contains("\\pngblip"));
    EXPECT_FALSE(pictureDataOf(shape).isEmpty());
}

TEST(RtfWrittenPicture, MetafileDrawsTheBitmapAsAWindowsRichEditWritesIt) {
    const QByteArray metafile = pictureDataOf(groupAt(writtenWith(testImage()), "{\\nonshppict"));
    ASSERT_GE(metafile.size(), 18);
    // The header of a metafile in memory, no placeable header before it.
    EXPECT_EQ(le(metafile, 0, 2), 1u);        // in memory
    EXPECT_EQ(le(metafile, 2, 2), 9u);        // header words
    EXPECT_EQ(le(metafile, 4, 2), 0x0300u);   // version
    EXPECT_EQ(le(metafile, 6, 4), quint32(metafile.size() / 2));
    EXPECT_EQ(le(metafile, 10, 2), 0u);       // objects
    EXPECT_EQ(le(metafile, 16, 2), 0u);

    const std::vector<MetafileRecord> records = recordsOf(metafile);
    ASSERT_EQ(records.size(), 5u);
    quint32 largest = 0;
    for (const MetafileRecord& record : records)
        largest = std::max(largest, quint32(record.parameters.size() + 6) / 2);
    EXPECT_EQ(le(metafile, 12, 4), largest);

    EXPECT_EQ(records[0].function, 0x0103);  // SetMapMode
    EXPECT_EQ(records[0].parameters, QByteArray("\x08\x00", 2));  // anisotropic
    EXPECT_EQ(records[1].function, 0x020B);  // SetWindowOrg 0, 0
    EXPECT_EQ(records[1].parameters, QByteArray(4, '\0'));
    EXPECT_EQ(records[2].function, 0x020C);  // SetWindowExt: height, width
    EXPECT_EQ(records[2].parameters, QByteArray("\x03\x00\x05\x00", 4));
    EXPECT_EQ(records[4].function, 0x0000);  // end of file
    EXPECT_TRUE(records[4].parameters.isEmpty());

    const MetafileRecord& stretch = records[3];
    ASSERT_EQ(stretch.function, 0x0F43);  // StretchDIB
    const QByteArray& p = stretch.parameters;
    ASSERT_GE(p.size(), 22 + 40);
    EXPECT_EQ(le(p, 0, 4), 0x00CC0020u);  // SRCCOPY
    EXPECT_EQ(le(p, 4, 2), 0u);           // RGB colours
    // Source height, width, y, x, then destination height, width, y, x.
    const quint32 sides[] = {kHeight, kWidth, 0, 0, kHeight, kWidth, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(le(p, 6 + 2 * i, 2), sides[i]) << i;

    const QByteArray dib = p.mid(22);
    constexpr int kStride = 16;
    EXPECT_EQ(le(dib, 0, 4), 40u);
    EXPECT_EQ(le(dib, 4, 4), quint32(kWidth));
    EXPECT_EQ(le(dib, 8, 4), quint32(kHeight));  // positive: bottom-up rows
    EXPECT_EQ(le(dib, 12, 2), 1u);
    EXPECT_EQ(le(dib, 14, 2), 24u);
    EXPECT_EQ(le(dib, 16, 4), 0u);  // uncompressed
    EXPECT_EQ(le(dib, 20, 4), quint32(kStride * kHeight));
    EXPECT_EQ(le(dib, 32, 4), 0u);  // no palette
    ASSERT_EQ(dib.size(), 40 + kStride * kHeight);
    for (int row = 0; row < kHeight; ++row) {
        const int y = kHeight - 1 - row;
        for (int x = 0; x < kWidth; ++x) {
            const qsizetype at = 40 + row * kStride + x * 3;
            const QRgb want = colourAt(x, y);
            EXPECT_EQ(quint8(dib[at]), qBlue(want)) << x << "," << y;
            EXPECT_EQ(quint8(dib[at + 1]), qGreen(want)) << x << "," << y;
            EXPECT_EQ(quint8(dib[at + 2]), qRed(want)) << x << "," << y;
        }
        EXPECT_EQ(dib[40 + row * kStride + 15], '\0');
    }
}

TEST(RtfWrittenPicture, EachFormReadsBackAsTheOnePicture) {
    const QByteArray written = writtenWith(testImage());
    const struct {
        const char* name;
        QByteArray rtf;
    } forms[] = {
        {"AsWritten", written},
        {"MetafileAsAnOlderReaderSeesIt", asAnOlderReaderSeesIt(written)},
        {"PngAlone", withoutGroup(written, "{\\nonshppict")},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const Read r = read(form.rtf);
        ASSERT_TRUE(r.result.ok) << r.result.errorText.toStdString();
        EXPECT_EQ(r.result.picturesDropped, 0);
        const std::vector<QImage> images = imagesOf(*r.document);
        ASSERT_EQ(images.size(), 1u);
        const QTextImageFormat shown = imageFormatsOf(*r.document).at(0);
        EXPECT_DOUBLE_EQ(shown.width(), 2 * kWidth);
        EXPECT_DOUBLE_EQ(shown.height(), 2 * kHeight);
        const QImage image = images[0].convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(image.pixel(x, y), colourAt(x, y)) << x << "," << y;
        }
    }
}

TEST(RtfWrittenPicture, TransparentPixelsAreWhiteInTheMetafileOnly) {
    QImage image = testImage(QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(255, 0, 0, 128));
    const QByteArray rtf = writtenWith(image);

    const QImage metafile =
        decodedMetafile(pictureDataOf(groupAt(rtf, "{\\nonshppict"))).convertToFormat(
            QImage::Format_RGB32);
    ASSERT_EQ(metafile.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(metafile.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_NEAR(qRed(metafile.pixel(1, 0)), 255, 1);
    EXPECT_NEAR(qGreen(metafile.pixel(1, 0)), 127, 1);
    EXPECT_EQ(metafile.pixel(2, 1), colourAt(2, 1));

    const QImage png = QImage::fromData(pictureDataOf(groupAt(rtf, "{\\*\\shppict")), "PNG");
    ASSERT_EQ(png.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(png.pixel(1, 0)), 128);
}

// A large picture's metafile holds a bitmap of at most half a million
// pixels, drawn at the picture's full size: the PNG beside it keeps every
// pixel, and a chat message with a screenshot stays within what peers take.
TEST(RtfWrittenPicture, LargePictureHasAScaledBitmapInItsMetafile) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 200));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() / 2; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(200, 0, 0));
    }
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:pic")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("mem:pic"));
    QTextCursor(&document).insertImage(picture);
    const QByteArray rtf = platform::RtfWriter::write(document);

    const QByteArray nonShape = groupAt(rtf, "{\\nonshppict");
    EXPECT_TRUE(nonShape.startsWith("{\\nonshppict{\\pict\\wmetafile8\\picw50800\\pich28575"
                                    "\\picwgoal28800\\pichgoal16200"));
    const QByteArray metafile = pictureDataOf(nonShape);
    const std::vector<MetafileRecord> records = recordsOf(metafile);
    ASSERT_EQ(records.size(), 5u);
    const int width = int(le(records[2].parameters, 2, 2));
    const int height = int(le(records[2].parameters, 0, 2));
    EXPECT_LE(qint64(width) * height, 512 * 1024);
    EXPECT_GE(qint64(width) * height, 500 * 1000);
    EXPECT_NEAR(double(width) / height, 1920.0 / 1080, 0.01);

    const QImage bitmap = decodedMetafile(metafile).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bitmap.size(), QSize(width, height));
    EXPECT_EQ(bitmap.pixel(2, height / 2), qRgb(0, 0, 200));
    EXPECT_EQ(bitmap.pixel(width - 3, height / 2), qRgb(200, 0, 0));

    const QImage png = QImage::fromData(pictureDataOf(groupAt(rtf, "{\\*\\shppict")), "PNG");
    EXPECT_EQ(png.size(), image.size());
}
