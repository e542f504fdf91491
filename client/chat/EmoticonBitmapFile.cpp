#include "client/chat/EmoticonBitmapFile.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include <QFile>
#include <QRgb>

namespace {

constexpr qint64 kFileHeaderBytes = 14;
constexpr quint16 kBitmapMagic = 0x4D42;  // "BM"
constexpr qint64 kCoreHeaderBytes = 12;
constexpr qint64 kInfoHeaderBytes = 40;
// The V2 form (52 bytes) carries the three colour masks in the header, the
// V3 form (56 bytes) the alpha mask too; V4 and V5 keep them there.
constexpr qint64 kHeaderWithColourMasks = 52;
constexpr qint64 kHeaderWithAlphaMask = 56;
constexpr qint64 kColourMaskBytes = 12;
constexpr quint32 kCompressionRgb = 0;
constexpr quint32 kCompressionBitFields = 3;

quint16 readU16(const QByteArray& bytes, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 readU32(const QByteArray& bytes, qint64 at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return static_cast<quint32>(p[0]) | (static_cast<quint32>(p[1]) << 8) |
           (static_cast<quint32>(p[2]) << 16) | (static_cast<quint32>(p[3]) << 24);
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;

    static std::optional<Channel> FromMask(quint32 mask, int bitCount) {
        Channel channel;
        channel.mask = mask;
        if (mask == 0)
            return channel;
        if (bitCount < 32 && (mask >> bitCount) != 0)
            return std::nullopt;
        channel.shift = std::countr_zero(mask);
        channel.bits = std::popcount(mask);
        // Only one run of bits makes sense as a channel.
        if (std::countr_one(mask >> channel.shift) != channel.bits)
            return std::nullopt;
        return channel;
    }

    int Value(quint32 pixel, int whenAbsent) const {
        if (bits == 0)
            return whenAbsent;
        const quint32 raw = (pixel & mask) >> shift;
        if (bits >= 8)
            return static_cast<int>(raw >> (bits - 8));
        return static_cast<int>(raw * 255 / ((1u << bits) - 1));
    }
};

struct Layout {
    qint64 width = 0;
    qint64 rows = 0;
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = kCompressionRgb;
    qint64 headerBytes = 0;
    // Colour table of indexed pictures: where it starts, how many entries,
    // bytes per entry (3 after the core header, 4 otherwise).
    qint64 tableStart = 0;
    qint64 tableEntries = 0;
    qint64 tableEntryBytes = 4;
    std::array<quint32, 4> masks{};  // red, green, blue, alpha
    qint64 bitsOffset = 0;
    qint64 stride = 0;
};

bool IsSupportedBitCount(int bitCount) {
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

bool ReadCoreHeader(const QByteArray& file, Layout& layout) {
    layout.width = readU16(file, kFileHeaderBytes + 4);
    layout.rows = readU16(file, kFileHeaderBytes + 6);
    if (readU16(file, kFileHeaderBytes + 8) != 1)
        return false;
    layout.bitCount = readU16(file, kFileHeaderBytes + 10);
    layout.tableEntryBytes = 3;
    layout.tableStart = kFileHeaderBytes + layout.headerBytes;
    if (layout.bitCount <= 8)
        layout.tableEntries = qint64{1} << layout.bitCount;
    return true;
}

bool ReadInfoHeader(const QByteArray& file, Layout& layout) {
    const qint64 base = kFileHeaderBytes;
    layout.width = static_cast<qint32>(readU32(file, base + 4));
    const qint64 height = static_cast<qint32>(readU32(file, base + 8));
    layout.topDown = height < 0;
    layout.rows = height < 0 ? -height : height;
    if (readU16(file, base + 12) != 1)
        return false;
    layout.bitCount = readU16(file, base + 14);
    layout.compression = readU32(file, base + 16);
    const qint64 coloursUsed = readU32(file, base + 32);

    layout.tableStart = base + layout.headerBytes;
    if (layout.compression == kCompressionBitFields) {
        if (layout.bitCount != 16 && layout.bitCount != 32)
            return false;
        qint64 masksAt = base + kInfoHeaderBytes;
        if (layout.headerBytes < kHeaderWithColourMasks) {
            // The 40-byte header is followed by the three masks.
            if (layout.tableStart + kColourMaskBytes > file.size())
                return false;
            layout.tableStart += kColourMaskBytes;
        }
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = readU32(file, masksAt + 4 * i);
        if (layout.headerBytes >= kHeaderWithAlphaMask)
            layout.masks[3] = readU32(file, masksAt + 12);
    } else if (layout.compression != kCompressionRgb) {
        return false;
    }

    if (layout.bitCount <= 8) {
        const qint64 fullTable = qint64{1} << layout.bitCount;
        if (coloursUsed > fullTable)
            return false;
        layout.tableEntries = coloursUsed != 0 ? coloursUsed : fullTable;
    }
    return true;
}

void SetDefaultMasks(Layout& layout) {
    if (layout.compression == kCompressionBitFields)
        return;
    if (layout.bitCount == 16)
        layout.masks = {0x7C00, 0x03E0, 0x001F, 0};
    else if (layout.bitCount == 32)
        layout.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

std::optional<Layout> ReadLayout(const QByteArray& file) {
    const qint64 size = file.size();
    if (size < kFileHeaderBytes + 4 || readU16(file, 0) != kBitmapMagic)
        return std::nullopt;
    Layout layout;
    layout.bitsOffset = readU32(file, 10);
    layout.headerBytes = readU32(file, kFileHeaderBytes);
    if (layout.headerBytes != kCoreHeaderBytes && layout.headerBytes < kInfoHeaderBytes)
        return std::nullopt;
    if (kFileHeaderBytes + layout.headerBytes > size)
        return std::nullopt;
    const bool read = layout.headerBytes == kCoreHeaderBytes ? ReadCoreHeader(file, layout)
                                                             : ReadInfoHeader(file, layout);
    if (!read || !IsSupportedBitCount(layout.bitCount))
        return std::nullopt;
    if (layout.width <= 0 || layout.rows <= 0 || layout.width > EmoticonBitmapFile::kMaxDimension ||
        layout.rows > EmoticonBitmapFile::kMaxDimension)
        return std::nullopt;
    SetDefaultMasks(layout);

    // Every figure is at most a few dozen bits wide here (dimensions are
    // capped, offsets are 32-bit), so 64-bit sums cannot overflow.
    const qint64 tableEnd = layout.tableStart + layout.tableEntries * layout.tableEntryBytes;
    if (tableEnd > size || layout.bitsOffset < tableEnd)
        return std::nullopt;
    layout.stride = (layout.width * layout.bitCount + 31) / 32 * 4;
    if (layout.bitsOffset + layout.stride * layout.rows > size)
        return std::nullopt;
    return layout;
}

QList<QRgb> ReadColourTable(const QByteArray& file, const Layout& layout) {
    // Indices past the stored entries show as black rather than reading
    // beyond the table.
    QList<QRgb> table(qsizetype{1} << layout.bitCount, qRgb(0, 0, 0));
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.constData());
    for (qint64 i = 0; i < layout.tableEntries; ++i) {
        const unsigned char* entry = bytes + layout.tableStart + i * layout.tableEntryBytes;
        table[i] = qRgb(entry[2], entry[1], entry[0]);
    }
    return table;
}

bool DecodeIndexed(const QByteArray& file, const Layout& layout, QImage& out) {
    const QList<QRgb> table = ReadColourTable(file, layout);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.constData());
    const int bitCount = layout.bitCount;
    const int perByte = 8 / bitCount;
    const unsigned valueMask = (1u << bitCount) - 1;
    for (qint64 y = 0; y < layout.rows; ++y) {
        const qint64 sourceRow = layout.topDown ? y : layout.rows - 1 - y;
        const unsigned char* row = bytes + layout.bitsOffset + sourceRow * layout.stride;
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(static_cast<int>(y)));
        for (qint64 x = 0; x < layout.width; ++x) {
            const unsigned char packed = row[x / perByte];
            const int shift = 8 - bitCount * static_cast<int>(x % perByte + 1);
            target[x] = table[(packed >> shift) & valueMask];
        }
    }
    return true;
}

bool DecodeTrueColour(const QByteArray& file, const Layout& layout, QImage& out) {
    std::array<Channel, 4> channels;
    for (int i = 0; i < 4; ++i) {
        const std::optional<Channel> channel = Channel::FromMask(layout.masks[i], layout.bitCount);
        if (!channel)
            return false;
        channels[i] = *channel;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.constData());
    const qint64 pixelBytes = layout.bitCount / 8;
    for (qint64 y = 0; y < layout.rows; ++y) {
        const qint64 sourceRow = layout.topDown ? y : layout.rows - 1 - y;
        const unsigned char* row = bytes + layout.bitsOffset + sourceRow * layout.stride;
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(static_cast<int>(y)));
        for (qint64 x = 0; x < layout.width; ++x) {
            const unsigned char* p = row + x * pixelBytes;
            if (layout.bitCount == 24) {
                target[x] = qRgb(p[2], p[1], p[0]);
                continue;
            }
            quint32 pixel = p[0] | (p[1] << 8);
            if (layout.bitCount == 32)
                pixel |= (static_cast<quint32>(p[2]) << 16) | (static_cast<quint32>(p[3]) << 24);
            target[x] = qRgba(channels[0].Value(pixel, 0), channels[1].Value(pixel, 0),
                              channels[2].Value(pixel, 0), channels[3].Value(pixel, 255));
        }
    }
    return true;
}

}  // namespace

bool EmoticonBitmapFile::Decode(const QByteArray& file, QImage& image) {
    const std::optional<Layout> layout = ReadLayout(file);
    if (!layout)
        return false;
    const bool hasAlpha = layout->masks[3] != 0;
    QImage decoded(static_cast<int>(layout->width), static_cast<int>(layout->rows),
                   hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (decoded.isNull())
        return false;
    const bool ok = layout->bitCount <= 8 ? DecodeIndexed(file, *layout, decoded)
                                          : DecodeTrueColour(file, *layout, decoded);
    if (!ok)
        return false;
    image = decoded;
    return true;
}

bool EmoticonBitmapFile::Read(const QString& path, QImage& image) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > kMaxFileBytes)
        return false;
    return Decode(file.readAll(), image);
}
