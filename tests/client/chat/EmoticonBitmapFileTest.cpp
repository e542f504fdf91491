#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/chat/EmoticonBitmapFile.h"

namespace {

void putU16(QByteArray& out, qint64 at, quint32 value) {
    out[at] = static_cast<char>(value & 0xff);
    out[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

void putU32(QByteArray& out, qint64 at, quint32 value) {
    putU16(out, at, value & 0xffff);
    putU16(out, at + 2, value >> 16);
}

// A bitmap file as a writer of each form lays it out, with every field open
// to be made wrong.
struct BitmapForm {
    quint32 headerBytes = 40;
    qint64 width = 5;
    qint64 height = 3;  // negative: top-down
    quint16 planes = 1;
    quint16 bitCount = 24;
    quint32 compression = 0;
    quint32 coloursUsed = 0;
    // Entries written to the colour table (indexed pictures).
    int tableEntries = 0;
    // Written after a 40-byte header for bit fields, or inside a longer one.
    std::optional<std::array<quint32, 4>> masks;
    // Bytes between the tables and the pixels.
    int gap = 0;
    std::optional<quint32> bitsOffset;
    // Bytes cut off the end, or added to it.
    int cut = 0;
    // Rows actually written (the file may claim more).
    std::optional<qint64> writtenRows;
    std::function<quint32(int x, int y)> raw;
};

// Table colour i of the fixtures.
QRgb tableColour(int i) {
    return qRgb((i * 37) & 0xff, (i * 91 + 13) & 0xff, (255 - i * 17) & 0xff);
}

QByteArray build(const BitmapForm& form) {
    const bool core = form.headerBytes == 12;
    const int entryBytes = core ? 3 : 4;
    const bool masksAfterHeader = form.masks && form.headerBytes == 40;
    const qint64 tableStart = 14 + form.headerBytes + (masksAfterHeader ? 12 : 0);
    const qint64 tableEnd = tableStart + qint64{form.tableEntries} * entryBytes;
    const qint64 offset = form.bitsOffset ? *form.bitsOffset : tableEnd + form.gap;
    const qint64 rows = form.height < 0 ? -form.height : form.height;
    const qint64 stride = (form.width * form.bitCount + 31) / 32 * 4;
    const qint64 written = form.writtenRows.value_or(rows);
    const qint64 size = std::max(tableEnd + form.gap, offset) + stride * written;

    QByteArray out(size, '\0');
    out[0] = 'B';
    out[1] = 'M';
    putU32(out, 2, static_cast<quint32>(size));
    putU32(out, 10, static_cast<quint32>(offset));
    putU32(out, 14, form.headerBytes);
    if (core) {
        putU16(out, 18, static_cast<quint32>(form.width));
        putU16(out, 20, static_cast<quint32>(form.height));
        putU16(out, 22, form.planes);
        putU16(out, 24, form.bitCount);
    } else {
        putU32(out, 18, static_cast<quint32>(form.width));
        putU32(out, 22, static_cast<quint32>(form.height));
        putU16(out, 26, form.planes);
        putU16(out, 28, form.bitCount);
        putU32(out, 30, form.compression);
        putU32(out, 46, form.coloursUsed);
        if (form.masks) {
            for (int i = 0; i < 4; ++i) {
                if (i == 3 && form.headerBytes < 56)
                    break;
                putU32(out, 54 + 4 * i, (*form.masks)[i]);
            }
        }
    }
    for (int i = 0; i < form.tableEntries; ++i) {
        const QRgb c = tableColour(i);
        const qint64 at = tableStart + qint64{i} * entryBytes;
        out[at] = static_cast<char>(qBlue(c));
        out[at + 1] = static_cast<char>(qGreen(c));
        out[at + 2] = static_cast<char>(qRed(c));
    }
    for (qint64 r = 0; r < written && form.raw; ++r) {
        const int y = static_cast<int>(form.height < 0 ? r : rows - 1 - r);
        const qint64 rowAt = offset + r * stride;
        for (int x = 0; x < form.width; ++x) {
            const quint32 value = form.raw(x, y);
            const qint64 bit = qint64{x} * form.bitCount;
            if (form.bitCount < 8) {
                const int shift = 8 - form.bitCount - static_cast<int>(bit % 8);
                out[rowAt + bit / 8] = static_cast<char>(
                    static_cast<unsigned char>(out[rowAt + bit / 8]) | (value << shift));
            } else {
                for (int b = 0; b < form.bitCount / 8; ++b)
                    out[rowAt + bit / 8 + b] = static_cast<char>((value >> (8 * b)) & 0xff);
            }
        }
    }
    if (form.cut > 0)
        out.chop(form.cut);
    else if (form.cut < 0)
        out.append(QByteArray(-form.cut, '\0'));
    return out;
}

// Channel values that survive every bit depth the fixtures use.
int red(int x, int y) {
    return (x * 50 + y * 20) & 0xff;
}
int green(int x, int y) {
    return (200 - x * 30 + y * 10) & 0xff;
}
int blue(int x, int y) {
    return (x * 11 + y * 70) & 0xff;
}
quint32 bgr(int x, int y) {
    return (red(x, y) << 16) | (green(x, y) << 8) | blue(x, y);
}
QRgb exact(int x, int y) {
    return qRgb(red(x, y), green(x, y), blue(x, y));
}

int indexOf(int x, int y, int bitCount) {
    return (x + 3 * y) % (1 << std::min(bitCount, 4));
}

struct GoodCase {
    const char* name;
    BitmapForm form;
    std::function<QRgb(int x, int y)> expected;
    bool alpha = false;
};

BitmapForm indexed(int bitCount, int width, int tableEntries) {
    BitmapForm form;
    form.bitCount = static_cast<quint16>(bitCount);
    form.width = width;
    form.tableEntries = tableEntries;
    form.raw = [bitCount](int x, int y) { return static_cast<quint32>(indexOf(x, y, bitCount)); };
    return form;
}

std::function<QRgb(int, int)> indexedColours(int bitCount) {
    return [bitCount](int x, int y) { return tableColour(indexOf(x, y, bitCount)); };
}

std::vector<GoodCase> goodCases() {
    std::vector<GoodCase> cases;
    {
        BitmapForm form;
        form.raw = bgr;
        cases.push_back({"24-bit bottom-up, rows padded", form, exact});
        form.height = -3;
        cases.push_back({"24-bit top-down", form, exact});
        form.height = 3;
        form.gap = 100;
        cases.push_back({"pixels where the file header's offset says", form, exact});
        form.gap = 0;
        form.headerBytes = 108;
        cases.push_back({"108-byte header", form, exact});
        form.headerBytes = 124;
        cases.push_back({"124-byte header", form, exact});
        form.headerBytes = 40;
        form.cut = -7;
        cases.push_back({"bytes after the pixels are ignored", form, exact});
    }
    {
        BitmapForm form;
        form.bitCount = 32;
        form.raw = [](int x, int y) { return bgr(x, y) | 0x5a000000u; };
        cases.push_back({"32-bit, the fourth byte unused", form, exact});
    }
    cases.push_back({"8-bit, full table", indexed(8, 5, 256), indexedColours(8)});
    {
        BitmapForm form = indexed(8, 5, 16);
        form.coloursUsed = 16;
        cases.push_back({"8-bit, 16 colours used", form, indexedColours(8)});
    }
    {
        BitmapForm form = indexed(8, 5, 4);
        form.coloursUsed = 4;
        cases.push_back({"8-bit, index past the table is black", form, [](int x, int y) {
                             const int i = indexOf(x, y, 8);
                             return i < 4 ? tableColour(i) : qRgb(0, 0, 0);
                         }});
    }
    cases.push_back({"4-bit, odd width", indexed(4, 7, 16), indexedColours(4)});
    {
        BitmapForm form = indexed(4, 7, 16);
        form.height = -3;
        cases.push_back({"4-bit top-down", form, indexedColours(4)});
    }
    cases.push_back({"1-bit, across bytes", indexed(1, 11, 2), indexedColours(1)});
    {
        BitmapForm form = indexed(8, 5, 256);
        form.headerBytes = 12;
        cases.push_back({"12-byte core header, 3-byte table", form, indexedColours(8)});
    }
    {
        BitmapForm form;
        form.bitCount = 16;
        form.raw = [](int x, int y) {
            return static_cast<quint32>(((red(x, y) >> 3) << 10) | ((green(x, y) >> 3) << 5) |
                                        (blue(x, y) >> 3));
        };
        const auto five = [](int v) { return (v >> 3) * 255 / 31; };
        cases.push_back({"16-bit 5-5-5", form, [five](int x, int y) {
                             return qRgb(five(red(x, y)), five(green(x, y)), five(blue(x, y)));
                         }});
    }
    {
        BitmapForm form;
        form.bitCount = 16;
        form.compression = 3;
        form.masks = std::array<quint32, 4>{0xF800, 0x07E0, 0x001F, 0};
        form.raw = [](int x, int y) {
            return static_cast<quint32>(((red(x, y) >> 3) << 11) | ((green(x, y) >> 2) << 5) |
                                        (blue(x, y) >> 3));
        };
        const auto expected = [](int x, int y) {
            return qRgb((red(x, y) >> 3) * 255 / 31, (green(x, y) >> 2) * 255 / 63,
                        (blue(x, y) >> 3) * 255 / 31);
        };
        cases.push_back({"16-bit 5-6-5 bit fields after a 40-byte header", form, expected});
        form.headerBytes = 56;
        cases.push_back({"16-bit bit fields inside a 56-byte header", form, expected});
    }
    {
        BitmapForm form;
        form.headerBytes = 124;
        form.bitCount = 32;
        form.compression = 3;
        form.height = -3;
        form.masks = std::array<quint32, 4>{0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
        form.raw = [](int x, int y) {
            return (static_cast<quint32>(blue(x, y)) << 24) | (green(x, y) << 16) |
                   (red(x, y) << 8) | static_cast<quint32>(x * 60);
        };
        cases.push_back(
            {"32-bit bit fields with alpha, top-down", form,
             [](int x, int y) { return qRgba(red(x, y), green(x, y), blue(x, y), x * 60); }, true});
    }
    {
        BitmapForm form;
        form.width = EmoticonBitmapFile::kMaxDimension;
        form.height = 1;
        form.raw = bgr;
        cases.push_back({"as wide as allowed", form, exact});
    }
    return cases;
}

TEST(EmoticonBitmapFileTest, DecodesEverySupportedForm) {
    for (const GoodCase& c : goodCases()) {
        SCOPED_TRACE(c.name);
        QImage image;
        ASSERT_TRUE(EmoticonBitmapFile::Decode(build(c.form), image));
        const int rows = static_cast<int>(c.form.height < 0 ? -c.form.height : c.form.height);
        ASSERT_EQ(image.size(), QSize(static_cast<int>(c.form.width), rows));
        EXPECT_EQ(image.hasAlphaChannel(), c.alpha);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb wanted = c.alpha ? c.expected(x, y) : (c.expected(x, y) | 0xff000000u);
                ASSERT_EQ(image.pixel(x, y), wanted) << "at " << x << "," << y;
            }
        }
    }
}

struct BadCase {
    const char* name;
    std::function<QByteArray()> bytes;
};

BitmapForm plain() {
    BitmapForm form;
    form.raw = bgr;
    return form;
}

QByteArray withForm(const std::function<void(BitmapForm&)>& change) {
    BitmapForm form = plain();
    change(form);
    return build(form);
}

QByteArray patchedU32(qint64 at, quint32 value) {
    QByteArray bytes = build(plain());
    putU32(bytes, at, value);
    return bytes;
}

std::vector<BadCase> badCases() {
    return {
        {"empty", [] { return QByteArray(); }},
        {"only the file header", [] { return build(plain()).left(14); }},
        {"not BM", [] { return build(plain()).replace(0, 2, "MB"); }},
        {"header size 20", [] { return patchedU32(14, 20); }},
        {"header size 39", [] { return patchedU32(14, 39); }},
        {"header longer than the file", [] { return patchedU32(14, 4000); }},
        {"header size 0xFFFFFFFF", [] { return patchedU32(14, 0xFFFFFFFFu); }},
        {"cut inside the header", [] { return build(plain()).left(40); }},
        {"width 0", [] { return withForm([](BitmapForm& s) { s.width = 0; }); }},
        {"height 0", [] { return withForm([](BitmapForm& s) { s.height = 0; }); }},
        {"negative width", [] { return patchedU32(18, static_cast<quint32>(-5)); }},
        {"too wide",
         [] {
             return withForm(
                 [](BitmapForm& s) { s.width = EmoticonBitmapFile::kMaxDimension + 1; });
         }},
        {"too tall top-down",
         [] {
             return withForm([](BitmapForm& s) {
                 s.width = 1;
                 s.height = -(EmoticonBitmapFile::kMaxDimension + 1);
             });
         }},
        {"height INT_MIN", [] { return patchedU32(22, static_cast<quint32>(INT_MIN)); }},
        {"huge dimensions over a small file",
         [] {
             return withForm([](BitmapForm& s) {
                 s.width = 4096;
                 s.height = 4096;
                 s.bitCount = 32;
                 s.writtenRows = 1;
             });
         }},
        {"two planes", [] { return withForm([](BitmapForm& s) { s.planes = 2; }); }},
        {"2 bits per pixel", [] { return withForm([](BitmapForm& s) { s.bitCount = 2; }); }},
        {"0 bits per pixel", [] { return withForm([](BitmapForm& s) { s.bitCount = 0; }); }},
        {"run-length compression",
         [] {
             BitmapForm s = indexed(8, 5, 256);
             s.compression = 1;
             return build(s);
         }},
        {"bit fields at 24 bits",
         [] {
             return withForm([](BitmapForm& s) {
                 s.compression = 3;
                 s.masks = std::array<quint32, 4>{0xFF0000, 0xFF00, 0xFF, 0};
             });
         }},
        {"bit-field masks cut off",
         [] {
             BitmapForm s;
             s.bitCount = 16;
             s.compression = 3;
             s.width = 1;
             s.height = 1;
             s.masks = std::array<quint32, 4>{0xF800, 0x07E0, 0x001F, 0};
             s.bitsOffset = 54;
             QByteArray bytes = build(s);
             return bytes.left(58);
         }},
        {"mask with a gap",
         [] {
             BitmapForm s;
             s.bitCount = 32;
             s.compression = 3;
             s.masks = std::array<quint32, 4>{0xF0F00000, 0xFF00, 0xFF, 0};
             return build(s);
         }},
        {"mask wider than the pixel",
         [] {
             BitmapForm s;
             s.bitCount = 16;
             s.compression = 3;
             s.masks = std::array<quint32, 4>{0x1F0000, 0x07E0, 0x001F, 0};
             return build(s);
         }},
        {"more colours used than the bits can index",
         [] {
             BitmapForm s = indexed(4, 5, 16);
             s.coloursUsed = 17;
             return build(s);
         }},
        {"colour table past the end",
         [] {
             BitmapForm s = indexed(8, 5, 256);
             return build(s).left(14 + 40 + 100);
         }},
        {"pixel offset inside the header", [] { return patchedU32(10, 20); }},
        {"pixel offset inside the colour table",
         [] {
             BitmapForm s = indexed(8, 5, 256);
             s.bitsOffset = 14 + 40 + 512;
             return build(s);
         }},
        {"pixel offset past the end", [] { return patchedU32(10, 0xFFFFFFF0u); }},
        {"last row one byte short", [] { return withForm([](BitmapForm& s) { s.cut = 1; }); }},
        {"one row missing", [] { return withForm([](BitmapForm& s) { s.writtenRows = 2; }); }},
        {"claims more rows than it holds", [] { return patchedU32(22, 300); }},
    };
}

TEST(EmoticonBitmapFileTest, RefusesMalformedFilesAndLeavesTheImageAlone) {
    const QImage untouched(2, 2, QImage::Format_RGB32);
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        QImage image = untouched;
        EXPECT_FALSE(EmoticonBitmapFile::Decode(c.bytes(), image));
        EXPECT_EQ(image.size(), untouched.size());
    }
}

TEST(EmoticonBitmapFileTest, ReadsFilesAndRefusesMissingOnes) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(build(plain()));
    file.close();

    QImage image;
    ASSERT_TRUE(EmoticonBitmapFile::Read(path, image));
    EXPECT_EQ(image.pixel(4, 2), exact(4, 2));
    EXPECT_FALSE(EmoticonBitmapFile::Read(folder.filePath(QStringLiteral("none.bmp")), image));
    EXPECT_FALSE(EmoticonBitmapFile::Read(folder.path(), image));
}

// Qt's own writer is a second, independent source of well-formed files.
TEST(EmoticonBitmapFileTest, ReadsWhatQtWrites) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qt.bmp"));
    QImage source(19, 17, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, exact(x, y));
    }
    ASSERT_TRUE(source.save(path, "BMP"));
    QImage image;
    ASSERT_TRUE(EmoticonBitmapFile::Read(path, image));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), source);
}

}  // namespace
