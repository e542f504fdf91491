#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveFileMD.h"
#include "client/transfer/archive/CSendFileMD.h"
#include "client/transfer/archive/CreateMDFromFile.h"
#include "client/transfer/archive/IPrinter.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/SettingsKeys.h"
#include "platform/Cp949Codec.h"

namespace {

using Entries = QList<MDFieldEntry>;
using Peers = QList<QPair<QString, QString>>;

QByteArray cp(const char* text) {
    return platform::Cp949Codec::encode(QString::fromUtf8(text));
}

QString u(const char* text) {
    return QString::fromUtf8(text);
}

MDFieldEntry entry(const char* name, quint64 size) {
    return {false, size, size, u(name)};
}

MDFieldEntry storedEntry(const char* name, quint64 size, quint64 stored) {
    return {true, size, stored, u(name)};
}

const char* const kSent = "2008년 03월 05일 09:07:02";

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray image(const QByteArray& text, const QByteArray& tail) {
    return CMDFile::FormatMDHeader(text.size()) + text + tail;
}

// An archive of the logged-in user "me" in a temporary folder: the sent
// items' read logs are looked up there.
class FileItems : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        CEnviromentInfo_::SetConfigFilePath(dir_.filePath(QStringLiteral("Messenger.Config")));
        ASSERT_TRUE(CIniWriter(dir_.filePath(QStringLiteral("Messenger.Config")))
                        .WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                     QString::fromLatin1(settings::kDefaultMdPath), dir_.path()));
        CMyInfo_::SetUserId(QStringLiteral("me"));
        CMyInfo_::SetDisplayNames(u("나자신"), QString());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("SendFile/me")));
    }
    void TearDown() override {
        CMyInfo_::ClearAtLogout();
        CEnviromentInfo_::SetConfigFilePath(QString());
    }

    QString write(const char* name, const QByteArray& bytes) {
        const QString path = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    QString sendFileFolder() const { return dir_.filePath(QStringLiteral("SendFile/me/")); }

    QTemporaryDir dir_;
};

// Received file items as a Windows client writes them: the record's
// trailer lists the files, whose bytes follow the record text.
struct ReceivedItem {
    const char* name;
    QByteArray text;
    QByteArray payloads;
    Entries files;
    Peers peers;
    QString body;
};

void PrintTo(const ReceivedItem& item, std::ostream* os) {
    *os << item.name;
}

class ReceivedFileItems : public FileItems, public ::testing::WithParamInterface<ReceivedItem> {};

