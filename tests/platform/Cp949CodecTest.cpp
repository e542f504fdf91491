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
