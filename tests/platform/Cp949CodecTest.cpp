#include <cerrno>
#include <iconv.h>
#include <random>

#include <gtest/gtest.h>

#include "platform/Cp949Codec.h"

using platform::Cp949Codec;

TEST(Cp949Codec, EncodesKoreanAsTwoBytesEach) {
    // "메신저" in code page 949.
    const QByteArray expected("\xB8\xDE\xBD\xC5\xC0\xFA");
    EXPECT_EQ(Cp949Codec::encode(QStringLiteral("메신저")), expected);
    EXPECT_EQ(Cp949Codec::decode(expected), QStringLiteral("메신저"));
    EXPECT_EQ(Cp949Codec::byteLength(QStringLiteral("a메신저")), 7);
}

TEST(Cp949Codec, RoundTripsMixedText) {
    const QString text = QStringLiteral("중복 실행 [ERROR] 123 똠방각하 뷁");
    EXPECT_EQ(Cp949Codec::decode(Cp949Codec::encode(text)), text);
}

TEST(Cp949Codec, UnencodableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(Cp949Codec::encode(QStringLiteral("a\u00E9b\U0001F600c")), QByteArray("a?b?c"));
}

TEST(Cp949Codec, InvalidBytesDecodeToReplacementWithoutLosingTheRest) {
    // 0xFF is never valid; a lead byte at the very end has no trail byte.
    QString text =
        Cp949Codec::decode(QByteArray("ab\xFF"
                                      "cd\xB8\xDE"
                                      "e\xB8"));
    EXPECT_EQ(text, QStringLiteral("ab\uFFFDcd메e\uFFFD"));
}

TEST(Cp949Codec, CutNeverSplitsADoubleByteCharacter) {
    const QByteArray bytes = Cp949Codec::encode(QStringLiteral("a메신저"));  // 1 + 2 + 2 + 2
    struct Case {
        qsizetype max;
        qsizetype expected;
    };
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{4, 3},
                   Case{6, 5}, Case{7, 7}, Case{100, 7}}) {
        EXPECT_EQ(Cp949Codec::cutAtBytes(bytes, c.max).size(), c.expected) << "max " << c.max;
    }
    EXPECT_EQ(Cp949Codec::leftBytes(QStringLiteral("a메신저"), 4), QStringLiteral("a메"));
}

TEST(Cp949Codec, EmptyTextIsEmptyBytes) {
    EXPECT_TRUE(Cp949Codec::encode(QString()).isEmpty());
    EXPECT_TRUE(Cp949Codec::decode(QByteArray()).isEmpty());
}

namespace {

// The system converter's reading of bytes: from each position it is offered
// at most two bytes; what it reads is taken, a byte it refuses becomes
// U+FFFD, and a pair it takes whole without a character becomes one U+FFFD.
// The reference the codec's own decoding must match.
QString decodedBySystem(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-16LE", "CP949");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    QString text;
    qsizetype at = 0;
    while (at < bytes.size()) {
        char* in = const_cast<char*>(bytes.constData()) + at;
        size_t inLeft = static_cast<size_t>(std::min<qsizetype>(2, bytes.size() - at));
        const size_t offered = inLeft;
        char16_t out[4];
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const auto units = static_cast<qsizetype>((sizeof out - outLeft) / sizeof out[0]);
        text.append(reinterpret_cast<const QChar*>(out), units);
        const auto read = static_cast<qsizetype>(offered - inLeft);
        if (rc == static_cast<size_t>(-1) && units == 0) {
            text.append(QChar(u'\uFFFD'));
            at += read == 2 ? 2 : 1;
        } else {
            at += read;
        }
    }
    iconv_close(cd);
    return text;
}

}  // namespace

TEST(Cp949Codec, DecodesEverySingleByteAndEveryPairAsTheSystemConverterDoes) {
    for (int first = 0; first < 256; ++first) {
        const QByteArray single(1, static_cast<char>(first));
        ASSERT_EQ(Cp949Codec::decode(single), decodedBySystem(single)) << first;
        for (int second = 0; second < 256; ++second) {
            QByteArray pair;
            pair.append(static_cast<char>(first)).append(static_cast<char>(second));
            ASSERT_EQ(Cp949Codec::decode(pair), decodedBySystem(pair)) << first << " " << second;
        }
    }
}

TEST(Cp949Codec, DecodesRandomBytesAsTheSystemConverterDoes) {
    std::mt19937 random(949);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int length = round % 40;
        for (int i = 0; i < length; ++i) {
            // Mostly high bytes, so leads, trails and bad bytes meet often.
            const int value = byte(random);
            bytes.append(static_cast<char>(value < 40 ? value : value | 0x80));
        }
        ASSERT_EQ(Cp949Codec::decode(bytes), decodedBySystem(bytes)) << bytes.toHex().toStdString();
    }
}