TEST_P(ReceivedFileItems, LoadAndWriteBackByteForByte) {
    const ReceivedItem& item = GetParam();
    const QByteArray bytes = image(item.text, item.payloads);
    const QString path = write("item.rfb", bytes);

    CReceiveFileMD md(path);

    ASSERT_TRUE(md.IsLoaded());
    EXPECT_EQ(md.GetKind(), CMDFile::kReceiveFile);
    EXPECT_EQ(md.GetTextLength(), item.text.size());
    EXPECT_EQ(md.GetFileLength(), bytes.size());
    Entries files;
    md.GetAttachments(files);
    EXPECT_EQ(files, item.files);
    Peers peers;
    md.GetPeers(peers);
    EXPECT_EQ(peers, item.peers);
    EXPECT_EQ(md.GetBody(), item.body);
    EXPECT_EQ(md.GetTimeText(), u(kSent));
    EXPECT_TRUE(md.GetTitle().isEmpty());

    // Each payload starts where the ones before it end.
    qint64 offset = 16 + item.text.size();
    for (qsizetype i = 0; i < files.size(); ++i) {
        EXPECT_EQ(md.GetAttachmentOffset(i), offset);
        offset += static_cast<qint64>(files[i].nSize2);
    }
    EXPECT_EQ(offset, bytes.size());

    _tagMessengerData record;
    record.m_nKind = CMDFile::kReceiveFile;
    record.m_lstPeer = peers;
    record.m_strTime = md.GetTimeText();
    record.m_strField3 = QStringLiteral("0");
    record.m_strBody = md.GetBody();
    const QByteArray rebuilt = CMDFile::BuildMDRecord(record, CFileMD::BuildAttachmentList(files));
    EXPECT_EQ(CMDFile::BuildMDImage(rebuilt, item.payloads), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ReceivedFileItems,
    ::testing::Values(
        ReceivedItem{"OneFile",
                     cp("choi\n최민호\t2008년 03월 05일 09:07:02\t0\t\t\tplan.txt\n5\f"),
                     "hello",
                     {entry("plan.txt", 5)},
                     {{u("choi"), u("최민호")}},
                     QString()},
        ReceivedItem{"TwoFilesOneWithStoredSize",
                     cp("choi\n최민호\t2008년 03월 05일 09:07:02\t0\t파일 보냅니다\t\t"
                        "계획.txt\n5\vlogo.png\n3\n2\f"),
                     "hellopn",
                     {entry("계획.txt", 5), storedEntry("logo.png", 3, 2)},
                     {{u("choi"), u("최민호")}},
                     u("파일 보냅니다")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CFileMDList, ParsesTheReceivedTrailer) {
    struct Row {
        const char* name;
        QByteArray text;
        bool parsed;
        Entries entries;
    };
    const Row rows[] = {
        {"OneEntryWithoutEnd", "a.bin\n2048", true, {entry("a.bin", 2048)}},
        {"LeadingTabAndFormFeed", "\ta\n1\vb\n2\f", true, {entry("a", 1), entry("b", 2)}},
        {"StoredSizeRunsPastFormFeed", "a\n30\n45\f", true, {storedEntry("a", 30, 45)}},
        {"FormFeedEndsAnEntryLikeVt", "a\n1\fb\n2", true, {entry("a", 1), entry("b", 2)}},
        {"SizeBeyondFourGiB", "big.iso\n6000000000\f", true, {entry("big.iso", 6000000000ull)}},
        {"Empty", "", false, {}},
        {"LoneFormFeed", "\f", false, {}},
        {"TabAndFormFeed", "\t\f", false, {}},
        {"LoneTab", "\t", false, {}},
        {"NameWithoutLf", "\ta\n1\vb", false, {entry("a", 1)}},
        {"NegativeSize", "a\n-5\f", false, {}},
        {"SizePastAnyOffset", "a\n99999999999999999999\f", false, {}},
    };
    for (const Row& row : rows) {
        Entries entries;
        EXPECT_EQ(CFileMD::ParseAttachmentList(row.text, entries), row.parsed) << row.name;
        EXPECT_EQ(entries, row.entries) << row.name;
    }
}

TEST(CFileMDList, SentSourceList) {
    struct Row {
        const char* name;
        QByteArray text;
        bool parsed;
        Entries entries;
    };
    const Row rows[] = {
        {"Empty", "", true, {}},
        {"WindowsPaths",
         cp("C:\\문서\\a.txt\n120\vC:\\b.doc\n30"),
         true,
         {entry("C:\\문서\\a.txt", 120), entry("C:\\b.doc", 30)}},
        {"EndsWithFormFeed", "/home/u/a\n7\f", true, {entry("/home/u/a", 7)}},
        {"SecondNumberIsNotRead", "/a\n7\n9", true, {entry("/a", 7)}},
        {"EntryWithoutLf", "/a\n7\v/b", false, {entry("/a", 7)}},
    };
    for (const Row& row : rows) {
        Entries entries;
        EXPECT_EQ(CSendFileMD::ParseSourceList(row.text, entries), row.parsed) << row.name;
        EXPECT_EQ(entries, row.entries) << row.name;
    }
}

TEST_F(FileItems, SentItemLoadsWritesBackAndReadsItsLog) {
    const Entries sources = {entry("C:\\Users\\lee\\보고서.doc", 120), entry("/home/me/a.txt", 5)};
    const QByteArray text = cp("lee\n이영희\vpark\n박민수\t2008년 03월 05일 09:07:02\t0\t\t") +
                            cp("보고서.doc\n120\va.txt\n5\f");
    const QByteArray tail = CSendFileMD::BuildSourceList(sources);
    ASSERT_EQ(tail, cp("C:\\Users\\lee\\보고서.doc\n120\v/home/me/a.txt\n5"));
    const QByteArray bytes = image(text, tail);
    ASSERT_TRUE(writeBytes(sendFileFolder() + u("2008년03월05일090702.log"),
                           "lee:20080305100000\npark:2008030510\n"));

    CSendFileMD md(write("item.sfb", bytes));

    ASSERT_TRUE(md.IsLoaded());
    Entries files;
    md.GetAttachments(files);
    EXPECT_EQ(files, sources);
    QList<QPair<QString, QString>> log;
    md.GetReadLog(log);
    EXPECT_EQ(log, (QList<QPair<QString, QString>>{{u("lee"), u("2008-03-05 10:00:00")}}));
    QStringList names;
    md.GetPeerNames(names);
    EXPECT_EQ(names, (QStringList{u("이영희"), u("박민수")}));
    EXPECT_EQ(md.GetPeerNameById(QStringLiteral("park")), u("박민수"));
    EXPECT_EQ(md.GetPeerNameById(QStringLiteral("me")), u("나자신"));
    EXPECT_EQ(md.GetPeerNameById(QStringLiteral("nobody")), QStringLiteral("nobody"));

    _tagMessengerData record;
    record.m_nKind = CMDFile::kSendFile;
    Peers peers;
    md.GetPeers(peers);
    record.m_lstPeer = peers;
    record.m_strTime = md.GetTimeText();
    record.m_strField3 = QStringLiteral("0");
    EXPECT_EQ(
        CMDFile::BuildMDImage(CMDFile::BuildMDRecord(record, CSendFileMD::BuildNamesList(files)),
                              CSendFileMD::BuildSourceList(files)),
        bytes);
}

TEST_F(FileItems, SentItemEndingAfterItsRecordHasNoFilesButItsLog) {
    const QByteArray text = cp("lee\n이영희\t2008년 03월 05일 09:07:02\t0\t\tplan.txt\n5\f");
    ASSERT_TRUE(
        writeBytes(sendFileFolder() + u("2008년03월05일090702.log"), "lee:20080305100000\n"));

    CSendFileMD md(write("empty.sfb", image(text, {})));

    ASSERT_TRUE(md.IsLoaded());
    Entries files;
    md.GetAttachments(files);
    EXPECT_TRUE(files.isEmpty());
    QList<QPair<QString, QString>> log;
    md.GetReadLog(log);
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(md.HasAttachments());
}

TEST_F(FileItems, SentItemWithADamagedListDoesNotLoadNorReadItsLog) {
    const QByteArray text = cp("lee\n이영희\t2008년 03월 05일 09:07:02\t0\t\tplan.txt\n5\f");
    ASSERT_TRUE(
        writeBytes(sendFileFolder() + u("2008년03월05일090702.log"), "lee:20080305100000\n"));

    CSendFileMD md(write("bad.sfb", image(text, "/home/u/plan.txt")));

    EXPECT_FALSE(md.IsLoaded());
    QList<QPair<QString, QString>> log;
    md.GetReadLog(log);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(md.GetTimeText().isEmpty());
}

TEST_F(FileItems, MalformedReceivedItemsDoNotLoad) {
    const QByteArray good = cp("choi\n최민호\t2008년 03월 05일 09:07:02\t0\t\t");
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"EmptyTrailer", image(good.chopped(1), {})},
        {"OnlyFormFeed", image(good + "\f", {})},
        {"TabAndFormFeed", image(good + "\t\f", {})},
        {"NameWithoutLf", image(good + "plan.txt\f", "hello")},
        {"RecordWithoutPeerLf", image(cp("choi\t시간\t0\t\t\ta\n1\f"), "x")},
        {"HeaderLongerThanFile", CMDFile::FormatMDHeader(500) + good + "a\n1\f"},
        {"ZeroHeader", QByteArray(16, '0') + good + "a\n1\f"},
        {"Empty", {}},
    };
    for (const Row& row : rows) {
        CReceiveFileMD md(write("bad.rfb", row.bytes));
        EXPECT_FALSE(md.IsLoaded()) << row.name;
        Entries files;
        md.GetAttachments(files);
        EXPECT_TRUE(files.isEmpty()) << row.name;
        EXPECT_TRUE(md.HasAttachments()) << row.name;
        EXPECT_TRUE(md.GetBody().isEmpty()) << row.name;
        EXPECT_EQ(md.GetAttachmentOffset(0), -1) << row.name;
    }
}

TEST_F(FileItems, OffsetsPastTwoAndFourGiBStayExact) {
    // The payloads are not there: only the offsets are computed.
    const QByteArray text = cp("choi\n최민호\t2008년 03월 05일 09:07:02\t0\t\t") +
                            "a.iso\n3000000000\vb.iso\n5000000000\vc.txt\n1\f";
    CReceiveFileMD md(write("big.rfb", image(text, {})));

    ASSERT_TRUE(md.IsLoaded());
    const qint64 first = 16 + text.size();
    EXPECT_EQ(md.GetAttachmentOffset(0), first);
    EXPECT_EQ(md.GetAttachmentOffset(1), first + 3000000000ll);
    EXPECT_EQ(md.GetAttachmentOffset(2), first + 8000000000ll);
    EXPECT_EQ(md.GetAttachmentOffset(3), -1);
}

TEST_F(FileItems, FileItemsAreNeitherPrintedNorSavedAsText) {
    class CountingPrinter : public IPrinter {
    public:
        void Clear() override { ++calls; }
        bool PrintOut() override { return ++calls > 0; }
        bool AddStream(const _tagPrinterStream*) override { return ++calls > 0; }
        int calls = 0;
    };
    const QByteArray text = cp("choi\n최민호\t2008년 03월 05일 09:07:02\t0\t본문\t\ta\n1\f");
    const QString received = write("a.rfb", image(text, "x"));
    const QString sent = write("a.sfb", image(text, {}));
    for (const QString& path : {received, sent}) {
        std::unique_ptr<IMD> md(CFileMD::CreateFromFile(path));
        ASSERT_TRUE(md);
        ASSERT_TRUE(md->IsLoaded());
        CountingPrinter printer;
        EXPECT_FALSE(md->Print(&printer));
        EXPECT_EQ(printer.calls, 0);
        EXPECT_FALSE(md->IsSavable());
        EXPECT_FALSE(md->IsTextKind());
        EXPECT_TRUE(md->GetTitle().isEmpty());
        EXPECT_EQ(md->GetBody(), u("본문"));
        qint64 offset = -1;
        qint64 length = -1;
        md->GetPayloadRange(offset, length);
        EXPECT_EQ(offset, 0);
        EXPECT_EQ(length, 0);
        QString result;
        EXPECT_FALSE(md->SaveAs(dir_.filePath(QStringLiteral("out.txt")), result));
        EXPECT_EQ(result, u("파일 저장이 실패하였습니다. 지원하지 않는 기능입니다."));
    }
}

TEST_F(FileItems, FactoryPicksTheKindByTheEnding) {
    const QByteArray text = cp("choi\n최민호\t2008년 03월 05일 09:07:02\t0\t\t\ta\n1\f");
    struct Row {
        const char* name;
        int kind;
    };
    const Row rows[] = {{"x.rfb", CMDFile::kReceiveFile},
                        {"x.RFB", CMDFile::kReceiveFile},
                        {"x.sfb", CMDFile::kSendFile},
                        {"x.SfB", CMDFile::kSendFile},
                        {"x.rfb.bak", 0},
                        {"x.rmb", 0}};
    for (const Row& row : rows) {
        const QString path = write(row.name, image(text, "x"));
        std::unique_ptr<IMD> md(CFileMD::CreateFromFile(path));
        EXPECT_EQ(md ? md->GetKind() : 0, row.kind) << row.name;
        if (row.kind != 0) {
            std::unique_ptr<IMD> opened(CreateMDFromFile(path, nullptr));
            EXPECT_EQ(opened ? opened->GetKind() : 0, row.kind) << row.name;
        }
    }
}

TEST_F(FileItems, ReceivedPeerLookups) {
    const QByteArray text =
        cp("choi\n최민호\vkim\n김철수\t2008년 03월 05일 09:07:02\t0\t\t\ta\n1\f");
    CReceiveFileMD md(write("p.rfb", image(text, "x")));
    ASSERT_TRUE(md.IsLoaded());
    QStringList names{u("stale")};
    md.GetPeerNames(names);
    EXPECT_EQ(names, QStringList{u("최민호")});
    QStringList ids;
    md.GetPeerIds(ids);
    EXPECT_EQ(ids, QStringList{u("choi")});
    EXPECT_EQ(md.GetPeerIdByName(u("김철수")), u("kim"));
    EXPECT_TRUE(md.GetPeerIdByName(u("없음")).isEmpty());
}

}  // namespace
