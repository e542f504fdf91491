// The server's own text cipher: the known cipher text of the suite's key,
// the group layout, the zero fill, another key, and fields it must refuse.

#include <QString>

#include <gtest/gtest.h>

#include "tests/servers/messenger/ChatCipher.h"

namespace messengerserver::test {
namespace {

struct KnownText {
    const char* plain;  // UTF-8
    const char* key;    // hexadecimal; the default when empty
    const char* field;
};

class ChatCipherKnownTextTest : public ::testing::TestWithParam<KnownText> {
protected:
    ChatCipher cipher() const {
        if (*GetParam().key == '\0')
            return ChatCipher();
        return std::move(ChatCipher::withKeyHex(QString::fromLatin1(GetParam().key)).value());
    }
};

TEST_P(ChatCipherKnownTextTest, EnciphersAndDeciphersTheKnownField) {
    const ChatCipher known = cipher();
    ASSERT_TRUE(known.isUsable());
    const QString plain = QString::fromUtf8(GetParam().plain);
    EXPECT_EQ(known.encipher(plain), QByteArray(GetParam().field));
    EXPECT_EQ(known.decipher(GetParam().field), plain);
}

INSTANTIATE_TEST_SUITE_P(Fields, ChatCipherKnownTextTest,
                         ::testing::Values(
                             // 16 bytes in code page 949: one block, no fill.
                             KnownText{"안녕하세요 kim", "", "KNowhu1Ej6uO3wTMjr5fDA=="},
                             // 29 bytes: two groups, the second block filled with zeros.
                             KnownText{"대화를 시작합니다: 반갑습니다", "",
                                       "YdhE5+VUcGGFMHzcAC1DFw==piy2ErxSkq2dKd5L6D1IsA=="},
                             KnownText{"대화를 시작합니다: 반갑습니다",
                                       "00112233445566778899AABBCCDDEEFF",
                                       "JcLoRHsoCj9suZxuB0xnog==PRrM2cxPgysMdOzNWr+WdQ=="}));

TEST(ChatCipherTest, TheDefaultKeyIsTheSuitesOwn) {
    const ChatCipher named =
        std::move(ChatCipher::withKeyHex(QString::fromLatin1(ChatCipher::kDefaultKeyHex)).value());
    EXPECT_EQ(named.encipher(QStringLiteral("x")), ChatCipher().encipher(QStringLiteral("x")));
}

TEST(ChatCipherTest, AnEmptyTextIsAnEmptyField) {
    EXPECT_EQ(ChatCipher().encipher(QString()), QByteArray());
    EXPECT_EQ(ChatCipher().decipher(QByteArray()), QString());
}

TEST(ChatCipherTest, RefusesKeysThatAreNotSixteenBytesOfHex) {
    for (const char* key :
         {"", "E4EEBCBACC36541A44BEAC8A7C7634E", "E4EEBCBACC36541A44BEAC8A7C7634EA00",
          "G4EEBCBACC36541A44BEAC8A7C7634EA"})
        EXPECT_FALSE(ChatCipher::withKeyHex(QString::fromLatin1(key))) << key;
}

TEST(ChatCipherTest, RefusesFieldsThatAreNotWholeGroups) {
    const ChatCipher cipher;
    for (const char* field : {"KNowhu1Ej6uO3wTMjr5fDA=", "KNowhu1Ej6uO3wTMjr5fDA==K",
                              "KNowhu1Ej6uO3wTMjr5f!A==", "KNowhu1Ej6uO3wTMjr5fDA==AAAA"})
        EXPECT_FALSE(cipher.decipher(field)) << field;
}

}  // namespace
}  // namespace messengerserver::test
