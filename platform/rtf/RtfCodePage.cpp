#include "platform/rtf/RtfCodePage.h"

#include "platform/Cp949Codec.h"

namespace platform::rtf {
namespace {

// Code page 1252 differs from Latin-1 only in 0x80..0x9F; the five unused
// bytes stay as their Latin-1 control characters.
constexpr char16_t kWestern80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWestern(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kWestern80To9F[b - 0x80]) : QChar(b);
    }
    return text;
}

bool isAscii(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

int codePageForCharset(int charset, int ansiCodePage) {
    switch (charset) {
        case kCharsetHangul:
            return kCodePageKorean;
        case kCharsetAnsi:
        case kCharsetDefault:
            return supportedCodePage(ansiCodePage);
        case kCharsetSymbol:
            return kCodePageLatin1;
        default:
            return kCodePageWestern;
    }
}

int supportedCodePage(int codePage) {
    if (codePage == kCodePageKorean || codePage == kCodePageWestern)
        return codePage;
    return kCodePageLatin1;
}

QString decodeCodePage(const QByteArray& bytes, int codePage) {
    if (bytes.isEmpty())
        return {};
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    switch (codePage) {
        case kCodePageKorean:
            return Cp949Codec::decode(bytes);
        case kCodePageWestern:
            return decodeWestern(bytes);
        default:
            return QString::fromLatin1(bytes);
    }
}

int incompleteTail(const QByteArray& bytes, int codePage) {
    if (codePage != kCodePageKorean)
        return 0;
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    while (i < size)
        i += Cp949Codec::isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    return i > size ? 1 : 0;
}

}  // namespace platform::rtf
