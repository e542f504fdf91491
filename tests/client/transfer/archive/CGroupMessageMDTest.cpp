#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CGroupMessageMD.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/transfer/archive/CSendGroupMessageMD.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "core/CMyInfo_.h"
#include "platform/Cp949Codec.h"
#include "tests/client/transfer/archive/RecordingPageSink.h"

namespace {

using archive::test::RecordingChooser;
using GroupFiles = QList<MDGroupFileEntry>;
using Entries = QList<MDFieldEntry>;
using Receivers = QList<MDReceiverEntry>;

QByteArray cp(const char* text) {
    return platform::Cp949Codec::encode(QString::fromUtf8(text));
}

QString u(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray image(const QByteArray& text, const QByteArray& tail) {
    return CMDFile::FormatMDHeader(text.size()) + text + tail;
}

const QByteArray kReceived =
    cp("kim\v김철수\t2008년 03월 05일 09:07:02\tGM-0042\t공지{{{TAB}}}사항\t"
       "내일{{{FORM_FEED}}}휴무\t1\f");
const QByteArray kSent =
    cp("G\vD100\v개발팀\v1\nU\vlee\v이영희\v0\t2008년 03월 05일 09:07:02\tGM-0043\t회의\t"
       "3시 회의\ta.txt\v10\t0\f");

class GroupItems : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CMyInfo_::SetDisplayNames(u("나자신"), QString());
    }
    void TearDown() override { CMyInfo_::ClearAtLogout(); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(GroupItems, ReceivedMessageLoadsAndWritesBackByteForByte) {
    const QByteArray tail = cp("보고서.doc\v2048\nKEY-1\na.txt\v7\n/home/me/받은 파일/a.txt\n");
    const QByteArray bytes = image(kReceived, tail);

    CReceiveGroupMessageMD md(write(QStringLiteral("m.rgb"), bytes));

    ASSERT_TRUE(md.IsLoaded());
    EXPECT_EQ(md.GetKind(), CMDFile::kReceiveGroupMessage);
    EXPECT_TRUE(md.IsUrgent());
    EXPECT_EQ(md.GetMessageKey(), QStringLiteral("GM-0042"));
    EXPECT_EQ(md.GetTitle(), u("공지\t사항"));
    EXPECT_EQ(md.GetBody(), u("내일\f휴무"));
    EXPECT_EQ(md.GetTimeText(), u("2008년 03월 05일 09:07:02"));
    EXPECT_TRUE(md.GetReservedTimeText().isEmpty());
    EXPECT_FALSE(md.IsReadConfirmRequested());
    EXPECT_TRUE(md.HasAttachments());
    GroupFiles files;
    md.GetAttachments(files);
    EXPECT_EQ(files, (GroupFiles{{u("보고서.doc"), false, 2048, 2048, u("KEY-1")},
                                 {u("a.txt"), false, 7, 7, u("/home/me/받은 파일/a.txt")}}));
    QStringList names;
    md.GetPeerNames(names);
    EXPECT_EQ(names, QStringList{u("김철수")});
    EXPECT_EQ(md.GetPeerIdByName(u("김철수")), QStringLiteral("kim"));
    qint64 offset = 0;
    qint64 length = 0;
    md.GetPayloadRange(offset, length);
    EXPECT_EQ(offset, 16 + kReceived.size());
    EXPECT_EQ(length, tail.size());

    _tagReceiveGroupMessageMD record;
    ASSERT_TRUE(CReceiveGroupMessageMD::ParseRecord(kReceived, record));
    EXPECT_EQ(CMDFile::BuildMDImage(CReceiveGroupMessageMD::BuildRecord(record),
                                    CReceiveGroupMessageMD::BuildFileList(files)),
              bytes);
}

TEST_F(GroupItems, SentMessageLoadsAndWritesBackByteForByte) {
    const QByteArray tail = cp("a.txt\v10\n보고서.doc\v6000000000");
    const QByteArray bytes = image(kSent, tail);

    CSendGroupMessageMD md(write(QStringLiteral("m.sgb"), bytes));

    ASSERT_TRUE(md.IsLoaded());
    EXPECT_EQ(md.GetKind(), CMDFile::kSendGroupMessage);
    EXPECT_FALSE(md.IsUrgent());
    EXPECT_EQ(md.GetMessageKey(), QStringLiteral("GM-0043"));
    EXPECT_EQ(md.GetTitle(), u("회의"));
    EXPECT_EQ(md.GetBody(), u("3시 회의"));
    Entries files;
    md.GetAttachments(files);
    EXPECT_EQ(files, (Entries{{false, 10, 10, u("a.txt")},
                              {false, 6000000000ull, 6000000000ull, u("보고서.doc")}}));
    EXPECT_EQ(md.GetReceiverName(QStringLiteral("D100")), u("개발팀"));
    EXPECT_EQ(md.GetReceiverName(QStringLiteral("me")), u("나자신"));
    EXPECT_EQ(md.GetReceiverName(QStringLiteral("X9")), QStringLiteral("X9"));

    _tagSendGroupMessageMD record;
    ASSERT_TRUE(CSendGroupMessageMD::ParseRecord(kSent, record));
    EXPECT_EQ(record.m_lstReceiver, (Receivers{{u("D100"), u("개발팀"), false, true},
                                               {u("lee"), u("이영희"), true, false}}));
    EXPECT_EQ(CMDFile::BuildMDImage(CSendGroupMessageMD::BuildRecord(record, "a.txt\v10"),
                                    CSendGroupMessageMD::BuildFileList(files)),
              bytes);
}

TEST(GroupMessageGrammar, ReceivedRecords) {
    struct Row {
        const char* name;
        QByteArray text;
        bool parsed;
        const char* error;
        bool urgent;
    };
    const Row rows[] = {
        {"Urgent", "kim\vK\tt\tkey\ts\tb\t1\f", true, "", true},
        {"NotUrgent", "kim\vK\tt\tkey\ts\tb\t0\f", true, "", false},
        {"FlagMustBeExactlyOne", "kim\vK\tt\tkey\ts\tb\t11\f", true, "", false},
        {"LastFieldToTheEnd", "kim\vK\tt\tkey\ts\tb\t1", true, "", true},
        {"TwoSenders", "a\vA\nb\vB\tt\tk\ts\tb\t1\f", true, "", true},
        {"Empty", "", false, "empty record text", false},
        {"ItemWithoutVt", "kim\tt\tkey\ts\tb\t1\f", false, "IndexOutOfRangeException", false},
        {"BeginsWithLf", "\nkim\vK\tt\tk\ts\tb\t1\f", false, "InvalidDataException", false},
        {"ItemAfterLfBeginsWithLf", "a\vA\n\nb\vB\tt\tk\ts\tb\t1", false, "InvalidDataException",
         false},
        {"EndsInsideTheList", "kim\vK\nlee\vL", false, "IndexOutOfRangeException", false},
        {"NameRunsToTheEnd", "kim\vK", false, "IndexOutOfRangeException", false},
        {"UrgentFieldMissing", "kim\vK\tt\tkey\ts\tb\f", false, "IndexOutOfRangeException", false},
        {"NoFieldsAfterList", "kim\vK\t", false, "IndexOutOfRangeException", false},
    };
    for (const Row& row : rows) {
        _tagReceiveGroupMessageMD record;
        record.m_strSubject = QStringLiteral("stale");
        QString error;
        EXPECT_EQ(CReceiveGroupMessageMD::ParseRecord(row.text, record, &error), row.parsed)
            << row.name;
        EXPECT_EQ(error, QLatin1String(row.error)) << row.name;
        EXPECT_EQ(record.m_bUrgent, row.urgent) << row.name;
        if (!row.parsed) {
            EXPECT_TRUE(record.m_lstPeer.isEmpty() && record.m_strSubject.isEmpty() &&
                        record.m_nTextLength == 0)
                << row.name;
        } else {
            EXPECT_EQ(record.m_nTextLength, row.text.size()) << row.name;
        }
    }
}

TEST(GroupMessageGrammar, SentRecords) {
    struct Row {
        const char* name;
        QByteArray text;
        bool parsed;
        const char* error;
        bool urgent;
    };
    const Row rows[] = {
        {"Urgent", "U\vlee\vL\v0\tt\tk\ts\tb\tfiles\t1\f", true, "", true},
        {"NotUrgent", "U\vlee\vL\v0\tt\tk\ts\tb\tfiles\t0\f", true, "", false},
        {"SkippedFieldMayBeEmpty", "G\vD\vDept\v1\tt\tk\ts\tb\t\t1\f", true, "", true},
        {"Empty", "", false, "empty record text", false},
        {"BeginsWithLf", "\nU\vlee\vL\v0\tt\tk\ts\tb\tf\t1\f", false, "InvalidDataException",
         false},
        {"ThreePartsOnly", "U\vlee\vL\tt\tk\ts\tb\tf\t1\f", false, "IndexOutOfRangeException",
         false},
        {"UrgentFieldMissing", "U\vlee\vL\v0\tt\tk\ts\tb\tf\f", false, "IndexOutOfRangeException",
         false},
    };
    for (const Row& row : rows) {
        _tagSendGroupMessageMD record;
        QString error;
        EXPECT_EQ(CSendGroupMessageMD::ParseRecord(row.text, record, &error), row.parsed)
            << row.name;
        EXPECT_EQ(error, QLatin1String(row.error)) << row.name;
        EXPECT_EQ(record.m_bUrgent, row.urgent) << row.name;
        EXPECT_TRUE(record.m_lstPeer.isEmpty()) << row.name;
        if (!row.parsed) {
            EXPECT_TRUE(record.m_lstReceiver.isEmpty()) << row.name;
        }
    }
}

TEST(GroupMessageGrammar, ReceivedFileLists) {
    struct Row {
        const char* name;
        QByteArray text;
        GroupFiles entries;
    };
    const MDGroupFileEntry a{u("a"), false, 1, 1, u("K1")};
    const MDGroupFileEntry b{u("b"), false, 2, 2, u("K2")};
    const Row rows[] = {
        {"TwoBytesHoldNone", "a\v", {}},
        {"Entries", "a\v1\nK1\nb\v2\nK2\n", {a, b}},
        {"CrLfAtTheEnd", "a\v1\nK1\r\n", {{u("a"), false, 1, 1, u("K1")}}},
        {"KeyToTheEnd", "a\v1\n K1 ", {a}},
        {"KeyEndsAtFormFeed", "a\v1\nK1\fb\v2\nK2\n", {a, b}},
        {"DamageKeepsWhatCameBefore", "a\v1\nK1\nb\v2", {a}},
        {"EntryWithoutVt", "a\v1\nK1\nbroken\n", {a}},
    };
    for (const Row& row : rows) {
        GroupFiles entries;
        CReceiveGroupMessageMD::ParseFileList(row.text, entries);
        EXPECT_EQ(entries, row.entries) << row.name;
    }
}

TEST(GroupMessageGrammar, SentFileLists) {
    struct Row {
        const char* name;
        QByteArray text;
        bool parsed;
        Entries entries;
    };
    const MDFieldEntry a{false, 1, 1, u("a")};
    const MDFieldEntry b{false, 2, 2, u("b")};
    const Row rows[] = {
        {"Empty", "", true, {}},
        {"TwoBytes", "x\v", true, {{false, 0, 0, u("x")}}},
        {"LfSeparated", "a\v1\nb\v2", true, {a, b}},
        {"FormFeedSeparated", "a\v1\fb\v2", true, {a, b}},
        {"TrailingLfWantsAnotherEntry", "a\v1\n", false, {a}},
        {"NameWithoutVt", "a\v1\nb", false, {a}},
        {"NegativeSize", "a\v-1", false, {}},
    };
    for (const Row& row : rows) {
        Entries entries;
        EXPECT_EQ(CSendGroupMessageMD::ParseFileList(row.text, entries), row.parsed) << row.name;
        EXPECT_EQ(entries, row.entries) << row.name;
    }
}

TEST_F(GroupItems, TwoByteListsAfterTheRecord) {
    CSendGroupMessageMD sent(write(QStringLiteral("two.sgb"), image(kSent, "x\v")));
    CReceiveGroupMessageMD received(write(QStringLiteral("two.rgb"), image(kReceived, "x\v")));

    ASSERT_TRUE(sent.IsLoaded());
    Entries sentFiles;
    sent.GetAttachments(sentFiles);
    EXPECT_EQ(sentFiles.size(), 1);
    ASSERT_TRUE(received.IsLoaded());
    EXPECT_FALSE(received.HasAttachments());
}

TEST_F(GroupItems, DamagedListsLoadOnlyTheReceivedKind) {
    CReceiveGroupMessageMD received(
        write(QStringLiteral("d.rgb"), image(kReceived, "a\v1\nK1\nb\v2")));
    CSendGroupMessageMD sent(write(QStringLiteral("d.sgb"), image(kSent, "a\v1\nb")));

    ASSERT_TRUE(received.IsLoaded());
    GroupFiles files;
    received.GetAttachments(files);
    EXPECT_EQ(files, (GroupFiles{{u("a"), false, 1, 1, u("K1")}}));
    EXPECT_FALSE(sent.IsLoaded());
    EXPECT_TRUE(sent.GetBody().isEmpty());
}

TEST_F(GroupItems, MalformedItemsDoNotLoad) {
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"NoVtInSender", image("kim\tt\tk\ts\tb\t1\f", {})},
        {"StartsWithLf", image("\nkim\vK\tt\tk\ts\tb\t1\f", {})},
        {"HeaderPastTheEnd", CMDFile::FormatMDHeader(kReceived.size() + 1) + kReceived},
        {"NoHeader", "kim"},
    };
    for (const Row& row : rows) {
        for (const char* extension : {"rgb", "sgb"}) {
            std::unique_ptr<IMD> md(CGroupMessageMD::CreateFromFile(
                write(QStringLiteral("bad.") + QLatin1String(extension), row.bytes)));
            ASSERT_TRUE(md) << row.name;
            EXPECT_FALSE(md->IsLoaded()) << row.name << " " << extension;
            EXPECT_TRUE(md->GetTitle().isEmpty()) << row.name;
            QString result;
            EXPECT_FALSE(md->SaveAs(dir_.filePath(QStringLiteral("out.txt")), result));
            EXPECT_EQ(result,
                      u("파일 저장이 실패하였습니다. 읽어들인 데이터가 존재하지 않습니다."));
        }
    }
}

