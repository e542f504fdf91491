// The local messenger server's own text cipher and the client's read each
// other's chat fields, with the suite's key and with a key of the
// installation, so that what a user played by the server writes is what a
// client reads and the other way round.

#include <optional>

#include <QString>

#include <gtest/gtest.h>

#include "core/TextCipher.h"
#include "core/TextCipherKey.h"
#include "tests/servers/messenger/ChatCipher.h"

namespace {

using messengerserver::ChatCipher;

const char* const kTexts[] = {
    "a",
    "안녕하세요 kim",                 // exactly one block
    "대화를 시작합니다: 반갑습니다",  // a double-byte character across blocks
    "0000001800000000000000129굴림",  // a font descriptor
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Gulim;}}\\f0 \\'c7\\'d1}",  // a piece of rich text
};

class ServerChatCipherTest : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { TextCipherKey::ResetToDefault(); }

    static void ExpectBothWays(const ChatCipher& server, const QString& text) {
        QString clientField;
        ASSERT_TRUE(SeedEncryptString(text, clientField));
        EXPECT_EQ(server.encipher(text), clientField.toLatin1());
        EXPECT_EQ(server.decipher(clientField.toLatin1()), text);
        QString read;
        ASSERT_TRUE(SeedDecryptString(QString::fromLatin1(server.encipher(text)), read));
        EXPECT_EQ(read, text);
    }
};

TEST_P(ServerChatCipherTest, TheSuitesKeyReadsBothWays) {
    ASSERT_TRUE(TextCipherKey::IsDefault());
    ExpectBothWays(ChatCipher(), QString::fromUtf8(GetParam()));
}

TEST_P(ServerChatCipherTest, AnInstallationsKeyReadsBothWaysWhenBothSidesHaveIt) {
    const char key[] = "00112233445566778899AABBCCDDEEFF";
    ASSERT_TRUE(TextCipherKey::SetFromSettingText(QString::fromLatin1(key)));
    const std::optional<ChatCipher> server = ChatCipher::withKeyHex(QString::fromLatin1(key));
    ASSERT_TRUE(server);
    ExpectBothWays(*server, QString::fromUtf8(GetParam()));
    // The suite's key on the server side no longer reads the client's field.
    QString clientField;
    ASSERT_TRUE(SeedEncryptString(QString::fromUtf8(GetParam()), clientField));
    EXPECT_NE(ChatCipher().decipher(clientField.toLatin1()), QString::fromUtf8(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Texts, ServerChatCipherTest, ::testing::ValuesIn(kTexts));

}  // namespace
