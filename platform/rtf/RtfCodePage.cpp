#include "platform/rtf/RtfCodePage.h"

#include <array>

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

// Text of plain characters and double-byte codes goes through the kept
// table; anything else (a broken code, a lone byte) through the codec.
QString decodeKorean(const QByteArray& bytes) {
    KoreanPairs& pairs = KoreanPairs::ofThisThread();
    QString text(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const first = out;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        if (in[i] < 0x80) {
            *out++ = in[i++];
            continue;
        }
        if (i + 1 >= size)
            return Cp949Codec::decode(bytes);
        const char16_t character = pairs.character(in[i], in[i + 1]);
        if (character == KoreanPairs::kNotACharacter)
            return Cp949Codec::decode(bytes);
        *out++ = character;
        i += 2;
    }
    text.truncate(out - first);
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

KoreanPairs& KoreanPairs::ofThisThread() {
    thread_local auto* pairs = new KoreanPairs;
    return *pairs;
}

char16_t KoreanPairs::ask(unsigned char lead, unsigned char trail) {
    char16_t& entry = table_[lead << 8 | trail];
    if (!Cp949Codec::isLeadByte(lead)) {
        entry = kNotACharacter;
    } else {
        const char pair[2] = {char(lead), char(trail)};
        const QString decoded = Cp949Codec::decode(QByteArray(pair, 2));
        entry = decoded.size() == 1 && decoded[0] != QChar::ReplacementCharacter
                    ? decoded[0].unicode()
                    : kNotACharacter;
    }
    return entry;
}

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
            return decodeKorean(bytes);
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
