#include <memory>
#include <optional>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CMessageMD.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "client/transfer/archive/CSendMessageMD.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "core/CMyInfo_.h"
#include "tests/client/transfer/archive/NoteTestFiles.h"

namespace {

using namespace note_test;
using Peers = QList<QPair<QString, QString>>;
using Entries = QList<MDFieldEntry>;

MDFieldEntry entry(const char* name, quint64 size, std::optional<quint64> stored = {}) {
    return MDFieldEntry{stored.has_value(), size, stored.value_or(size), u(name)};
}

// ---- the attachment list ----

struct ListCase {
    const char* name;
    QByteArray text;
    bool ok;
    Entries entries;
};

class AttachmentList : public ::testing::TestWithParam<ListCase> {};

TEST_P(AttachmentList, ParsesEntriesInFileOrder) {
    const ListCase& item = GetParam();
    Entries entries;
    EXPECT_EQ(CMessageMD::ParseAttachmentList(item.text, entries), item.ok);
    EXPECT_EQ(entries, item.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttachmentList,
    ::testing::Values(
        ListCase{"Empty", "", true, {}}, ListCase{"OnlyFormFeed", "\f", true, {}},
        ListCase{"TabFormFeed", "\t\f", true, {}},
        ListCase{"OneNumberThenSecondNumber",
                 "a.txt\n120\vb.bin\n30\n45\f",
                 true,
                 {entry("a.txt", 120), entry("b.bin", 30, 45)}},
        ListCase{"LeadingTabSkipped", "\ta.txt\n5\f", true, {entry("a.txt", 5)}},
        ListCase{"KoreanName", cp("보고서.doc\n30\f"), true, {entry("보고서.doc", 30)}},
        ListCase{"EndsWithoutTerminator", "a\n7", true, {entry("a", 7)}},
        ListCase{"SecondNumberNotEndedByFormFeed", "a\n1\n2\fjunk", true, {entry("a", 1, 2)}},
        ListCase{"LeadingDigitsOnly", "a\n12kb\vb\n x9\f", true, {entry("a", 12), entry("b", 0)}},
        ListCase{"SizesPastFourGiB",
                 "big.iso\n5000000000\n6000000000\vsmall\n4294967296\f",
                 true,
                 {entry("big.iso", 5000000000ULL, 6000000000ULL), entry("small", 4294967296ULL)}},
        ListCase{"NameWithoutLineFeed", "a.txt", false, {}},
        ListCase{"LaterNameWithoutLineFeed", "a\n1\vb.txt\f", false, {entry("a", 1)}},
        ListCase{"SizeTooLargeForAnOffset", "a\n99999999999999999999\f", false, {}},
        ListCase{"NegativeStoredSize", "a\n1\n-5\f", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- real notes ----

struct NoteCase {
    const char* name;
    int kind;
    QByteArray header;  // empty: the current 16-digit header
    QByteArray text;
    QByteArray rtf;
    QByteArray attachmentBytes;
    Peers peers;
    QString time;
    QString reservedTime;
    QString title;
    QString body;
    bool readConfirm;
    Entries attachments;
    QString rtfText;
    // The trailer as written, for writing the record back; nullopt for the
    // older header, whose record has no field 3.
    std::optional<QByteArray> trailer;
};

QByteArray fill(qsizetype size, char byte) {
    return QByteArray(size, byte);
}

std::vector<NoteCase> realNotes() {
    const QByteArray sent = cp(kSent);
    const QByteArray rtfA = rtfOf("Hello");
    const QByteArray rtfB = rtfOf("Report attached");
    const QByteArray rtfOld = rtfOf("Old note");
    const QByteArray oldText = cp("kim\n김철수\t") + sent + "\t" + CMDFile::kReadConfirmMark +
                               cp("옛 제목{{{TACSS}}}옛 본문\t\f");
    return {
        {"ReceivedWithReceipt",
         CMDFile::kReceiveMessage,
         {},
         cp("kim\n김철수\t") + sent + "\t" + QByteArray::number(rtfA.size()) + "\t" +
             CMDFile::kReadConfirmMark + cp("회의{{{TACSS}}}내일 10시\t\f"),
         rtfA,
         {},
         Peers{{u("kim"), u("김철수")}},
         u(kSent),
         {},
         u("회의"),
         u("내일 10시"),
         true,
         {},
         u("Hello"),
         QByteArray("\f")},
        {"ReceivedWithAttachments",
         CMDFile::kReceiveMessage,
         {},
         cp("kim\n김철수\t") + sent + "\t" + QByteArray::number(rtfB.size()) +
             cp("\t보고{{{TACSS}}}첨부{{{TAB}}}확인\ta.txt\n120\v보고서.doc\n30\n45\f"),
         rtfB,
         fill(120, 'a') + fill(45, 'b'),
         Peers{{u("kim"), u("김철수")}},
         u(kSent),
         {},
         u("보고"),
         u("첨부\t확인"),
         false,
         {entry("a.txt", 120), entry("보고서.doc", 30, 45)},
         u("Report attached"),
         cp("a.txt\n120\v보고서.doc\n30\n45\f")},
        {"SentReservedToTwo",
         CMDFile::kSendMessage,
         {},
         cp("lee\n이영희\vpark\n박민수\t") + sent + cp("||2008년 03월 06일 08:30:00\t") +
             QByteArray::number(rtfB.size()) +
             cp("\t보고{{{TACSS}}}첨부 확인\ta.txt\n120\v보고서.doc\n30\t/home/u/a.txt\n120\v/"
                "home/u/보고서.doc\n30\f"),
         rtfB,
         {},
         Peers{{u("lee"), u("이영희")}, {u("park"), u("박민수")}},
         u(kSent),
         u("2008년 03월 06일 08:30:00"),
         u("보고"),
         u("첨부 확인"),
         false,
         {entry("/home/u/a.txt", 120), entry("/home/u/보고서.doc", 30)},
         u("Report attached"),
         cp("a.txt\n120\v보고서.doc\n30\t/home/u/a.txt\n120\v/home/u/보고서.doc\n30\f")},
        {"SentWithoutAttachments",
         CMDFile::kSendMessage,
         {},
         cp("lee\n이영희\t") + sent + "\t" + QByteArray::number(rtfA.size()) +
             cp("\t{{{TACSS}}}제목 없음\t\t\f"),
         rtfA,
         {},
         Peers{{u("lee"), u("이영희")}},
         u(kSent),
         {},
         {},
         u("제목 없음"),
         false,
         {},
         u("Hello"),
         QByteArray("\t\f")},
        {"ReceivedOlderHeader",
         CMDFile::kReceiveMessage,
         QByteArray::number(oldText.size()).rightJustified(10, '0') + " " +
             QByteArray::number(rtfOld.size()).leftJustified(5, ' '),
         oldText,
         rtfOld,
         {},
         Peers{{u("kim"), u("김철수")}},
         u(kSent),
         {},
         u("옛 제목"),
         u("옛 본문"),
         true,
         {},
         u("Old note"),
         std::nullopt},
    };
}

class RealNote : public ::testing::TestWithParam<NoteCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const NoteCase& item = GetParam();
        path_ = dir_.filePath(QStringLiteral("120453301.") + CMDFile::ExtensionOfKind(item.kind));
        header_ = item.header.isEmpty() ? CMDFile::FormatMDHeader(item.text.size()) : item.header;
        tail_ = item.rtf + item.attachmentBytes;
        ASSERT_TRUE(writeBytes(path_, header_ + item.text + tail_));
    }
    std::unique_ptr<IMD> open(QTextEdit* control) {
        return std::unique_ptr<IMD>(CMessageMD::CreateFromFile(path_, control));
    }

    QTemporaryDir dir_;
    QString path_;
    QByteArray header_;
    QByteArray tail_;
};

Entries attachmentsOf(IMD& item) {
    Entries entries;
    if (auto* received = dynamic_cast<CReceiveMessageMD*>(&item))
        received->GetAttachments(entries);
    else if (auto* sent = dynamic_cast<CSendMessageMD*>(&item))
        sent->GetAttachments(entries);
    return entries;
}

TEST_P(RealNote, LoadsEveryField) {
    const NoteCase& item = GetParam();
    const auto note = open(nullptr);
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->IsLoaded());
    EXPECT_EQ(note->GetKind(), item.kind);
    EXPECT_TRUE(note->IsSavable());
    EXPECT_TRUE(note->IsTextKind());
    Peers peers;
    note->GetPeers(peers);
    EXPECT_EQ(peers, item.peers);
    QStringList names;
    QStringList ids;
    note->GetPeerNames(names);
    note->GetPeerIds(ids);
    QStringList expectedNames;
    QStringList expectedIds;
    // A received note has one sender; a sent note lists every recipient.
    for (const auto& peer :
         item.kind == CMDFile::kReceiveMessage ? item.peers.mid(0, 1) : item.peers) {
        expectedIds << peer.first;
        expectedNames << peer.second;
    }
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(note->GetTimeText(), item.time);
    EXPECT_EQ(note->GetReservedTimeText(), item.reservedTime);
    EXPECT_EQ(note->GetTitle(), item.title);
    EXPECT_EQ(note->GetBody(), item.body);
    EXPECT_EQ(note->IsReadConfirmRequested(), item.readConfirm);
    EXPECT_EQ(note->HasAttachments(), !item.attachments.isEmpty());
    EXPECT_EQ(attachmentsOf(*note), item.attachments);
    EXPECT_EQ(note->GetTextLength(), item.text.size());
    EXPECT_EQ(note->GetFileLength(), header_.size() + item.text.size() + tail_.size());
    EXPECT_EQ(dynamic_cast<CMessageMD&>(*note).GetRtfSize(), item.rtf.size());
    qint64 offset = -1;
    qint64 length = -1;
    note->GetPayloadRange(offset, length);
    EXPECT_EQ(offset, 16 + item.text.size());
    EXPECT_EQ(length, tail_.size());
}

TEST_P(RealNote, AttachmentPayloadsFollowTheRtfBlock) {
    const NoteCase& item = GetParam();
    const auto note = open(nullptr);
    ASSERT_TRUE(note->IsLoaded());
    const QByteArray image = readBytes(path_);
    qint64 offset = note->GetTextLength() + dynamic_cast<CMessageMD&>(*note).GetRtfSize() + 16;
    QByteArray payloads;
    if (item.kind == CMDFile::kReceiveMessage) {
        for (const MDFieldEntry& file : attachmentsOf(*note)) {
            payloads += image.mid(offset, static_cast<qsizetype>(file.nSize2));
            offset += static_cast<qint64>(file.nSize2);
        }
    }
    EXPECT_EQ(payloads, item.attachmentBytes);
    EXPECT_EQ(offset, image.size());
}

// The current writers' records only: the older header's record carries no
// field 3.
class RealNoteWrittenBack : public RealNote {};

TEST_P(RealNoteWrittenBack, RecordWritesBackByteForByte) {
    const NoteCase& item = GetParam();
    const auto note = open(nullptr);
    ASSERT_TRUE(note->IsLoaded());
    _tagMessengerData rebuilt;
    rebuilt.m_nKind = note->GetKind();
    note->GetPeers(rebuilt.m_lstPeer);
    rebuilt.m_strTime = note->GetTimeText();
    rebuilt.m_strReservedTime = note->GetReservedTimeText();
    rebuilt.m_strField3 = QString::number(dynamic_cast<CMessageMD&>(*note).GetRtfSize());
    rebuilt.m_strTitle = note->GetTitle();
    rebuilt.m_strBody = note->GetBody();
    rebuilt.m_bReadConfirm = note->IsReadConfirmRequested();
    ASSERT_TRUE(item.trailer.has_value());
    EXPECT_EQ(CMDFile::BuildMDRecord(rebuilt, *item.trailer), item.text);
}

TEST_P(RealNote, StreamsOnlyTheRtfBlockIntoTheControl) {
    const NoteCase& item = GetParam();
    QTextEdit control;
    control.setPlainText(QStringLiteral("stale"));
    const auto note = open(&control);
    ASSERT_TRUE(note->IsLoaded());
    EXPECT_EQ(control.toPlainText(), item.rtfText);
}

INSTANTIATE_TEST_SUITE_P(Records, RealNote, ::testing::ValuesIn(realNotes()),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<NoteCase> currentNotes() {
    std::vector<NoteCase> notes;
    for (const NoteCase& note : realNotes()) {
        if (note.trailer)
            notes.push_back(note);
    }
    return notes;
}

INSTANTIATE_TEST_SUITE_P(Records, RealNoteWrittenBack, ::testing::ValuesIn(currentNotes()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- malformed and partial notes ----

struct BadNote {
    const char* name;
    const char* extension;
    std::optional<QByteArray> image;  // nullopt: no file
    QString titleKept;
    Entries attachmentsKept;
};

std::vector<BadNote> badNotes() {
    const QByteArray sent = cp(kSent);
    const QByteArray record = cp("kim\n김철수\t") + sent + cp("\t5\t제목{{{TACSS}}}본문\t");
    return {
        {"Missing", "rmb", std::nullopt, {}, {}},
        {"EmptyFile", "rmb", QByteArray(), {}, {}},
        {"HeaderNotANumber", "rmb", "abcdefghijklmnop" + record + "\f", {}, {}},
        {"ShorterThanItsHeader", "rmb", CMDFile::FormatMDHeader(500) + record + "\f", {}, {}},
        {"RecordWithoutFields", "smb", noteImage("kim\n김철수", "{\\rtf1 x}"), {}, {}},
        {"ReceivedTrailerNameWithoutLineFeed",
         "rmb",
         noteImage(record + "a.txt\n1\vb.txt\f", "{\\rtf}"),
         u("제목"),
         {}},
        {"SentTrailerNameWithoutLineFeed",
         "smb",
         noteImage(record + "a\tsrc/a\n1\vsrc/b\f", "{\\rtf}"),
         u("제목"),
         {entry("src/a", 1)}},
        {"SizeBeyondAnyOffset",
         "rmb",
         noteImage(record + "a\n18446744073709551616\f", "x"),
         u("제목"),
         {}},
    };
}

class MalformedNote : public ::testing::TestWithParam<BadNote> {};

TEST_P(MalformedNote, IsNotLoadedAndAnswersEmpty) {
    const BadNote& item = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("1.") + QLatin1String(item.extension));
    if (item.image) {
        ASSERT_TRUE(writeBytes(path, *item.image));
    }
    for (QTextEdit* control : {static_cast<QTextEdit*>(nullptr), new QTextEdit}) {
        const std::unique_ptr<QTextEdit> owned(control);
        const std::unique_ptr<IMD> note(CMessageMD::CreateFromFile(path, control));
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->IsLoaded());
        EXPECT_EQ(note->GetTitle(), item.titleKept);
        EXPECT_TRUE(note->GetTimeText().isEmpty());
        EXPECT_TRUE(note->GetBody().isEmpty());
        QStringList names;
        note->GetPeerNames(names);
        EXPECT_TRUE(names.isEmpty());
        EXPECT_EQ(attachmentsOf(*note), item.attachmentsKept);
        RecordingPrinter printer;
        EXPECT_FALSE(note->Print(&printer));
        EXPECT_TRUE(printer.calls.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Records, MalformedNote, ::testing::ValuesIn(badNotes()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the control and the payload ----

class NoteFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString write(const char* name, const QByteArray& image) {
        const QString path = dir_.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(writeBytes(path, image));
        return path;
    }
    static QByteArray record(const char* field3) {
        return cp("kim\n김철수\t") + cp(kSent) + "\t" + field3 + cp("\t제목{{{TACSS}}}본문\t\f");
    }
    QTemporaryDir dir_;
};

TEST_F(NoteFile, EmptyPayloadLoadsOnlyWithoutControl) {
    for (const char* name : {"1.rmb", "2.smb"}) {
        const QString path = write(name, noteImage(record("0"), {}));
        const std::unique_ptr<IMD> plain(CMessageMD::CreateFromFile(path, nullptr));
        EXPECT_TRUE(plain->IsLoaded()) << name;
        QTextEdit control;
        const std::unique_ptr<IMD> shown(CMessageMD::CreateFromFile(path, &control));
        EXPECT_FALSE(shown->IsLoaded()) << name;
        // The record stays readable where the table says so.
        EXPECT_EQ(shown->GetTitle(), u("제목")) << name;
    }
}

// Only the RTF block is read for the control: an attachment larger than
// any RTF text the reader takes must not keep the note's text from showing.
TEST_F(NoteFile, AttachmentBytesNeverReachTheControl) {
    const QByteArray rtf = rtfOf("Body");
    const qint64 attachment = 40LL * 1024 * 1024;
    const QByteArray text = record(QByteArray::number(rtf.size()).constData()).chopped(1) +
                            "big.iso\n" + QByteArray::number(attachment) + "\f";
    const QString path = write("3.rmb", noteImage(text, rtf));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() + attachment));  // sparse
    }
    QTextEdit control;
    const std::unique_ptr<IMD> note(CMessageMD::CreateFromFile(path, &control));
    ASSERT_TRUE(note->IsLoaded());
    EXPECT_EQ(control.toPlainText(), u("Body"));
    qint64 offset = 0;
    qint64 length = 0;
    note->GetPayloadRange(offset, length);
    EXPECT_EQ(length, rtf.size() + attachment);
}

TEST_F(NoteFile, RtfLengthPastTheFileEndIsCutToTheFile) {
    const QByteArray rtf = rtfOf("Short");
    QTextEdit control;
    const std::unique_ptr<IMD> note(
        CMessageMD::CreateFromFile(write("4.rmb", noteImage(record("99999"), rtf)), &control));
    ASSERT_TRUE(note->IsLoaded());
    EXPECT_EQ(control.toPlainText(), u("Short"));
    EXPECT_EQ(dynamic_cast<CMessageMD&>(*note).GetRtfSize(), 99999);
}

TEST_F(NoteFile, RtfSizeIsTheLeadingNumberOfFieldThree) {
    const struct {
        const char* field3;
        qint64 size;
    } rows[] = {{"812", 812}, {"40abc", 40}, {"Nothing", 0}, {"", 0}, {"5000000000", 5000000000LL}};
    int n = 0;
    for (const auto& row : rows) {
        const QString name = QStringLiteral("%1.rmb").arg(++n);
        const std::unique_ptr<IMD> note(CMessageMD::CreateFromFile(
            write(name.toUtf8().constData(), noteImage(record(row.field3), "x")), nullptr));
        ASSERT_TRUE(note->IsLoaded()) << row.field3;
        EXPECT_EQ(dynamic_cast<CMessageMD&>(*note).GetRtfSize(), row.size) << row.field3;
    }
}

TEST_F(NoteFile, SentNoteWithoutControlHasNoReadLog) {
    const QString path = write("5.smb", noteImage(record("3"), "abc"));
    CSendMessageMD note(path, nullptr);
    ASSERT_TRUE(note.IsLoaded());
    QList<QPair<QString, QString>> readers{{u("stale"), u("x")}};
    note.GetReadLog(readers);
    EXPECT_TRUE(readers.isEmpty());
}

TEST_F(NoteFile, PeerLookups) {
    const QByteArray sentRecord = cp("lee\n이영희\vpark\n박민수\vlee\n동명\t") + cp(kSent) +
                                  cp("\t1\t제목{{{TACSS}}}본문\t\f");
    CSendMessageMD sent(write("6.smb", noteImage(sentRecord, "x")), nullptr);
    ASSERT_TRUE(sent.IsLoaded());
    CMyInfo_::SetUserId(u("me"));
    CMyInfo_::SetDisplayNames(u("나 자신"), u("second"));
    const struct {
        const char* id;
        const char* name;
    } byId[] = {{"park", "박민수"},
                {"lee", "이영희"},
                {"me", "나 자신"},
                {"PARK", "PARK"},
                {"ghost", "ghost"}};
    for (const auto& row : byId)
        EXPECT_EQ(sent.GetPeerNameById(u(row.id)), u(row.name)) << row.id;
    CMyInfo_::ClearAtLogout();

    CReceiveMessageMD received(write("7.rmb", noteImage(sentRecord, "x")), nullptr);
    ASSERT_TRUE(received.IsLoaded());
    EXPECT_EQ(received.GetPeerIdByName(u("박민수")), u("park"));
    EXPECT_EQ(received.GetPeerIdByName(u("동명")), u("lee"));
    EXPECT_EQ(received.GetPeerIdByName(u("없는 사람")), QString());
    QStringList names;
    received.GetPeerNames(names);
    EXPECT_EQ(names, QStringList{u("이영희")});
}

// ---- printing ----

TEST_F(NoteFile, PrintsNinePiecesThenPrintsOut) {
    const QByteArray twoPeers = cp("lee\n이영희\vpark\n박민수\t") + cp(kSent) +
                                cp("\t1\t제목{{{TACSS}}}줄 하나\r\n줄 둘\t\f");
    const struct {
        const char* file;
        const char* title;
        const char* senders;
    } rows[] = {{"8.rmb", "메신저 / 받은 쪽지", "이영희, 박민수"},
                {"9.smb", "메신저 / 보낸 쪽지", "이영희, 박민수"}};
    for (const auto& row : rows) {
        const std::unique_ptr<IMD> note(
            CMessageMD::CreateFromFile(write(row.file, noteImage(twoPeers, "x")), nullptr));
        ASSERT_TRUE(note->IsLoaded());
        for (const bool printed : {true, false}) {
            RecordingPrinter printer;
            printer.printResult = printed;
            EXPECT_EQ(note->Print(&printer), printed) << row.file;
            const QList<std::pair<QString, QString>> expected = {
                {{}, {}},
                {{}, u(row.title)},
                {{}, {}},
                {{}, {}},
                {u("보낸 사람"), u(row.senders)},
                {{}, {}},
                {u("보낸 시간"), u(kSent)},
                {{}, {}},
                {u("내용"), u("줄 하나\r\n줄 둘")}};
            ASSERT_EQ(printer.pieces.size(), expected.size()) << row.file;
            for (qsizetype i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(printer.pieces[i].m_strLabel, expected[i].first) << i;
                EXPECT_EQ(printer.pieces[i].m_strText, expected[i].second) << i;
            }
            EXPECT_EQ(printer.calls.first(), u("Clear"));
            EXPECT_EQ(printer.calls.last(), u("PrintOut"));
        }
    }
}

TEST_F(NoteFile, RefusedPieceStopsBeforePrintOut) {
    const std::unique_ptr<IMD> note(
        CMessageMD::CreateFromFile(write("10.rmb", noteImage(record("1"), "x")), nullptr));
    ASSERT_TRUE(note->IsLoaded());
    for (const qsizetype refuseAt : {0, 4, 8}) {
        RecordingPrinter printer;
        printer.refuseAt = refuseAt;
        EXPECT_FALSE(note->Print(&printer)) << refuseAt;
        EXPECT_FALSE(printer.calls.contains(u("PrintOut"))) << refuseAt;
        EXPECT_EQ(printer.calls.count(u("AddStream")), refuseAt + 1) << refuseAt;
    }
}

}  // namespace