TEST(Cp949Codec, DecodesEdgeBytesAlikeWhereverTheyStandInALongerText) {
    // Each case is decoded alone and after every length of ASCII run up to
    // past two blocks, with runs after it that no lead byte pairs with, so
    // it meets runs, blocks and the text's end at every offset.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"lone lead byte at the end", QByteArray("\xB8"), QStringLiteral("\uFFFD")},
        {"lead and a blank", QByteArray("\xB8 "), QStringLiteral("\uFFFD ")},
        {"lead and a byte that is no trail", QByteArray("\xB8\xFF"),
         QStringLiteral("\uFFFD\uFFFD")},
        {"lead and a letter that is a trail", QByteArray("\x81\x41"), QStringLiteral("\uAC02")},
        {"lead and a letter that is no trail", QByteArray("\xC7\x41"), QStringLiteral("\uFFFDA")},
        {"byte 0x80", QByteArray("\x80"), QStringLiteral("\uFFFD")},
        {"byte 0xFF", QByteArray("\xFF"), QStringLiteral("\uFFFD")},
        {"0x80 and 0xFF before a character", QByteArray("\x80\xFF\xB8\xDE"),
         QStringLiteral("\uFFFD\uFFFD메")},
        {"pair taken whole without a character", QByteArray("\xA2\xE8"), QStringLiteral("\uFFFD")},
        {"character, then a lead and a blank", QByteArray("\xB8\xDE\xB8 "),
         QStringLiteral("메\uFFFD ")},
        {"character, then 0x80 and a lone lead", QByteArray("\xB8\xDE\x80\xB8"),
         QStringLiteral("메\uFFFD\uFFFD")},
        {"run of pairs ending in a lead before a letter that is a trail",
         QByteArray(
             "\xB8\xDE\xBD\xC5\xC0\xFA\xB8\xDE\xBD\xC5\xC0\xFA\xB8\xDE\xBD\xC5\xC0\xFA\x81\x41"),
         QStringLiteral("메신저메신저메신저\uAC02")},
        {"run of pairs with a pair that is no character in it",
         QByteArray("\xB8\xDE\xBD\xC5\x80\xB8\xDE\xBD\xC5\xC0\xFA\xB8\xDE\xBD\xC5\xC0\xFA\xB8"),
         QStringLiteral("메신\uFFFD메신저메신저\uFFFD")},
        {"mixed runs",
         QByteArray("\xB8\xDE\xBD\xC5\xC0\xFA ab\xB8\xDE"
                    "0123456789\xBD\xC5\xC0\xFA\xB8\xDE\xBD\xC5."),
         QStringLiteral("메신저 ab메0123456789신저메신.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp949Codec::decode(c.bytes), c.expected) << c.name;
        for (int before = 0; before <= 33; ++before) {
            for (int after : {0, 1, 7, 8, 9, 15, 16, 17}) {
                const QByteArray bytes = QByteArray(before, 'a') + c.bytes + QByteArray(after, '0');
                const QString expected = QString(before, u'a') + c.expected + QString(after, u'0');
                ASSERT_EQ(Cp949Codec::decode(bytes), expected)
                    << c.name << ", " << before << " before, " << after << " after";
                ASSERT_EQ(decodedBySystem(bytes), expected)
                    << c.name << ", " << before << " before, " << after << " after";
            }
        }
    }
}

namespace {

// The system converter's encoding of one UTF-16 unit; '?' for what it
// cannot hold, as the codec promises.
QByteArray encodedBySystem(char16_t unit) {
    iconv_t cd = iconv_open("CP949", "UTF-16LE");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char16_t in[1] = {unit};
    char* inPtr = reinterpret_cast<char*>(in);
    size_t inLeft = sizeof in;
    char out[8];
    char* outPtr = out;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return "?";
    return QByteArray(out, static_cast<qsizetype>(sizeof out - outLeft));
}

}  // namespace

TEST(Cp949Codec, EncodesEveryUnitAsTheSystemConverterDoes) {
    for (int unit = 1; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const QString text(QChar(static_cast<char16_t>(unit)));
        ASSERT_EQ(Cp949Codec::encode(text), encodedBySystem(static_cast<char16_t>(unit)))
            << std::hex << unit;
        // The same within a Korean text, which the table serves.
        ASSERT_EQ(Cp949Codec::encode(QString::fromUtf8("가") + text + QString::fromUtf8("힣")),
                  encodedBySystem(u'가') + encodedBySystem(static_cast<char16_t>(unit)) +
                      encodedBySystem(u'힣'))
            << std::hex << unit;
    }
}
