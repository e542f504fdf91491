#include <set>

#include <gtest/gtest.h>

#include "core/CEncrypt.h"
#include "platform/Cp949Codec.h"

using platform::Cp949Codec;

namespace {

const QString kTexts[] = {
    QString(),
    QStringLiteral("a"),
    QStringLiteral("password123"),
    QStringLiteral("비밀번호"),
    QStringLiteral("Tessaly!메신저 #2 똠방각하"),
    QString(300, u'x'),
};

TEST(CEncrypt, ScramblingIsItsOwnInverseAndKeepsTheLength) {
    for (const QString& text : kTexts) {
        const QByteArray bytes = Cp949Codec::encode(text);
        const QByteArray scrambled = CEncrypt::Encode(bytes);
        EXPECT_EQ(scrambled.size(), bytes.size()) << text.toStdString();
        EXPECT_EQ(CEncrypt::Decode(scrambled), bytes) << text.toStdString();
        EXPECT_EQ(CEncrypt::Encode(scrambled), bytes) << text.toStdString();
        if (!bytes.isEmpty()) {
            EXPECT_NE(scrambled, bytes) << text.toStdString();
        }
    }
}

TEST(CEncrypt, SameCharacterScramblesDifferentlyByPositionAndLength) {
    const QByteArray scrambled = CEncrypt::Encode(QByteArray(16, 'a'));
    EXPECT_EQ(std::set<char>(scrambled.begin(), scrambled.end()).size(), 16u);
    EXPECT_NE(CEncrypt::Encode("a")[0], CEncrypt::Encode("ab")[0]);
    EXPECT_NE(CEncrypt::Encode("ab")[1], CEncrypt::Encode("abc")[1]);
}

TEST(CEncrypt, StoredFormRoundTripsAndFitsOnOneProfileLine) {
    for (const QString& text : kTexts) {
        const QString stored = CEncrypt::EncodeForStorage(text);
        EXPECT_FALSE(stored.contains(u'\r') || stored.contains(u'\n') || stored.contains(QChar(0)));
        EXPECT_EQ(CEncrypt::DecodeFromStorage(stored), text) << text.toStdString();
    }
}

TEST(CEncrypt, StoredFormHoldsScrambledLineEndsAndZeroBytes) {
    // The pad XOR-ed in at each position, read off an all-zero input; over
    // 256 positions it takes every byte value.
    constexpr qsizetype kLength = 256;
    const QByteArray pad = CEncrypt::Encode(QByteArray(kLength, '\0'));
    for (const char unstorable : {'\0', '\r', '\n'}) {
        QByteArray bytes(kLength, 'p');
        for (qsizetype i = 0; i < kLength; ++i) {
            const char candidate = static_cast<char>(unstorable ^ pad[i]);
            if (candidate >= 0x20 && candidate < 0x7F) {
                bytes[i] = candidate;
                break;
            }
        }
        const QByteArray scrambled = CEncrypt::Encode(bytes);
        ASSERT_TRUE(scrambled.contains(unstorable)) << int(unstorable);
        const QString text = Cp949Codec::decode(bytes);
        const QString stored = CEncrypt::EncodeForStorage(text);
        EXPECT_FALSE(stored.contains(u'\r') || stored.contains(u'\n') || stored.contains(QChar(0)));
        EXPECT_EQ(CEncrypt::DecodeFromStorage(stored), text) << int(unstorable);
    }
}

TEST(CEncrypt, StoredFormIsPinned) {
    // A change of the scrambling makes every remembered password unreadable.
    EXPECT_EQ(CEncrypt::EncodeForStorage(QStringLiteral("password")).toStdString(), "hpSHiI2Wips=");
}

TEST(CEncrypt, MalformedStoredValueIsRefused) {
    EXPECT_EQ(CEncrypt::DecodeFromStorage(QStringLiteral("Q=")), std::nullopt);
    EXPECT_EQ(CEncrypt::DecodeFromStorage(QString()), QString());
}

}  // namespace