TEST_F(GroupItems, SentPeersAreLeftAsHandedIn) {
    CSendGroupMessageMD md(write(QStringLiteral("p.sgb"), image(kSent, {})));
    ASSERT_TRUE(md.IsLoaded());
    QList<QPair<QString, QString>> peers{{u("x"), u("y")}};
    md.GetPeers(peers);
    EXPECT_EQ(peers, (QList<QPair<QString, QString>>{{u("x"), u("y")}}));
    QStringList names{u("n")};
    md.GetPeerNames(names);
    EXPECT_EQ(names, QStringList{u("n")});
    QStringList ids{u("i")};
    md.GetPeerIds(ids);
    EXPECT_EQ(ids, QStringList{u("i")});
}

TEST_F(GroupItems, FactoryPicksTheKindByTheEnding) {
    struct Row {
        const char* name;
        int kind;
    };
    const Row rows[] = {{"a.rgb", CMDFile::kReceiveGroupMessage},
                        {"a.RGB", CMDFile::kReceiveGroupMessage},
                        {"a.sgb", CMDFile::kSendGroupMessage},
                        {"a.sgb.old", 0},
                        {"a.rfb", 0}};
    for (const Row& row : rows) {
        const QString path = write(QLatin1String(row.name), image(kSent, {}));
        std::unique_ptr<IMD> md(CGroupMessageMD::CreateFromFile(path));
        EXPECT_EQ(md ? md->GetKind() : 0, row.kind) << row.name;
        if (row.kind != 0) {
            std::unique_ptr<IMD> opened(CreateMDFromFile(path, nullptr));
            EXPECT_EQ(opened ? opened->GetKind() : 0, row.kind) << row.name;
        }
    }
}

