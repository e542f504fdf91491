#include <memory>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CSendSmsMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/TextCipher.h"
#include "core/TextCipherKey.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"

namespace {

using note_test::cp;
using note_test::kSent;
using note_test::u;

const char* const kReserved = "2008년 03월 06일 08:30:00";

// The record as the Windows client writes it before enciphering: peers are
// phone numbers with names, the body is the message, then the owner and the
// SMS information.
QByteArray smsRecord(const char* owner) {
    return cp("01012345678\n김철수\v01098765432\n이영희\t") + cp(kSent) + "||" + cp(kReserved) +
           cp("\t0\t회의는 10시입니다\t") + cp(owner) + cp("\n회신번호 0212345678\f");
}

QByteArray encipher(const QByteArray& plain) {
    QString cipherText;
    SeedEncryptString(platform::Cp949Codec::decode(plain), cipherText);
    return cipherText.toLatin1();
}

class SendSmsItem : public ::testing::Test {
protected:
    void SetUp() override {
        previousUser_ = CMyInfo_::GetUserId();
        CMyInfo_::SetUserId(QStringLiteral("kim"));
    }
    void TearDown() override { CMyInfo_::SetUserId(previousUser_); }

    QString write(const QByteArray& recordText) {
        const QString path = dir_.filePath(QStringLiteral("1204520400001.ssms"));
        EXPECT_TRUE(note_test::writeBytes(path, note_test::noteImage(recordText, QByteArray())));
        return path;
    }

    QTemporaryDir dir_;
    QString previousUser_;
};

TEST_F(SendSmsItem, LoadsAnEncipheredRecordOfTheLoggedInUser) {
    const QByteArray plain = smsRecord("kim");
    const QByteArray cipherText = encipher(plain);
    CSendSmsMD item(write(cipherText));

    ASSERT_TRUE(item.IsLoaded());
    EXPECT_EQ(item.GetKind(), CMDFile::kSendSMS);
    EXPECT_EQ(item.GetOwnerId(), u("kim"));
    EXPECT_EQ(item.GetSmsInfo(), u("회신번호 0212345678"));
    EXPECT_EQ(item.GetBody(), u("회의는 10시입니다"));
    EXPECT_EQ(item.GetTimeText(), u(kSent));
    EXPECT_EQ(item.GetReservedTimeText(), u(kReserved));
    EXPECT_TRUE(item.GetTitle().isEmpty());
    // The record counts the deciphered text; the file holds the cipher text.
    EXPECT_EQ(item.GetTextLength(), plain.size());
    EXPECT_EQ(item.GetFileLength(), cipherText.size() + CMDFile::kHeaderLength);
    QStringList ids;
    item.GetPeerIds(ids);
    EXPECT_EQ(ids, (QStringList{u("01012345678"), u("01098765432")}));
    QStringList names{u("handed in")};
    item.GetPeerNames(names);
    EXPECT_EQ(names, QStringList{u("handed in")});
    QList<QPair<QString, QString>> peers;
    item.GetPeers(peers);
    EXPECT_EQ(peers.size(), 2);
    EXPECT_FALSE(item.IsSavable());
    EXPECT_FALSE(item.IsTextKind());
    note_test::RecordingPrinter printer;
    EXPECT_FALSE(item.Print(&printer));
    EXPECT_TRUE(printer.calls.isEmpty());
}

TEST_F(SendSmsItem, DeciphersWithTheKeyOfTheSetting) {
    struct DefaultKeyAfterwards {
        ~DefaultKeyAfterwards() { TextCipherKey::ResetToDefault(); }
    } restore;
    ASSERT_TRUE(
        TextCipherKey::SetFromSettingText(QStringLiteral("00112233445566778899aabbccddeeff")));
    const QString path = write(encipher(smsRecord("kim")));
    EXPECT_TRUE(CSendSmsMD(path).IsLoaded());

    TextCipherKey::ResetToDefault();
    CSendSmsMD underTheDefaultKey(path);
    EXPECT_FALSE(underTheDefaultKey.IsLoaded());
    EXPECT_TRUE(underTheDefaultKey.GetOwnerId().isEmpty());
}

TEST_F(SendSmsItem, AnItemOfAnotherUserDoesNotLoad) {
    for (const char* owner : {"KIM", "kim2", "lee", " kim", ""}) {
        SCOPED_TRACE(owner);
        CSendSmsMD item(write(encipher(smsRecord(owner))));
        EXPECT_FALSE(item.IsLoaded());
        EXPECT_TRUE(item.GetOwnerId().isEmpty());
        EXPECT_TRUE(item.GetSmsInfo().isEmpty());
        EXPECT_TRUE(item.GetBody().isEmpty());
        EXPECT_TRUE(item.GetReservedTimeText().isEmpty());
    }
}

TEST_F(SendSmsItem, MalformedItemsDoNotLoad) {
    const QByteArray head = cp("01012345678\n김철수\t") + cp(kSent) + cp("\t0\t본문\t");
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"NotEnciphered", smsRecord("kim")},
        {"BrokenCipherGroup", encipher(smsRecord("kim")).replace(3, 2, "!!")},
        {"TrailerWithoutLineFeed", encipher(head + cp("kim회신\f"))},
        {"TrailerWithoutFormFeed", encipher(head + cp("kim\n회신"))},
        {"RecordEndingAfterTheTime", encipher(cp("01012345678\n김철수\t") + cp(kSent))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSendSmsMD item(write(c.text));
        EXPECT_FALSE(item.IsLoaded());
        EXPECT_TRUE(item.GetOwnerId().isEmpty());
        EXPECT_TRUE(item.GetSmsInfo().isEmpty());
    }
}

