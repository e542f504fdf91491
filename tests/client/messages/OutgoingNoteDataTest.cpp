// The note data and the mailbox copy byte for byte, read back by the
// archive's own readers, and the mailbox copy written by the note item on a
// fixed clock and sequence, never over an existing file.

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "client/messages/NoteSendItem.h"
#include "client/messages/OutgoingNoteData.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveMessageMD.h"
#include "client/transfer/archive/CSendMessageMD.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"
#include "platform/rtf/RtfWriter.h"
#include "tests/client/messages/SendEngineDoubles.h"

namespace {

using platform::Cp949Codec;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}
QByteArray cp949(const char* utf8) {
    return Cp949Codec::encode(QString::fromUtf8(utf8));
}
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 7, 9));
const QByteArray kRtf("{\\rtf1\\ansi hello}");

OutgoingNote TwoFileNote() {
    OutgoingNote note;
    note.title = text("주간\t회의\f안내");
    note.plainText = text("3층 회의실\r\n10시");
    note.richText = kRtf;
    note.askReceipt = true;
    note.keepInMailbox = true;
    note.attachments = {{QStringLiteral("/data/a.txt"), QStringLiteral("a.txt"), 10},
                        {text("/data/문서/b.doc"), QStringLiteral("b.doc"), 2048}};
    return note;
}

TEST(OutgoingNoteDataTest, SendTimeTextsWithAndWithoutReservation) {
    EXPECT_EQ(OutgoingNoteData::SendTimeText(kNow, false, QDateTime()),
              text("2026년 03월 05일 14:07:09"));
    const QDateTime reserved(QDate(2026, 12, 1), QTime(8, 30, 45));
    EXPECT_EQ(OutgoingNoteData::SendTimeText(kNow, true, reserved),
              text("2026년 03월 05일 14:07:09||2026년 12월 01일 08:30:00"));
}

TEST(OutgoingNoteDataTest, APlainNoteHasTheBareRecord) {
    OutgoingNote note;
    note.plainText = QStringLiteral("hi");
    note.richText = kRtf;
    const QString time = OutgoingNoteData::SendTimeText(kNow, false, QDateTime());
    const QByteArray record = "kimmj\n" + cp949("김민준\t2026년 03월 05일 14:07:09\t") +
                              QByteArray::number(kRtf.size()) + '\t' + "{{{TACSS}}}hi\t\f";
    EXPECT_EQ(OutgoingNoteData::BuildNoteData(note, QStringLiteral("kimmj"), text("김민준"), time),
              QByteArray::number(record.size()).rightJustified(16, '0') + record + kRtf);
}

TEST(OutgoingNoteDataTest, EscapesMarkAndAttachmentsInBothStrings) {
    const OutgoingNote note = TwoFileNote();
    const QString time = OutgoingNoteData::SendTimeText(kNow, false, QDateTime());
    const QByteArray marked =
        QByteArray(CMDFile::kReadConfirmMark) +
        cp949("주간{{{TAB}}}회의{{{FORM_FEED}}}안내{{{TACSS}}}3층 회의실\r\n10시");
    const QByteArray files = "a.txt\n10\vb.doc\n2048";

    const QByteArray noteRecord = "kimmj\n" + cp949("김민준\t2026년 03월 05일 14:07:09\t") +
                                  QByteArray::number(kRtf.size()) + '\t' + marked + '\t' + files +
                                  '\f';
    EXPECT_EQ(OutgoingNoteData::BuildNoteData(note, QStringLiteral("kimmj"), text("김민준"), time),
              QByteArray::number(noteRecord.size()).rightJustified(16, '0') + noteRecord + kRtf);

    const QByteArray copyRecord = "leesy\n" + cp949("이서연\vjungdh\n정도현\t") +
                                  cp949("2026년 03월 05일 14:07:09\t") +
                                  QByteArray::number(kRtf.size()) + '\t' + marked + '\t' + files +
                                  '\t' + cp949("/data/a.txt\n10\v/data/문서/b.doc\n2048") + '\f';
    const QList<QPair<QString, QString>> recipients{{QStringLiteral("leesy"), text("이서연")},
                                                    {QStringLiteral("jungdh"), text("정도현")}};
    EXPECT_EQ(OutgoingNoteData::BuildMailboxCopy(note, recipients, time),
              QByteArray::number(copyRecord.size()).rightJustified(16, '0') + copyRecord + kRtf);
}

