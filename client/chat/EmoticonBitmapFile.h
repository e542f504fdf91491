#pragma once
// Reads Windows bitmap files (".bmp") as the emoticon sets ship them and as
// users add them: uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel, with
// bit-field masks for 16 and 32, bottom-up or top-down rows, any of the
// information header forms (the 12-byte core header and the 40-byte header
// with its later extensions). The file header's offset to the pixel data is
// honoured, and every size the file claims is checked against the bytes it
// holds, so a short, truncated or hostile file is refused, never read past
// its end.
// Stateless; thread-safe.

#include <QByteArray>
#include <QImage>
#include <QString>

class EmoticonBitmapFile {
public:
    // Pictures wider or taller than this are refused: an emoticon or a user
    // picture is never that large, and a hostile header must not make us
    // allocate gigabytes.
    static constexpr int kMaxDimension = 4096;
    // Larger files are not read at all (the largest picture within the
    // dimension limit, with the largest headers and colour table).
    static constexpr qint64 kMaxFileBytes =
        qint64{kMaxDimension} * kMaxDimension * 4 + 14 + 124 + 256 * 4 + 12;

    // Decodes the whole content of a bitmap file. False, with image left
    // unchanged, for anything that is not a well-formed bitmap this reader
    // supports.
    static bool Decode(const QByteArray& file, QImage& image);
    // Reads the file and decodes it.
    static bool Read(const QString& path, QImage& image);
};
