// The file flow of the send engine, where it differs from the note flow,
// against a double of the transfer side and logged in to the local
// messenger server: files are what travels behind a record without a form
// feed, the announced size is the files', the rows' texts say "파일", the
// file reasons mark a row until its terminal code, the notices name the
// file kind ("F", "SFILE", "FILE"), the record reads back as a received
// file item, the sent copy is an "sfb" item read back whole, and a cancel
// hands every running transfer to the manager's deletion.

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/messages/FileSendItem.h"
#include "client/messages/OutgoingFileData.h"
#include "client/messages/OutgoingNoteData.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveFileMD.h"
#include "client/transfer/archive/CSendFileMD.h"
#include "client/transfer/archive/MDFieldEntry.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Cp949Codec.h"
#include "tests/client/messages/SendEngineBed.h"
#include "tests/servers/web/WebDouble.h"

namespace messagestest {
namespace {

using platform::Cp949Codec;
constexpr std::int64_t kNotDelivered = SendRecipientRows::kNotDelivered;

class FileSendFlowTest : public SendEngineBed<FileSendItem, &SendFlowParameters::ForFiles> {
protected:
    void SetUp() override {
        SendEngineBed::SetUp();
        source.note.title.clear();
        source.note.richText.clear();
        source.note.plainText = text("표\t안의 자료");
        Attach(3000);
        Attach(70001);
    }
    QByteArray OwnName() const {
        return Cp949Codec::encode(
            FormatUserDisplayName(CDBEmulator::Instance().GetUserName(QStringLiteral("kimmj")), 0));
    }
    QByteArray SendTime() const {
        return Cp949Codec::encode(OutgoingNoteData::SendTimeText(clock.now(), false, {}));
    }
};

// What travels: the 16-digit length, the sender, the time, "0", the mark,
// the escaped text and the files; nothing after the last size. The socket
// adds the record's length to the files' when it announces the total.
TEST_F(FileSendFlowTest, TheRecordAheadOfTheFilesEndsWithoutAFormFeed) {
    source.note.askReceipt = true;
    AddRows({kOnline[0]});
    Send();
    ASSERT_EQ(transfers.requests.size(), 1u);
    const SendTransferRequest& sent = transfers.requests[0];
    const QByteArray record =
        "kimmj\n" + OwnName() + "\t" + SendTime() + "\t0\t" + CMDFile::kReadConfirmMark +
        Cp949Codec::encode(text("표{{{TAB}}}안의 자료")) + "\tf0.bin\n3000\vf1.bin\n70001";
    EXPECT_EQ(sent.payload, QByteArray::number(record.size()).rightJustified(16, '0') + record);
    EXPECT_EQ(sent.total, 73001u);
    EXPECT_EQ(sent.paths,
              (QStringList{QStringLiteral("/data/f0.bin"), QStringLiteral("/data/f1.bin")}));
}

// The receiving side stores the record with the files behind it: that is a
// received file item of the archive, read back with its files' places.
TEST_F(FileSendFlowTest, TheRecordReadsBackAsAReceivedFileItem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    source.note.attachments = {{QString(), text("회의록.txt"), 3}, {QString(), "b.bin", 5}};
    const QByteArray image =
        OutgoingFileData::BuildFileData(source.note, "kimmj", text("김민준"), text("2026년")) +
        "abc" + "12345";
    const QString path = dir.filePath(QStringLiteral("item.rfb"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(image) == image.size());
    out.close();
    CReceiveFileMD item(path);
    ASSERT_TRUE(item.IsLoaded());
    QStringList peers;
    item.GetPeerIds(peers);
    EXPECT_EQ(peers, QStringList{"kimmj"});
    EXPECT_EQ(item.GetTimeText(), text("2026년"));
    EXPECT_EQ(item.GetBody(), text("표\t안의 자료"));
    EXPECT_FALSE(item.IsReadConfirmRequested());
    QList<MDFieldEntry> files;
    item.GetAttachments(files);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].strName, text("회의록.txt"));
    EXPECT_EQ(files[1].nSize, 5u);
    EXPECT_EQ(image.mid(item.GetAttachmentOffset(0), 3), "abc");
    EXPECT_EQ(image.mid(item.GetAttachmentOffset(1), 5), "12345");
}

struct FileEventCase {
    const char* name;
    int code;
    const char* shown;  // the row's text
    bool ends;          // the row is not delivered at once
    bool reason;        // the text stays when the terminal code follows
};

class FileSendFlowEventTest : public FileSendFlowTest,
                              public ::testing::WithParamInterface<FileEventCase> {};

// Each code's text; the file reasons mark the row and keep their text when
// the terminal code follows, which ends the sending.
TEST_P(FileSendFlowEventTest, OnARunningRow) {
    const FileEventCase& c = GetParam();
    AddRows({kOnline[0]});
    Send();
    Event(0, c.code);
    EXPECT_EQ(rows.rows[0].text, text(c.shown));
    EXPECT_EQ(rows.rows[0].value == kNotDelivered, c.ends);
    if (c.ends)
        return;
    Event(0, event::kFailedOrCancelled);
    EXPECT_EQ(rows.rows[0].text, text(c.reason ? c.shown : "파일 전송이 중지(취소) 되었습니다."));
    EXPECT_EQ(rows.rows[0].value, kNotDelivered);
    EXPECT_EQ(host.leaves, 1) << "the sending ended";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FileSendFlowEventTest,
    ::testing::Values(
        FileEventCase{"Preparing", event::kConnected, "파일 전송을 준비중입니다.", false, false},
        FileEventCase{"Failed", event::kFailed, "파일 전송이 실패하였습니다.", true, false},
        FileEventCase{"Cancelled", event::kFailedOrCancelled, "파일 전송이 중지(취소) 되었습니다.",
                      true, false},
        FileEventCase{"Refused", event::kConsentRefused, "수신자가 파일 전송을 거절하셨습니다.",
                      true, false},
        FileEventCase{"TimedOut", event::kTimedOut, "상대방과의 연결이 실패하였습니다.", false,
                      true},
        FileEventCase{"FileOpen", event::kFileOpenFailed, "파일이 열려있어 전송이 실패하였습니다.",
                      false, true},
        FileEventCase{"FileRead", event::kFileReadFailed, "파일을 읽는중에 오류가 발생하였습니다.",
                      false, true},
        FileEventCase{"FileSend", event::kFileIndexPastList,
                      "파일을 전송중에 오류가 발생하였습니다.", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The completion notice says "F" and the activity packet is the file
// kind's, with the names joined.
TEST_F(FileSendFlowTest, TheServerNoticesNameTheFileKind) {
    Configure(QStringLiteral("USE_RELAY_COMPLETED_TO_NOTIFY:Y"));
    AddRows({kOnline[0]});
    Send();
    Deliver(0);
    EXPECT_EQ(PacketsUpToNow({"RCTN"}), QByteArrayList{"RCTN\tkimmj\tjungdh\tF\f"});
    const QByteArrayList logs = PacketsUpToNow({"ACTLOG"});
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].startsWith("ACTLOG\tSFILE\t")) << logs[0].constData();
    EXPECT_TRUE(logs[0].contains("f0.bin||f1.bin")) << logs[0].constData();
    EXPECT_EQ(prompts.lastRequest().text, text("파일 전송이 모두 성공하였습니다."));
    EXPECT_EQ(host.closes, 1);
}

// The copy the sender keeps: a new "sfb" item in the user's "SendFile"
// folder, byte for byte, read back by the archive's reader with the
// source paths behind its record.
TEST_F(FileSendFlowTest, TheSentCopyIsAnSfbItemReadBackWhole) {
    source.note.keepInMailbox = true;
    source.note.askReceipt = true;
    rows.Add(kOnline[0], text("정다희 사원"));
    rows.Add(kOnline[1], text("임수아 대리"));
    Send();
    Deliver(0);
    Deliver(1);
    const QString folder = CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("SendFile"),
                                                                        QStringLiteral("kimmj"));
    const QStringList copies = QDir(folder).entryList({QStringLiteral("*.sfb")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << folder.toStdString();
    EXPECT_EQ(item.LastCopyPath(), QDir(folder).filePath(copies[0]));
    const QByteArray record = "jungdh\n" + Cp949Codec::encode(text("정다희 사원")) + "\vlimsa\n" +
                              Cp949Codec::encode(text("임수아 대리")) + "\t" + SendTime() +
                              "\t0\t" + CMDFile::kReadConfirmMark +
                              Cp949Codec::encode(text("표{{{TAB}}}안의 자료")) +
                              "\tf0.bin\n3000\vf1.bin\n70001\f";
    QFile written(item.LastCopyPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray::number(record.size()).rightJustified(16, '0') +
                                     record + "/data/f0.bin\n3000\v/data/f1.bin\n70001");

    CSendFileMD copy(item.LastCopyPath());
    ASSERT_TRUE(copy.IsLoaded());
    QStringList peers;
    copy.GetPeerIds(peers);
    EXPECT_EQ(peers, (QStringList{kOnline[0], kOnline[1]}));
    EXPECT_EQ(copy.GetBody(), text("표\t안의 자료"));
    EXPECT_TRUE(copy.IsReadConfirmRequested());
    QList<MDFieldEntry> sources;
    copy.GetAttachments(sources);
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[1].strName, QStringLiteral("/data/f1.bin"));
    EXPECT_EQ(sources[1].nSize, 70001u);
}

// Two sendings in the same second each keep their own copy.
TEST_F(FileSendFlowTest, SendingsWithinASecondKeepTwoCopies) {
    source.note.keepInMailbox = true;
    AddRows({kOnline[0]});
    Send();
    Deliver(0);
    const QString first = item.LastCopyPath();
    Send();
    Deliver(0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(item.LastCopyPath(), first);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(item.LastCopyPath()));
}

// Cancel disconnects what runs, and once they report, every one of them
// is handed to the manager's deletion; no box, the window stays.
TEST_F(FileSendFlowTest, CancelledTransfersAreDeletedOnceTheyReport) {
    AddRows({kOnline[0], kOnline[1]});
    Send();
    const std::vector<std::uint32_t> running = transfers.ids;
    ASSERT_EQ(running.size(), 2u);
    engine.CancelTransfers();
    EXPECT_EQ(transfers.disconnects, running);
    EXPECT_TRUE(transfers.deletes.empty());
    Event(0, event::kFailedOrCancelled);
    Event(1, event::kFailedOrCancelled);
    EXPECT_EQ(transfers.deletes, running);
    EXPECT_EQ(rows.rows[1].text, text("파일 전송이 중지(취소) 되었습니다."));
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_EQ(host.closes, 0);
}

// The web notices say "FILE"; a sending whose "UPDATE" is empty posts
// nothing (the empty address is never asked).
TEST_F(FileSendFlowTest, TheWebNoticesSayFile) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QFile answer(root.filePath(QStringLiteral("update")));
    ASSERT_TRUE(answer.open(QIODevice::WriteOnly) && answer.write("OK\r\n") == 4);
    answer.close();
    webdouble::WebDouble web(root.path());
    ASSERT_TRUE(web.started()) << web.error().toStdString();
    AddRows({kOnline[0]});
    Send();
    Deliver(0);
    Configure(QStringLiteral("UPDATE:") + web.url(QStringLiteral("/update")));
    Send();
    Deliver(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return web.requests().size() >= 2; }, kWaitMs));
    QByteArrayList bodies;
    for (const webdouble::RecordedRequest& request : web.requests())
        bodies << request.body;
    std::sort(bodies.begin(), bodies.end());
    const QByteArray common = "&user_id=kimmj&orgn_id=D110&recv_user_id=jungdh@";
    EXPECT_EQ(bodies, (QByteArrayList{"mode=update&log_flag=FILE&se_flag=end" + common,
                                      "mode=update&log_flag=FILE&se_flag=start" + common}));
}

}  // namespace
}  // namespace messagestest