// Printed through the text printer onto a recording page: the lines that
// reach the page, in order.
TEST_F(GroupItems, PrintsTheirPage) {
    struct Row {
        const char* name;
        QString file;
        QByteArray text;
        QString title;
        QStringList body;
    };
    const Row rows[] = {
        {"Received",
         QStringLiteral("r.rgb"),
         kReceived,
         u("메신저 / 받은 동보 메시지"),
         {QString(), QString(), u("보낸 사람 : 김철수"), QString(),
          u("보낸 시간 : 2008년 03월 05일 09:07:02"), QString(), u("내용 : 내일\f휴무")}},
        {"Sent",
         QStringLiteral("s.sgb"),
         kSent,
         u("메신저 / 보낸 동보 메시지"),
         {QString(), QString(), u("수신처 : 개발팀(모든 하위 부서), 이영희"), QString(),
          u("보낸 시간 : 2008년 03월 05일 09:07:02"), QString(), u("내용 : 3시 회의")}},
    };
    for (const Row& row : rows) {
        RecordingChooser chooser(archive::test::PageGeometry{200, 400, 4000, 10000, 90, 11});
        std::unique_ptr<IMD> md(
            CGroupMessageMD::CreateFromFile(write(row.file, image(row.text, {}))));
        ASSERT_TRUE(md && md->IsLoaded()) << row.name;
        CTextStreamPrinter printer(QStringLiteral("doc"));

        ASSERT_TRUE(md->Print(&printer)) << row.name;

        ASSERT_FALSE(chooser.record.pages.isEmpty()) << row.name;
        QStringList lines = chooser.record.allBodyLines();
        ASSERT_GE(lines.size(), 2) << row.name;
        EXPECT_EQ(lines.takeFirst(), QString()) << row.name;
        EXPECT_EQ(lines.takeFirst(), row.title) << row.name;
        EXPECT_EQ(lines, row.body) << row.name;
    }
}

