#include <array>

#include <gtest/gtest.h>

#include "core/CBase64.h"

namespace {

struct Vector {
    const char* bytes;
    const char* text;
};

// RFC 4648, section 10.
constexpr Vector kRfcVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(CBase64, EncodesAndDecodesTheStandardVectors) {
    for (const Vector& v : kRfcVectors) {
        EXPECT_EQ(CBase64::Encode(QByteArray(v.bytes)), QByteArray(v.text)) << v.bytes;
        EXPECT_EQ(CBase64::Decode(QByteArray(v.text)), QByteArray(v.bytes)) << v.text;
    }
}

TEST(CBase64, RoundTripsEveryByteValueWithoutLineBreaks) {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    for (qsizetype length : {1, 2, 3, 100, 255, 256}) {
        const QByteArray text = CBase64::Encode(bytes.left(length));
        EXPECT_EQ(text.size(), CBase64::EncodedLength(length));
        EXPECT_FALSE(text.contains('\n'));
        EXPECT_EQ(CBase64::Decode(text), bytes.left(length)) << length;
    }
}

TEST(CBase64, BlankStandsForPlus) {
    const QByteArray expected("\xFB\xEF\xBE", 3);
    ASSERT_EQ(CBase64::Encode(expected), QByteArray("++++"));
    EXPECT_EQ(CBase64::Decode(QByteArray("    ")), expected);
    EXPECT_EQ(CBase64::Decode(QByteArray("+ +/8=")), CBase64::Decode(QByteArray("+++/8=")));
}

TEST(CBase64, SkipsCharactersOutsideTheAlphabet) {
    EXPECT_EQ(CBase64::Decode(QByteArray("Zm\r\n9v\tY*m!F-y")), QByteArray("foobar"));
    EXPECT_EQ(CBase64::Decode(QByteArray("Z\xB8\xDEm9v")), QByteArray("foo"));
}

TEST(CBase64, PadAfterTwoOrThreeCharactersEndsNormallyAndEarlierIsMalformed) {
    struct Case {
        const char* text;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"=", std::nullopt},
        {"Z=", std::nullopt},
        {"Zg=", QByteArray("f")},
        {"Zm8=", QByteArray("fo")},
        {"Zm9v=", std::nullopt},
        {"Zm9vY=", std::nullopt},
        {"Zm9vYg=", QByteArray("foob")},
        {"Zm9vYmE=Zm9v", QByteArray("fooba")},
        {"Zg==Zm9v", QByteArray("f")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBase64::Decode(QByteArray(c.text)), c.expected) << c.text;
}

TEST(CBase64, WithoutPadOnlyWholeBytesCountAndAZeroByteEndsTheText) {
    EXPECT_EQ(CBase64::Decode(QByteArray("Zm9vYg")), QByteArray("foob"));
    EXPECT_EQ(CBase64::Decode(QByteArray("Zm9vYmE")), QByteArray("fooba"));
    EXPECT_EQ(CBase64::Decode(QByteArray("Zm9vY")), QByteArray("foo"));
    EXPECT_EQ(CBase64::Decode(QByteArray("Zm9v\0Zm9v", 9)), QByteArray("foo"));
}

TEST(CBase64, DecodeToRefusesWhatDoesNotFit) {
    std::array<unsigned char, 4> out{};
    ASSERT_EQ(CBase64::DecodeTo("Zm9vYg==", out), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()), 4), QByteArray("foob"));
    EXPECT_EQ(CBase64::DecodeTo("Zm9vYmE=", out), std::nullopt);
    EXPECT_EQ(CBase64::DecodeTo("Zm9vYmFy", out), std::nullopt);
}

}  // namespace