TEST_F(SendSmsItem, FactoryOffersSmsItemsOnlyWhenTheServerUsesSms) {
    const QString path = write(encipher(smsRecord("kim")));
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString previous = directory.GetConfigurationInfo(QStringLiteral("USE_SMS"));
    const struct {
        const char* setting;
        bool offered;
    } cases[] = {{"", false}, {"N", false}, {"y", false}, {"YES", false}, {"Y", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        directory.AddConfigurationInfo(QStringLiteral("USE_SMS:") + u(c.setting));
        const std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
        ASSERT_EQ(item != nullptr, c.offered);
        if (item) {
            EXPECT_EQ(item->GetKind(), CMDFile::kSendSMS);
            EXPECT_TRUE(item->IsLoaded());
        }
    }
    directory.AddConfigurationInfo(QStringLiteral("USE_SMS:") + previous);
}

struct SmsTrailerCase {
    const char* name;
    QByteArray trailer;
    bool read;
    const char* ownerId;
    const char* smsInfo;
};

class SmsTrailer : public ::testing::TestWithParam<SmsTrailerCase> {};

TEST_P(SmsTrailer, ReadsTheOwnerAndTheInformation) {
    const SmsTrailerCase& c = GetParam();
    QString ownerId = u("untouched");
    QString smsInfo = u("untouched");
    EXPECT_EQ(CSendSmsMD::ReadTrailer(c.trailer, ownerId, smsInfo), c.read);
    EXPECT_EQ(ownerId, u(c.ownerId));
    EXPECT_EQ(smsInfo, u(c.smsInfo));
}

INSTANTIATE_TEST_SUITE_P(
    Trailers, SmsTrailer,
    ::testing::Values(
        SmsTrailerCase{"Plain", cp("kim\n회신\f"), true, "kim", "회신"},
        SmsTrailerCase{"LeadingTab", cp("\tkim\n회신\f나머지"), true, "kim", "회신"},
        SmsTrailerCase{"InfoWithLineFeeds", cp("kim\n첫줄\n둘째\f"), true, "kim", "첫줄\n둘째"},
        SmsTrailerCase{"EmptyParts", QByteArray("\n\f"), true, "", ""},
        SmsTrailerCase{"FormFeedBeforeTheLineFeedOnly", cp("kim\f회신\n"), false, "untouched",
                       "untouched"},
        SmsTrailerCase{"NoLineFeed", cp("kim회신\f"), false, "untouched", "untouched"},
        SmsTrailerCase{"Empty", QByteArray(), false, "untouched", "untouched"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
