#pragma once
// The one place that converts between the programs' QString text and the
// code page 949 bytes used on every wire and in every file.
// Thread-safe.

#include <QByteArray>
#include <QString>

namespace platform {

class Cp949Codec {
public:
    // Characters code page 949 cannot hold become '?'.
    static QByteArray encode(const QString& text);
    // Bytes that are not valid code page 949 become U+FFFD; never fails.
    static QString decode(const QByteArray& bytes);
    static qsizetype byteLength(const QString& text);
    // The longest prefix of at most maxBytes bytes that does not split a
    // double-byte character. A negative maxBytes counts as 0.
    static QByteArray cutAtBytes(const QByteArray& bytes, qsizetype maxBytes);
    // The text whose encoded form is cut as above.
    static QString leftBytes(const QString& text, qsizetype maxBytes);
    // True when the byte starts a double-byte character (lead byte).
    static constexpr bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
};

}  // namespace platform
