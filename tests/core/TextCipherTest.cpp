#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/CBase64.h"
#include "core/TextCipher.h"
#include "core/TextCipherKey.h"
#include "platform/Cp949Codec.h"

using platform::Cp949Codec;

namespace {

class TextCipherTest : public ::testing::Test {
protected:
    void SetUp() override { TextCipherKey::ResetToDefault(); }
    void TearDown() override { TextCipherKey::ResetToDefault(); }

    static QByteArray Encipher(const QByteArray& bytes) {
        QByteArray cipher;
        EXPECT_TRUE(SeedEncryptBuffer(bytes, cipher));
        return cipher;
    }
    static QString EncipherText(const QString& text) {
        QString cipher;
        EXPECT_TRUE(SeedEncryptString(text, cipher));
        return cipher;
    }
    static QString DecipherText(const QString& cipher) {
        QString text;
        EXPECT_TRUE(SeedDecryptString(cipher, text));
        return text;
    }
    // Text as it stands in a protocol field or a file line.
    static QString AsText(const QByteArray& cipher) { return Cp949Codec::decode(cipher); }
};

// RFC 4269, appendix B.
struct KnownAnswer {
    const char* key;
    const char* plain;
    const char* cipher;
};
constexpr KnownAnswer kSeedVectors[] = {
    {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F",
     "5EBAC6E0054E166819AFF1CC6D346CDB"},
    {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000",
     "C11F22F20140505084483597E4370F43"},
    {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D",
     "EE54D13EBCAE706D226BC3142CD40D4A"},
    {"28DBC3BC49FFD87DCFA509B11D422BE7", "B41E6BE2EBA84A148E2EED84593C5EC7",
     "9B9B7BFCD1813CB95D0B3618F40F5122"},
};

TEST_F(TextCipherTest, BlocksAreSeedWithEachBlockItsOwnBase64Group) {
    for (const KnownAnswer& v : kSeedVectors) {
        ASSERT_TRUE(TextCipherKey::Set(QByteArray::fromHex(v.key)));
        const QByteArray plain = QByteArray::fromHex(v.plain);
        const QByteArray expected = CBase64::Encode(QByteArray::fromHex(v.cipher));
        EXPECT_EQ(Encipher(plain), expected) << v.key;
        QByteArray deciphered;
        EXPECT_TRUE(SeedDecryptBuffer(expected, deciphered));
        EXPECT_EQ(deciphered, plain) << v.key;
    }
}

TEST_F(TextCipherTest, TwentyFourCharactersPerStartedBlock) {
    struct Case {
        qsizetype bytes;
        qsizetype characters;
    };
    for (Case c : {Case{0, 0}, Case{1, 24}, Case{15, 24}, Case{16, 24}, Case{17, 48}, Case{32, 48},
                   Case{33, 72}}) {
        const QByteArray cipher = Encipher(QByteArray(c.bytes, 'x'));
        EXPECT_EQ(cipher.size(), c.characters) << c.bytes;
        for (qsizetype group = 0; group < cipher.size(); group += 24) {
            EXPECT_TRUE(cipher.mid(group, 24).endsWith("==")) << c.bytes;
        }
        EXPECT_FALSE(cipher.contains(' ') || cipher.contains('\t') || cipher.contains('\n'));
    }
    EXPECT_EQ(EncipherText(QString(16, u'a')).size(), 24);
    EXPECT_EQ(EncipherText(QString(17, u'a')).size(), 48);
    EXPECT_EQ(EncipherText(QStringLiteral("가나다라마바사아")).size(), 24);  // 16 bytes
}

TEST_F(TextCipherTest, EverythingAppendsAndEmptyInputAppendsNothing) {
    QString text = QStringLiteral("앞");
    EXPECT_TRUE(SeedEncryptString(QString(), text));
    EXPECT_EQ(text, QStringLiteral("앞"));
    QByteArray bytes("head");
    EXPECT_TRUE(SeedEncryptBuffer(QByteArray(), bytes));
    EXPECT_EQ(bytes, QByteArray("head"));

    const QString first = EncipherText(QStringLiteral("하나"));
    QString cipher = first;
    EXPECT_TRUE(SeedEncryptString(QStringLiteral("둘"), cipher));
    EXPECT_TRUE(cipher.startsWith(first));
    EXPECT_EQ(cipher.mid(first.size()), EncipherText(QStringLiteral("둘")));

    QString plain = QStringLiteral("> ");
    EXPECT_TRUE(SeedDecryptString(cipher, plain));
    EXPECT_EQ(plain, QStringLiteral("> 하나둘"));
    QByteArray raw("> ");
    EXPECT_TRUE(SeedDecryptBuffer(Encipher("abc"), raw));
    EXPECT_EQ(raw, QByteArray("> abc") + QByteArray(13, '\0'));
}

TEST_F(TextCipherTest, KoreanTextRoundTripsAcrossBlockBoundaries) {
    // One ASCII byte first, so double-byte characters straddle every block end.
    const QString text =
        QStringLiteral("a안녕하세요, 메신저입니다. 파일 전송을 시작합니다: 똠방각하 뷁!");
    ASSERT_GT(Cp949Codec::byteLength(text), 48);
    EXPECT_EQ(DecipherText(EncipherText(text)), text);

    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(static_cast<char>(i * 7));
    QByteArray deciphered;
    EXPECT_TRUE(SeedDecryptBuffer(Encipher(bytes), deciphered));
    EXPECT_EQ(deciphered, bytes + QByteArray(1008 - 1000, '\0'));
}

TEST_F(TextCipherTest, ZeroByteEndsTheTextOfItsBlockOnly) {
    const QByteArray plain = QByteArray("ab\0cdefghijklmn", 16) + "tail";
    const QByteArray cipher = Encipher(plain);
    EXPECT_EQ(DecipherText(AsText(cipher)), QStringLiteral("abtail"));
    QByteArray bytes;
    EXPECT_TRUE(SeedDecryptBuffer(cipher, bytes));
    EXPECT_EQ(bytes, plain + QByteArray(12, '\0'));
}

TEST_F(TextCipherTest, CharactersAfterTheLastGroupAreIgnored) {
    const QString cipher = EncipherText(QStringLiteral("본문"));
    EXPECT_EQ(DecipherText(cipher + QStringLiteral("QUJDREVGR0hJSktMTU5PUA")),
              QStringLiteral("본문"));
    EXPECT_EQ(DecipherText(QStringLiteral("QUJDREVGR0hJSktMTU5PUA")), QString());
    QByteArray bytes;
    EXPECT_TRUE(SeedDecryptBuffer("no groups here", bytes));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(TextCipherTest, GroupsEndAtTheirPadNotAfterACountOfCharacters) {
    const QByteArray plain = "a group ends at its pad, be it one '=' or two";
    const QByteArray filled = plain + QByteArray(48 - plain.size(), '\0');
    QByteArray singlePads = Encipher(plain);
    ASSERT_EQ(singlePads.count("=="), 3);
    singlePads.replace("==", "=");
    QByteArray bytes;
    EXPECT_TRUE(SeedDecryptBuffer(singlePads, bytes));
    EXPECT_EQ(bytes, filled);
    EXPECT_EQ(DecipherText(AsText(singlePads)), QString::fromLatin1(plain));
}

TEST_F(TextCipherTest, BlanksInPlaceOfPlusDecipherAsThePlus) {
    QByteArray plain;
    QByteArray cipher;
    for (int i = 0; !cipher.contains('+'); ++i) {
        plain = "plus " + QByteArray::number(i);
        cipher = Encipher(plain);
    }
    cipher.replace('+', ' ');
    EXPECT_EQ(DecipherText(AsText(cipher)), QString::fromLatin1(plain));
    QByteArray bytes;
    EXPECT_TRUE(SeedDecryptBuffer(cipher, bytes));
    EXPECT_TRUE(bytes.startsWith(plain));
}

TEST_F(TextCipherTest, BadGroupFailsAndKeepsWhatCameBefore) {
    const QByteArray good = Encipher("first");
    struct Case {
        const char* name;
        QByteArray group;
    };
    const Case cases[] = {
        {"pad after first character", "Q="},
        {"decodes to more than 16 bytes", CBase64::Encode(QByteArray(20, 'x'))},
        {"decodes to 18 bytes, pad after a full quartet",
         CBase64::Encode(QByteArray(18, 'x')) + "=="},
        {"decodes to fewer than 16 bytes", CBase64::Encode(QByteArray(10, 'x'))},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        EXPECT_FALSE(SeedDecryptBuffer(c.group, bytes)) << c.name;
        EXPECT_TRUE(bytes.isEmpty()) << c.name;
        EXPECT_FALSE(SeedDecryptBuffer(good + c.group + good, bytes)) << c.name;
        EXPECT_EQ(bytes, QByteArray("first") + QByteArray(11, '\0')) << c.name;

        QString text;
        EXPECT_FALSE(SeedDecryptString(AsText(c.group), text)) << c.name;
        EXPECT_TRUE(text.isEmpty()) << c.name;
        EXPECT_FALSE(SeedDecryptString(AsText(good + c.group + good), text)) << c.name;
        EXPECT_EQ(text, QStringLiteral("first")) << c.name;
    }
}

TEST_F(TextCipherTest, DefaultKeyGivesThePinnedCipherText) {
    // Every program of the suite must agree on this; a change of the built-in
    // key or of the scheme makes stored and exchanged text unreadable.
    const QString pinned = QStringLiteral("xP3Y8Hdmu2OmQBh87gIu7w==NQRGIDFzWq44XJ3z95B8ag==");
    EXPECT_TRUE(TextCipherKey::IsDefault());
    EXPECT_EQ(EncipherText(QStringLiteral("Tessaly 메신저 key check")).toStdString(),
              pinned.toStdString());
    EXPECT_EQ(DecipherText(pinned), QStringLiteral("Tessaly 메신저 key check"));
}

TEST_F(TextCipherTest, KeyHolderTakesSixteenBytesAndGoesBackToTheDefault) {
    const QString text = QStringLiteral("열쇠");
    const QString withDefault = EncipherText(text);
    EXPECT_FALSE(TextCipherKey::Set(QByteArray(15, 'k')));
    EXPECT_FALSE(TextCipherKey::Set(QByteArray(17, 'k')));
    EXPECT_TRUE(TextCipherKey::IsDefault());

    ASSERT_TRUE(TextCipherKey::Set(QByteArray(16, 'k')));
    EXPECT_FALSE(TextCipherKey::IsDefault());
    const QString withOther = EncipherText(text);
    EXPECT_NE(withOther, withDefault);
    EXPECT_EQ(DecipherText(withOther), text);
    EXPECT_NE(DecipherText(withDefault), text);

    TextCipherKey::ResetToDefault();
    EXPECT_TRUE(TextCipherKey::IsDefault());
    EXPECT_EQ(EncipherText(text), withDefault);
}

TEST_F(TextCipherTest, SettingTextMustBeThirtyTwoHexDigits) {
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    ASSERT_TRUE(TextCipherKey::Set(key));
    const QByteArray expected = Encipher("setting");
    TextCipherKey::ResetToDefault();
    const QByteArray withDefault = Encipher("setting");

    for (const char* bad :
         {"", "00112233445566778899aabbccddeef", "00112233445566778899aabbccddeeff0",
          "00112233445566778899aabbccddeefg", "0x112233445566778899aabbccddeeff",
          "00112233 445566778899aabbccddeef"}) {
        EXPECT_FALSE(TextCipherKey::SetFromSettingText(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(Encipher("setting"), withDefault) << bad;
    }
    // Non-ASCII digits are not hexadecimal digits.
    EXPECT_FALSE(TextCipherKey::SetFromSettingText(QString(31, u'0') + QChar(0x0661)));

    for (const char* good :
         {"00112233445566778899aabbccddeeff", " 00112233445566778899AABBCCDDEEFF\t"}) {
        TextCipherKey::ResetToDefault();
        EXPECT_TRUE(TextCipherKey::SetFromSettingText(QString::fromLatin1(good))) << good;
        EXPECT_EQ(Encipher("setting"), expected) << good;
    }
}

TEST_F(TextCipherTest, KeyIsReadFromTheSettingsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Messenger.Config"));
    auto writeConfig = [&path](const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };

    EXPECT_FALSE(TextCipherKey::LoadFromSettings(path));  // no file
    writeConfig("[MessengerAppInfo]\r\nAPP_NAME=Tessaly\r\n");
    EXPECT_FALSE(TextCipherKey::LoadFromSettings(path));
    writeConfig("[MessengerAppInfo]\r\ntext_cipher_key=not a key\r\n");
    EXPECT_FALSE(TextCipherKey::LoadFromSettings(path));
    EXPECT_TRUE(TextCipherKey::IsDefault());

    writeConfig(
        "[MessengerServerInfo]\r\nTEXT_CIPHER_KEY=000102030405060708090A0B0C0D0E0F\r\n"
        "[MessengerAppInfo]\r\nTEXT_CIPHER_KEY=00000000000000000000000000000000\r\n");
    EXPECT_TRUE(TextCipherKey::LoadFromSettings(path));
    EXPECT_EQ(Encipher(QByteArray::fromHex("000102030405060708090A0B0C0D0E0F")),
              CBase64::Encode(QByteArray::fromHex("5EBAC6E0054E166819AFF1CC6D346CDB")));
}

}  // namespace