// The bed of the readers and the note item: a settings file whose
// message-data folder is a temporary one, the own user with a directory
// entry, a fixed clock and a fixed daily counter.
class NoteArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previousConfig = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(dir.filePath(QStringLiteral("Messenger.Config")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("md")));
        CIniWriter(CEnviromentInfo_::GetConfigFilePath())
            .WriteString(QStringLiteral("MessengerAppInfo"), QStringLiteral("DEFAULT_MD_PATH"),
                         dir.filePath(QStringLiteral("md")));
        CMyInfo_::SetUserId(QStringLiteral("kimmj"));
        CDBEmulator::Instance().AddOrganization(QStringLiteral("kimmj"), QStringLiteral("D110"),
                                                QStringLiteral("127.0.0.1"), QStringLiteral("1"),
                                                text("김민준#팀장#인사팀##"));
        platform::setClock(&clock);
        CQuarrowMessengerApp::Instance().SetDailyCounter(41);
    }
    void TearDown() override {
        platform::setClock(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        CEnviromentInfo_::SetConfigFilePath(previousConfig);
    }

    QString SentFolder() {
        return CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("SendMessage"),
                                                            QStringLiteral("kimmj"));
    }

    QTemporaryDir dir;
    QString previousConfig;
    platform::ManualClock clock{kNow};
};

TEST_F(NoteArchiveTest, TheReceivedNoteReaderReadsTheNoteDataWithItsAttachments) {
    OutgoingNote note = TwoFileNote();
    QTextDocument document;
    document.setPlainText(text("회의 자료를 보냅니다."));
    note.richText = platform::RtfWriter::write(document);
    const QByteArray data =
        OutgoingNoteData::BuildNoteData(note, QStringLiteral("kimmj"), text("김민준"),
                                        OutgoingNoteData::SendTimeText(kNow, false, QDateTime()));
    // The receiver stores the note data and the attachments' bytes after it.
    const QString path = dir.filePath(QStringLiteral("note.rmb"));
    ASSERT_TRUE(WriteFile(path, data + QByteArray(10, 'a') + QByteArray(2048, 'b')));

    QTextEdit control;
    CReceiveMessageMD item(path, &control);
    ASSERT_TRUE(item.IsLoaded());
    QList<QPair<QString, QString>> peers;
    item.GetPeers(peers);
    ASSERT_EQ(peers.size(), 1);
    EXPECT_EQ(peers[0].first, QStringLiteral("kimmj"));
    EXPECT_EQ(peers[0].second, text("김민준"));
    EXPECT_EQ(item.GetTimeText(), text("2026년 03월 05일 14:07:09"));
    EXPECT_EQ(item.GetTitle(), text("주간\t회의\f안내"));
    EXPECT_EQ(item.GetBody(), text("3층 회의실\r\n10시"));
    EXPECT_TRUE(item.IsReadConfirmRequested());
    QList<MDFieldEntry> files;
    item.GetAttachments(files);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].strName, QStringLiteral("a.txt"));
    EXPECT_EQ(files[0].nSize, 10u);
    EXPECT_EQ(files[1].strName, QStringLiteral("b.doc"));
    EXPECT_EQ(files[1].nSize, 2048u);
    EXPECT_EQ(control.toPlainText(), text("회의 자료를 보냅니다."));
}

