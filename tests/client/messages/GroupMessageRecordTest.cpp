// A sent group message as bytes: the server record that "GMSG" carries
// enciphered and each receiver stores, and the sent-group-message file,
// written out by hand for a few messages and read back by the archive's
// readers; the receiver lists of "GMSG"; the key's digits.

#include <memory>
#include <set>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/messages/GroupMessageKey.h"
#include "client/messages/GroupMessageRecord.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CSendGroupMessageMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"

namespace messagestest {
namespace {

QByteArray Wire(const char* utf8) {
    return platform::Cp949Codec::encode(QString::fromUtf8(utf8));
}
QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// The 16-digit length header and the record.
QByteArray Framed(const QByteArray& record, const QByteArray& tail) {
    return QByteArray::number(record.size()).rightJustified(16, '0') + record + tail;
}

const GroupMessageRecord::Sending kSending{QStringLiteral("kimmj"), Text("김민준 팀장"),
                                           Text("2026년 01월 01일 09:00:00"),
                                           QStringLiteral("1767225600042")};

// Urgent, no attachments, TAB and form feed in title and body; the receivers
// of every kind.
GroupMessageToSend UrgentNotice() {
    GroupMessageToSend message;
    message.receivers = {{false, QStringLiteral("D110"), Text("인사팀"), true},
                         {true, QStringLiteral("leesy"), Text("이서연"), false},
                         {false, QStringLiteral("D200"), Text("개발본부"), false},
                         {true, QStringLiteral("jungdh"), Text("정도현"), false}};
    message.title = Text("주간\t보고");
    message.body = Text("첫 줄\f둘째 줄\r\n끝");
    message.urgent = true;
    return message;
}

// Two attachments, an empty title, one receiver.
GroupMessageToSend WithTwoFiles() {
    GroupMessageToSend message;
    message.receivers = {{false, QStringLiteral("D210"), Text("메신저개발팀"), false}};
    message.body = Text("본문");
    message.attachments = {{Text("시안.pdf"), Text("/tmp/보낼/시안.pdf"), 2500},
                           {QStringLiteral("b.bin"), QStringLiteral("/tmp/b.bin"), 0}};
    return message;
}

struct RecordCase {
    const char* name;
    GroupMessageToSend (*message)();
    QByteArray serverRecord;
    QByteArray sentCopy;
};

void PrintTo(const RecordCase& value, std::ostream* out) {
    *out << value.name;
}

const RecordCase kRecordCases[] = {
    {"urgent_without_attachments", UrgentNotice,
     Framed(Wire("kimmj\v김민준 팀장\t2026년 01월 01일 09:00:00\t1767225600042\t"
                 "주간{{{TAB}}}보고\t첫 줄{{{FORM_FEED}}}둘째 줄\r\n끝\t1\f"),
            "\n\f"),
     Framed(Wire("G\vD110\v인사팀\v1\nU\vleesy\v이서연\v0\nG\vD200\v개발본부\v0\n"
                 "U\vjungdh\v정도현\v0\t2026년 01월 01일 09:00:00\t1767225600042\t"
                 "주간{{{TAB}}}보고\t첫 줄{{{FORM_FEED}}}둘째 줄\r\n끝\t\t1\f"),
            "")},
    {"two_attachments", WithTwoFiles,
     Framed(Wire("kimmj\v김민준 팀장\t2026년 01월 01일 09:00:00\t1767225600042\t\t본문\t0\f"),
            Wire("시안.pdf\v2500\n\nb.bin\v0\n\n\f")),
     Framed(Wire("G\vD210\v메신저개발팀\v0\t2026년 01월 01일 09:00:00\t1767225600042\t\t본문\t"
                 "시안.pdf\v2500\nb.bin\v0\t0\f"),
            Wire("/tmp/보낼/시안.pdf\v2500\n/tmp/b.bin\v0"))},
};

// What both kinds read back alike: time, key, title, body and urgency.
void ExpectCommonFields(const CGroupMessageMD& item, const GroupMessageToSend& message) {
    EXPECT_EQ(item.GetTimeText(), kSending.sendTime);
    EXPECT_EQ(item.GetMessageKey(), kSending.key);
    EXPECT_EQ(item.GetTitle(), message.title);
    EXPECT_EQ(item.GetBody(), message.body);
    EXPECT_EQ(item.IsUrgent(), message.urgent);
}

class GroupMessageRecordTest : public ::testing::TestWithParam<RecordCase> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Written(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    QTemporaryDir dir;
};

TEST_P(GroupMessageRecordTest, ServerRecordIsByteForByteAndEnciphersWhole) {
    const GroupMessageToSend message = GetParam().message();
    const QByteArray record = GroupMessageRecord::ServerRecordText(message, kSending);
    EXPECT_EQ(record, GetParam().serverRecord);

    const QString cipherText = GroupMessageRecord::EncipherServerRecord(record);
    EXPECT_EQ(cipherText.size() % 24, 0);
    EXPECT_FALSE(cipherText.contains(u'\t') || cipherText.contains(u'\f'));
    QByteArray blocks;
    ASSERT_TRUE(SeedDecryptBuffer(cipherText.toLatin1(), blocks));
    EXPECT_EQ(blocks.left(record.size()), record);
    EXPECT_EQ(blocks.mid(record.size()), QByteArray(blocks.size() - record.size(), '\0'));
}

TEST_P(GroupMessageRecordTest, ReceiversReadTheServerRecordAsTheirFile) {
    const GroupMessageToSend message = GetParam().message();
    const QString path =
        Written("1767225600001.rgb", GroupMessageRecord::ServerRecordText(message, kSending));
    std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    auto* received = dynamic_cast<CReceiveGroupMessageMD*>(item.get());
    ASSERT_NE(received, nullptr);
    ASSERT_TRUE(received->IsLoaded());
    QStringList ids;
    received->GetPeerIds(ids);
    EXPECT_EQ(ids, QStringList{QStringLiteral("kimmj")});
    ExpectCommonFields(*received, message);
    QList<MDGroupFileEntry> files;
    received->GetAttachments(files);
    ASSERT_EQ(files.size(), message.attachments.size());
    for (qsizetype at = 0; at < files.size(); ++at) {
        EXPECT_EQ(files[at].strName, message.attachments[at].fileName);
        EXPECT_EQ(files[at].nSize, message.attachments[at].size);
        EXPECT_EQ(files[at].strKey, QString());
    }
}

TEST_P(GroupMessageRecordTest, SentCopyIsByteForByteAndReadsBack) {
    const GroupMessageToSend message = GetParam().message();
    const QByteArray image = GroupMessageRecord::SentCopyImage(message, kSending);
    EXPECT_EQ(image, GetParam().sentCopy);

    const QString path = Written("1767225600002.sgb", image);
    std::unique_ptr<IMD> item(CreateMDFromFile(path, nullptr));
    auto* sent = dynamic_cast<CSendGroupMessageMD*>(item.get());
    ASSERT_NE(sent, nullptr);
    ASSERT_TRUE(sent->IsLoaded());
    ExpectCommonFields(*sent, message);
    QList<MDFieldEntry> paths;
    sent->GetAttachments(paths);
    ASSERT_EQ(paths.size(), message.attachments.size());
    for (qsizetype at = 0; at < paths.size(); ++at) {
        EXPECT_EQ(paths[at].strName, message.attachments[at].path);
        EXPECT_EQ(paths[at].nSize, message.attachments[at].size);
    }
    _tagSendGroupMessageMD record;
    QString error;
    const QByteArray text = image.mid(16, image.left(16).toLongLong());
    ASSERT_TRUE(CSendGroupMessageMD::ParseRecord(text, record, &error)) << error.toStdString();
    ASSERT_EQ(record.m_lstReceiver.size(), message.receivers.size());
    for (qsizetype at = 0; at < message.receivers.size(); ++at) {
        const GroupMessageToSend::Receiver& given = message.receivers[at];
        EXPECT_EQ(record.m_lstReceiver[at],
                  (MDReceiverEntry{given.id, given.name, given.user, given.withSubDepartments}));
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, GroupMessageRecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GroupMessageRecordListsTest, SplitsReceiversByKindInListOrder) {
    const GroupMessageRecord::ReceiverLists lists =
        GroupMessageRecord::SplitReceivers(UrgentNotice().receivers +
                                           QList<GroupMessageToSend::Receiver>{
                                               {false, QStringLiteral("D300"), {}, true},
                                               {false, QStringLiteral("D310"), {}, false}});
    EXPECT_EQ(lists.withSubDepartments, QStringLiteral("D110;D300"));
    EXPECT_EQ(lists.withoutSubDepartments, QStringLiteral("D200;D310"));
    EXPECT_EQ(lists.users, QStringLiteral("leesy;jungdh"));
    const GroupMessageRecord::ReceiverLists none = GroupMessageRecord::SplitReceivers({});
    EXPECT_TRUE(none.withSubDepartments.isEmpty() && none.withoutSubDepartments.isEmpty() &&
                none.users.isEmpty());
    EXPECT_EQ(GroupMessageRecord::AttachmentNames(WithTwoFiles()),
              (QStringList{Text("시안.pdf"), QStringLiteral("b.bin")}));
}

TEST(GroupMessageRecordListsTest, SendTimeKeepsItsDigitWidths) {
    EXPECT_EQ(GroupMessageRecord::FormatSendTime(QDateTime(QDate(987, 3, 4), QTime(5, 6, 7))),
              Text("0987년 03월 04일 05:06:07"));
    EXPECT_EQ(GroupMessageRecord::FormatSendTime(QDateTime(QDate(2026, 12, 29), QTime(23, 59, 58))),
              Text("2026년 12월 29일 23:59:58"));
}

class FixedDigits final : public GroupMessageKeyDigits {
public:
    explicit FixedDigits(int value) : value_(value) {}
    int Draw() override { return value_; }

private:
    int value_;
};

TEST(GroupMessageKeyTest, SecondsThenThreeDrawnDigits) {
    struct Case {
        std::int64_t seconds;
        int drawn;
        const char* key;
    };
    const Case cases[] = {{1767225600, 0, "1767225600000"},
                          {1767225600, 7, "1767225600007"},
                          {1767225600, 42, "1767225600042"},
                          {5, 998, "5998"}};
    for (const Case& c : cases) {
        FixedDigits digits(c.drawn);
        EXPECT_EQ(MakeGroupMessageKey(c.seconds, digits), QLatin1String(c.key)) << c.key;
    }
}

TEST(GroupMessageKeyTest, TheInstalledSourceIsUsedUntilRemoved) {
    FixedDigits digits(321);
    setGroupMessageKeyDigits(&digits);
    EXPECT_EQ(MakeGroupMessageKey(10, groupMessageKeyDigits()), QStringLiteral("10321"));
    setGroupMessageKeyDigits(nullptr);
    EXPECT_NE(&groupMessageKeyDigits(), static_cast<GroupMessageKeyDigits*>(&digits));
}

TEST(GroupMessageKeyTest, TheSystemSourceSpreadsOverAllThreeDigits) {
    // 20,000 draws from 999 values: each value is expected 20 times, so a
    // source that missed a third of them, or strayed out of range, shows.
    std::set<int> seen;
    for (int draw = 0; draw < 20000; ++draw) {
        const int value = groupMessageKeyDigits().Draw();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 998);
        seen.insert(value);
    }
    EXPECT_GT(seen.size(), 990u);
}

}  // namespace
}  // namespace messagestest