TEST_F(GroupItems, PrintingStopsAtARefusedLineAndNeverTouchesAPrinterWhenNotLoaded) {
    class Refusing : public IPrinter {
    public:
        void Clear() override { calls << QStringLiteral("Clear"); }
        bool PrintOut() override {
            calls << QStringLiteral("PrintOut");
            return true;
        }
        bool AddStream(const _tagPrinterStream*) override {
            calls << QStringLiteral("AddStream");
            return calls.count(QStringLiteral("AddStream")) < refuseAt;
        }
        QStringList calls;
        int refuseAt = 1000;
    };
    CSendGroupMessageMD loaded(write(QStringLiteral("ok.sgb"), image(kSent, {})));
    Refusing refusing;
    refusing.refuseAt = 5;
    EXPECT_FALSE(loaded.Print(&refusing));
    EXPECT_EQ(refusing.calls.size(), 6);
    EXPECT_FALSE(refusing.calls.contains(QStringLiteral("PrintOut")));

    Refusing all;
    EXPECT_TRUE(loaded.Print(&all));
    EXPECT_EQ(all.calls.count(QStringLiteral("AddStream")), 9);
    EXPECT_EQ(all.calls.last(), QStringLiteral("PrintOut"));

    CReceiveGroupMessageMD broken(write(QStringLiteral("bad.rgb"), image("x", {})));
    Refusing untouched;
    EXPECT_FALSE(broken.Print(&untouched));
    EXPECT_TRUE(untouched.calls.isEmpty());
}

}  // namespace