TEST_F(NoteArchiveTest, TheNoteItemWritesTheMailboxCopyOnTheClockAndSequence) {
    messagestest::FixedNoteSource source;
    source.note = TwoFileNote();
    messagestest::RecordingHost host;
    host.reserved = true;
    host.reservedTime = kNow.addDays(1).toSecsSinceEpoch();
    messagestest::VectorRows rows;
    rows.Add(QStringLiteral("leesy"), text("이서연"));
    NoteSendItem item(source, host);

    const SendPayload payload = item.BuildPayload();
    EXPECT_EQ(payload.paths,
              QStringList({QStringLiteral("/data/a.txt"), text("/data/문서/b.doc")}));
    EXPECT_EQ(payload.names, QStringList({QStringLiteral("a.txt"), QStringLiteral("b.doc")}));
    EXPECT_EQ(payload.attachmentBytes, 2058u);
    EXPECT_EQ(item.SendTime(), text("2026년 03월 05일 14:07:09||2026년 03월 06일 14:07:00"));
    EXPECT_EQ(payload.bytes,
              OutgoingNoteData::BuildNoteData(
                  source.note, QStringLiteral("kimmj"),
                  FormatUserDisplayName(text("김민준#팀장#인사팀##"), 0), item.SendTime()));

    // The name of the next sequence is taken already: it stays as it was.
    const auto seconds = static_cast<quint64>(kNow.toSecsSinceEpoch());
    const QString taken = CMDFile::MakeMDFileName(SentFolder(), seconds, 42, QStringLiteral("smb"));
    ASSERT_TRUE(WriteFile(taken, "older item"));
    item.KeepCopy(rows);
    EXPECT_EQ(ReadFile(taken), QByteArray("older item"));
    const QString written =
        CMDFile::MakeMDFileName(SentFolder(), seconds, 43, QStringLiteral("smb"));
    EXPECT_EQ(item.LastCopyPath(), written);
    EXPECT_EQ(ReadFile(written),
              OutgoingNoteData::BuildMailboxCopy(
                  source.note, {{QStringLiteral("leesy"), text("이서연")}}, item.SendTime()));

    QTextEdit control;
    CSendMessageMD copy(written, &control);
    ASSERT_TRUE(copy.IsLoaded());
    QList<QPair<QString, QString>> peers;
    copy.GetPeers(peers);
    ASSERT_EQ(peers.size(), 1);
    EXPECT_EQ(peers[0].first, QStringLiteral("leesy"));
    EXPECT_EQ(copy.GetReservedTimeText(), text("2026년 03월 06일 14:07:00"));
    EXPECT_EQ(copy.GetTitle(), text("주간\t회의\f안내"));
    EXPECT_TRUE(copy.IsReadConfirmRequested());
    QList<MDFieldEntry> sources;
    copy.GetAttachments(sources);
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[1].nSize, 2048u);
}

TEST_F(NoteArchiveTest, NoMailboxCopyWithoutTheOption) {
    messagestest::FixedNoteSource source;
    source.note = TwoFileNote();
    source.note.keepInMailbox = false;
    messagestest::RecordingHost host;
    messagestest::VectorRows rows;
    rows.Add(QStringLiteral("leesy"));
    NoteSendItem item(source, host);
    item.BuildPayload();
    item.KeepCopy(rows);
    EXPECT_TRUE(item.LastCopyPath().isEmpty());
    EXPECT_TRUE(QDir(SentFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(NoteArchiveTest, AFolderThatCannotBeWrittenIsLogged) {
    const QString log = dir.filePath(QStringLiteral("client.log"));
    CLogFile::Instance().Close();
    CLogFile::Instance().Open(log, false);
    QString path;
    const QString missing = dir.filePath(QStringLiteral("missing/folder/"));
    EXPECT_FALSE(ComposedSendItem::WriteCopy(
        NoteSendItem::CopyKind(), missing, 1000, [] { return 1; }, QByteArray("0000000000000001\f"),
        path));
    CLogFile::Instance().Close();
    EXPECT_TRUE(ReadFile(log).contains(
        "[ ERROR ] CSendMessageView::GenerateMBSendMessage() file creation failed. FileName("));
}

}  // namespace
