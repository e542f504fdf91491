#include <memory>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"

namespace {

using note_test::cp;
using note_test::kSent;
using note_test::u;

// The eight texts in the order of the record's members.
struct AlertTexts {
    const char* alertText1;
    const char* category;
    const char* alertText2;
    const char* senderId;
    const char* senderName;
    const char* sentTime;
    const char* alertBody;
    const char* link;
};

QStringList textsOf(const _tagNotifyEdMD& record) {
    return {record.m_strAlertText1, record.m_strCategory,   record.m_strAlertText2,
            record.m_strSenderId,   record.m_strSenderName, record.m_strSentTime,
            record.m_strAlertBody,  record.m_strLink};
}

QStringList textsOf(const AlertTexts& texts) {
    return {u(texts.alertText1), u(texts.category), u(texts.alertText2), u(texts.senderId),
            u(texts.senderName), u(texts.sentTime), u(texts.alertBody),  u(texts.link)};
}

QStringList textsOf(const CNotifyEdMD& item) {
    return {item.GetAlertText1(), item.GetCategory(), item.GetAlertText2(), item.GetSenderId(),
            item.GetSenderName(), item.GetSentTime(), item.GetAlertBody(),  item.GetLink()};
}

struct TrailerCase {
    const char* name;
    QByteArray trailer;
    bool read;
    AlertTexts texts;
};

const AlertTexts kNone{"", "", "", "", "", "", "", ""};

std::vector<TrailerCase> trailerCases() {
    const QByteArray lines = cp("결재 요청\n기안 문서\nkim\n김철수\n1204520400\n");
    return {
        {"GeneralCategoryWhenNothingFollows",
         lines + cp("본문입니다\fhttp://ep/doc/7\f"),
         true,
         {"결재 요청", "일반", "기안 문서", "kim", "김철수", "1204520400", "본문입니다",
          "http://ep/doc/7"}},
        {"CategoryEndedByFormFeed",
         lines + cp("본문\f링크\f전자결재\f"),
         true,
         {"결재 요청", "전자결재", "기안 문서", "kim", "김철수", "1204520400", "본문", "링크"}},
        {"LeadingTabSkipped",
         "\t" + lines + cp("본문\f링크\f"),
         true,
         {"결재 요청", "일반", "기안 문서", "kim", "김철수", "1204520400", "본문", "링크"}},
        {"OnlyOneTabSkipped",
         "\t\t" + lines + cp("본문\f링크\f"),
         true,
         {"\t결재 요청", "일반", "기안 문서", "kim", "김철수", "1204520400", "본문", "링크"}},
        {"EmptyTexts", QByteArray("\n\n\n\n\n\f\f"), true, {"", "일반", "", "", "", "", "", ""}},
        {"CategoryWithoutFormFeed", lines + cp("본문\f링크\f전자결재"), false, kNone},
        {"FourLineTextsOnly", cp("결재 요청\n기안 문서\nkim\n김철수\n본문\f링크\f"), false, kNone},
        {"NoFormFeedAfterBody", lines + cp("본문"), false, kNone},
        {"NoFormFeedAfterLink", lines + cp("본문\f링크"), false, kNone},
        {"Empty", QByteArray(), false, kNone},
    };
}

class AlertTrailer : public ::testing::TestWithParam<TrailerCase> {};

TEST_P(AlertTrailer, ReadsTheEightTextsOrFailsWithoutTouchingTheRecord) {
    const TrailerCase& c = GetParam();
    _tagNotifyEdMD record;
    EXPECT_EQ(CNotifyEdMD::ReadTrailer(c.trailer, record), c.read);
    EXPECT_EQ(textsOf(record), textsOf(c.texts));
}

INSTANTIATE_TEST_SUITE_P(Trailers, AlertTrailer, ::testing::ValuesIn(trailerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

QByteArray alertRecord(const QByteArray& trailer) {
    return cp("approval\n결재 시스템\t") + cp(kSent) + cp("\t0\t쪽지 본문\t") + trailer;
}

class NotifyEdItem : public ::testing::Test {
protected:
    QString write(const QByteArray& text, const char* name = "1204520400001.ed") {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(note_test::writeBytes(path, note_test::noteImage(text, QByteArray())));
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(NotifyEdItem, LoadsARealAlert) {
    const QByteArray text =
        alertRecord(cp("결재 요청\n기안 문서\nkim\n김철수\n1204520400\n본문\f링크\f전자결재\f"));
    CNotifyEdMD item(write(text));

    ASSERT_TRUE(item.IsLoaded());
    EXPECT_EQ(item.GetKind(), CMDFile::kEDoc);
    EXPECT_EQ(textsOf(item), textsOf(AlertTexts{"결재 요청", "전자결재", "기안 문서", "kim",
                                                "김철수", "1204520400", "본문", "링크"}));
    // The alert's body, not the record's.
    EXPECT_EQ(item.GetBody(), u("본문"));
    EXPECT_EQ(item.GetTimeText(), u(kSent));
    EXPECT_EQ(item.GetTextLength(), text.size());
    EXPECT_EQ(item.GetFileLength(), text.size() + CMDFile::kHeaderLength);
    QStringList names{u("stale")};
    QStringList ids{u("stale")};
    item.GetPeerNames(names);
    item.GetPeerIds(ids);
    EXPECT_EQ(names, QStringList{u("결재 시스템")});
    EXPECT_EQ(ids, QStringList{u("approval")});
    EXPECT_TRUE(item.GetTitle().isEmpty());
    EXPECT_TRUE(item.GetReservedTimeText().isEmpty());
    EXPECT_FALSE(item.IsSavable());
    EXPECT_FALSE(item.IsTextKind());
    EXPECT_FALSE(item.HasAttachments());
    note_test::RecordingPrinter printer;
    EXPECT_FALSE(item.Print(&printer));
    EXPECT_TRUE(printer.calls.isEmpty());
    qint64 offset = -1;
    qint64 length = -1;
    item.GetPayloadRange(offset, length);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(length, 0);
}

TEST_F(NotifyEdItem, MalformedItemsDoNotLoadAndAnswerEmpty) {
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"ThirdTextWithoutFormFeed", alertRecord(cp("a\nb\nkim\n김철수\n1\n본문\f링크\f전자결재"))},
        {"FourLineTexts", alertRecord(cp("a\nb\nkim\n김철수\n본문\f링크\f"))},
        {"RecordWithoutFields", cp("approval\n결재 시스템")},
        {"RecordEndingAfterTheTime", cp("approval\n결재 시스템\t") + cp(kSent)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNotifyEdMD item(write(c.text));
        EXPECT_FALSE(item.IsLoaded());
        EXPECT_EQ(textsOf(item), textsOf(kNone));
        EXPECT_TRUE(item.GetBody().isEmpty());
        EXPECT_TRUE(item.GetTimeText().isEmpty());
        QStringList names{u("stale")};
        item.GetPeerNames(names);
        EXPECT_TRUE(names.isEmpty());
    }
}

TEST_F(NotifyEdItem, AFileShorterThanItsHeaderDoesNotLoad) {
    const QString path = dir_.filePath(QStringLiteral("short.ed"));
    ASSERT_TRUE(note_test::writeBytes(path, CMDFile::FormatMDHeader(500) + "approval"));
    EXPECT_FALSE(CNotifyEdMD(path).IsLoaded());
    EXPECT_FALSE(CNotifyEdMD(dir_.filePath(QStringLiteral("missing.ed"))).IsLoaded());
}

TEST_F(NotifyEdItem, FactoryOwnsTheEdExtensionInAnyCase) {
    const QString path = write(alertRecord(cp("a\nb\nc\nd\ne\nf\fg\f")), "1204520400001.ED");
    std::unique_ptr<IMD> item(CNotifyEdMD::CreateFromFile(path));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetKind(), CMDFile::kEDoc);
    EXPECT_TRUE(item->IsLoaded());
    EXPECT_EQ(CNotifyEdMD::CreateFromFile(path + QStringLiteral(".bak")), nullptr);
    EXPECT_EQ(CNotifyEdMD::CreateFromFile(dir_.filePath(QStringLiteral("x.rmb"))), nullptr);
}

}  // namespace
