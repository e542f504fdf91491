// The group-message upload dialog against the local messenger server and
// the relay double over loopback: the attachments go up one at a time under
// the message's key, then "GMSG" with the enciphered record, the activity
// log and the sent copy; progress across attachments, every failure code,
// cancel, no attachment, a link that is down; its picture.

#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/CSendGroupMessageTransferDlg.h"
#include "client/messages/GroupMessageKey.h"
#include "client/messages/GroupMessageRecord.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CServerInfo_.h"
#include "core/TextCipher.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/messages/MessagesServerTest.h"
#include "tests/servers/relay/RelayServer.h"
#include "tests/support/PicturePath.h"

namespace messagestest {
namespace {

using Dialog = CSendGroupMessageTransferDlg;
using chattest::kOwnId;

class DrawnDigits final : public GroupMessageKeyDigits {
public:
    int Draw() override { return 42; }
};

QString Progress(int percent) {
    return text("동보 메시지 첨부 파일을 전송중입니다. ( %1% )").arg(percent);
}

class CSendGroupMessageTransferDlgTest : public MessagesServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MessagesServerTest::SetUp());
        setGroupMessageKeyDigits(&digits);
        ASSERT_TRUE(relay.listen(0));
        relay.setQuietMs(30);
        ASSERT_TRUE(LogIn());
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(relay.port());
        // The manager asks the relay for stored items as it starts; that
        // exchange is over before a test makes the relay silent, which would
        // leave it waiting until the manager's cleanup gives up on it.
        ASSERT_TRUE(CUpDownManager::Instance().init(mainView->handle()));
        ASSERT_TRUE(relay.waitUntil(
            [](const relayserver::RelayBookState& state) {
                return !state.sessions.isEmpty() && state.sessions[0].received.startsWith("get ") &&
                       !state.sessions[0].open;
            },
            kWaitMs));
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("files")));
        message.receivers = {{false, QStringLiteral("D110"), text("인사팀"), true},
                             {false, QStringLiteral("D200"), text("개발본부"), false},
                             {true, QStringLiteral("leesy"), text("이서연"), false},
                             {true, QStringLiteral("jungdh"), text("정도현"), false}};
        message.title = text("주간\t보고");
        message.body = text("이번 주 일정입니다.\f다음 주도");
    }
    void TearDown() override {
        dialog.reset();
        CUpDownManager::Instance().cleanup();
        setGroupMessageKeyDigits(nullptr);
        CServerInfo_::SetRelayAddress(QString());
        CServerInfo_::SetRelayPort(0);
        MessagesServerTest::TearDown();
    }

    // An attachment of that many bytes of a pattern.
    void Attach(const QString& name, int size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int at = 0; at < size; ++at)
            bytes[at] = char((at * 7 + size) % 251);
        const QString path = data.filePath(QStringLiteral("files/") + name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == size);
        message.attachments.append({name, path, quint64(size)});
        contents.append(bytes);
    }
    // Opens the dialog as the composer does; its start timer waits.
    void Open() {
        dialog = std::make_unique<Dialog>(message);
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { ended = result; });
        QObject::connect(dialog->findChild<QProgressBar*>(QStringLiteral("1024")),
                         &QProgressBar::valueChanged,
                         [this](int value) { positions.push_back(value); });
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void OpenAndStart() {
        ASSERT_NO_FATAL_FAILURE(Open());
        AdvanceClock(Dialog::kStartDelayMs);
    }
    bool WaitForEnd() {
        return QTest::qWaitFor([this] { return ended != 0; }, kWaitMs);
    }
    // The relay connections that uploads opened, in order: the client's own
    // fetch of stored items may come to the relay at any time after login.
    QList<int> UploadSessions() const {
        QList<int> uploads;
        const relayserver::RelayBookState state = relay.snapshot();
        for (int at = 0; at < state.sessions.size(); ++at) {
            if (state.sessions[at].received.startsWith("PUTA\t"))
                uploads.append(at);
        }
        return uploads;
    }
    // Upload `upload` (from 0 in the test) of attachment `index` has
    // announced itself (a silent relay only records it) and its "connected"
    // report has been shown; its relay connection is then `uploadSession`.
    void WaitForUpload(int upload, int donePercent, qsizetype index) {
        const QByteArray opener = "PUTA\t" + dialog->GroupMessageKey().toLatin1() + '\t' +
                                  platform::Cp949Codec::encode(message.attachments[index].fileName);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<int> uploads = UploadSessions();
                return upload < uploads.size() &&
                       relay.record(uploads[upload]).received == opener;
            },
            kWaitMs))
            << upload;
        uploadSession = UploadSessions()[upload];
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dialog->StatusText() == Progress(donePercent); }, kWaitMs));
    }
    // A report as the upload socket posts it.
    void Report(int code) {
        platform::sendMessage(dialog->handle(), transfer::UM_TRANSFER_EVENT,
                              static_cast<std::uintptr_t>(code), 0);
    }
    QPushButton* CancelButton() const {
        return dialog->findChild<QPushButton*>(QStringLiteral("2"));
    }
    // What the sender puts in its record, as the receivers read it.
    GroupMessageRecord::Sending ExpectedSending() const {
        return {kOwnId, NameOf(kOwnId, 0),
                GroupMessageRecord::FormatSendTime(clock.now().toLocalTime()),
                QString::number(clock.now().toSecsSinceEpoch()) + QStringLiteral("042")};
    }
    QString SentFolder() const {
        return MessageDataFolder() + QStringLiteral("SendGroupMessage/") + kOwnId;
    }
    QStringList SentCopies() const {
        return QDir(SentFolder()).entryList({QStringLiteral("*.sgb")}, QDir::Files);
    }

    DrawnDigits digits;
    relayserver::RelayServer relay;
    GroupMessageToSend message;
    QList<QByteArray> contents;
    std::unique_ptr<Dialog> dialog;
    int ended = 0;
    std::vector<int> positions;
    int uploadSession = -1;
};

TEST_F(CSendGroupMessageTransferDlgTest, WithoutAttachmentsSendsGmsgLogAndCopyAfterTheStartTimer) {
    message.keepCopy = true;
    message.urgent = true;
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(dialog->windowTitle(), text("동보 메시지 전송중..."));
    EXPECT_EQ(dialog->StatusText(), QString());
    EXPECT_EQ(dialog->ProgressPosition(), 0);
    AdvanceClock(Dialog::kStartDelayMs - 1);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(PacketsUpToNow({"GMSG"}), QByteArrayList());
    AdvanceClock(1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdOk);
    EXPECT_EQ(dialog->GetErrorText(), QString());
    EXPECT_EQ(dialog->StatusText(), text("동보 메시지 발송을 마무리 중입니다."));
    EXPECT_EQ(dialog->ProgressPosition(), 100);
    EXPECT_FALSE(CancelButton()->isEnabled());
    EXPECT_EQ(UploadSessions(), QList<int>()) << "no attachment, no upload";

    const GroupMessageRecord::Sending sending = ExpectedSending();
    EXPECT_EQ(dialog->GroupMessageKey(), sending.key);
    const QByteArrayList gmsg = PacketsUpToNow({"GMSG"});
    ASSERT_EQ(gmsg.size(), 1);
    const QByteArray head = "GMSG\tD110\tD200\tleesy;jungdh\t";
    ASSERT_TRUE(gmsg[0].startsWith(head) && gmsg[0].endsWith('\f'));
    QByteArray deciphered;
    ASSERT_TRUE(SeedDecryptBuffer(gmsg[0].mid(head.size()).chopped(1), deciphered));
    const QByteArray record = GroupMessageRecord::ServerRecordText(message, sending);
    EXPECT_EQ(deciphered.left(record.size()), record);
    EXPECT_TRUE(record.contains("{{{TAB}}}") && record.contains("{{{FORM_FEED}}}"));

    const QByteArrayList log = PacketsUpToNow({"ACTLOG"});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("ACTLOG\tSGMSG\t"));
    EXPECT_TRUE(log[0].endsWith("\tD110\tD200\tleesy;jungdh\t\f")) << log[0].toStdString();

    ASSERT_EQ(SentCopies().size(), 1);
    EXPECT_EQ(dialog->SentCopyPath(), SentFolder() + u'/' + SentCopies()[0]);
    QFile copy(dialog->SentCopyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), GroupMessageRecord::SentCopyImage(message, sending));
}

TEST_F(CSendGroupMessageTransferDlgTest, KeepCopyOffWritesNoArchiveFile) {
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdOk);
    EXPECT_EQ(PacketsUpToNow({"GMSG"}).size(), 1);
    EXPECT_EQ(dialog->SentCopyPath(), QString());
    EXPECT_EQ(SentCopies(), QStringList());
}

TEST_F(CSendGroupMessageTransferDlgTest, AttachmentsGoUpOneAtATimeUnderTheKeyBeforeGmsg) {
    ASSERT_NO_FATAL_FAILURE(Attach(text("안건.txt"), 3000));
    ASSERT_NO_FATAL_FAILURE(Attach(QStringLiteral("drawing.bin"), 70001));
    message.keepCopy = true;
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(ended, Dialog::kIdOk) << dialog->GetErrorText().toStdString();

    const relayserver::RelayBookState state = relay.snapshot();
    ASSERT_EQ(state.attachments.size(), 2);
    for (qsizetype at = 0; at < 2; ++at) {
        EXPECT_EQ(state.attachments[at].key, dialog->GroupMessageKey());
        EXPECT_EQ(state.attachments[at].name, message.attachments[at].fileName);
        EXPECT_EQ(state.attachments[at].bytes, contents[at]) << at;
    }
    EXPECT_EQ(UploadSessions(),
              (QList<int>{state.attachments[0].fromSession, state.attachments[1].fromSession}))
        << "one connection per file";
    // The overall bar never goes back; the second file starts from half.
    ASSERT_FALSE(positions.empty());
    for (std::size_t at = 1; at < positions.size(); ++at)
        EXPECT_LE(positions[at - 1], positions[at]) << at;
    EXPECT_NE(std::find(positions.begin(), positions.end(), 50), positions.end());
    EXPECT_EQ(positions.back(), 100);

    const QByteArrayList gmsg = PacketsUpToNow({"GMSG"});
    ASSERT_EQ(gmsg.size(), 1);
    QByteArray deciphered;
    ASSERT_TRUE(SeedDecryptBuffer(gmsg[0].mid(gmsg[0].lastIndexOf('\t') + 1).chopped(1),
                                  deciphered));
    EXPECT_TRUE(deciphered.startsWith(
        GroupMessageRecord::ServerRecordText(message, ExpectedSending())));
    const QByteArrayList log = PacketsUpToNow({"ACTLOG"});
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].endsWith(platform::Cp949Codec::encode(text("\t안건.txt||drawing.bin\f"))));
}

TEST_F(CSendGroupMessageTransferDlgTest, ProgressSharesTheBarAmongThreeAttachments) {
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        ASSERT_NO_FATAL_FAILURE(Attach(QLatin1String(name), 10));
    relay.setSilent(true);
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_NO_FATAL_FAILURE(WaitForUpload(0, 0, 0));
    Report(60);
    EXPECT_EQ(dialog->StatusText(), Progress(20));
    EXPECT_EQ(dialog->ProgressPosition(), 20);
    Report(Dialog::kCodeFileDone);
    ASSERT_NO_FATAL_FAILURE(WaitForUpload(1, 33, 1));
    EXPECT_EQ(dialog->ProgressPosition(), 33);
    Report(60);
    EXPECT_EQ(dialog->StatusText(), Progress(53));
    EXPECT_EQ(dialog->ProgressPosition(), 53);
    Report(1003);  // no code of the upload: the display stays
    EXPECT_EQ(dialog->StatusText(), Progress(53));
    Report(Dialog::kCodeFileDone);
    ASSERT_NO_FATAL_FAILURE(WaitForUpload(2, 66, 2));
    EXPECT_EQ(PacketsUpToNow({"GMSG"}), QByteArrayList()) << "nothing before the last file";
    Report(Dialog::kCodeFileDone);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdOk);
    EXPECT_EQ(UploadSessions().size(), 3);
    EXPECT_EQ(PacketsUpToNow({"GMSG"}).size(), 1);
}

TEST_F(CSendGroupMessageTransferDlgTest, EveryFailureCodeEndsWithItsTextAndNoGmsg) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {1002, "동보 메시지 서버와 연결할 수 없습니다."},
        {1004, "동보 메시지 첨부 파일의 전송이 실패하였습니다."},
        {1005, "동보 메시지 첨부 파일의 전송이 중지(취소) 되었습니다."},
        {1006, "동보 메시지 서버와 연결할 수 없습니다."},
        {1007, "동보 메시지 첨부 파일이 열려있어 전송이 실패하였습니다."},
        {1008, "동보 메시지 첨부 파일을 읽는중에 오류가 발생하였습니다."},
        {1009, "동보 메시지 첨부 파일을 전송중에 오류가 발생하였습니다."},
    };
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        ASSERT_NO_FATAL_FAILURE(Attach(QLatin1String(name), 10));
    message.keepCopy = true;
    relay.setSilent(true);
    int upload = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ended = 0;
        ASSERT_NO_FATAL_FAILURE(OpenAndStart());
        ASSERT_NO_FATAL_FAILURE(WaitForUpload(upload, 0, 0));
        // The second file fails: the first stays up, the third is never tried.
        Report(Dialog::kCodeFileDone);
        ASSERT_NO_FATAL_FAILURE(WaitForUpload(upload + 1, 33, 1));
        Report(c.code);
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(ended, Dialog::kIdCancel);
        EXPECT_EQ(dialog->GetErrorText(), text(c.text));
        EXPECT_EQ(dialog->StatusText(), text(c.text));
        EXPECT_EQ(dialog->ProgressPosition(), 33);
        EXPECT_TRUE(relay.waitForClosed(uploadSession, kWaitMs)) << "the failed upload is deleted";
        upload += 2;
        EXPECT_EQ(UploadSessions().size(), upload);
        dialog.reset();
    }
    EXPECT_EQ(PacketsUpToNow({"GMSG", "ACTLOG"}), QByteArrayList());
    EXPECT_EQ(SentCopies(), QStringList());
}

TEST_F(CSendGroupMessageTransferDlgTest, FailuresOverLoopbackEndTheSend) {
    ASSERT_NO_FATAL_FAILURE(Attach(QStringLiteral("a.bin"), 10));
    // The relay closes before the upload is complete.
    relay.setSilent(true);
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_NO_FATAL_FAILURE(WaitForUpload(0, 0, 0));
    ASSERT_TRUE(relay.close(uploadSession));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdCancel);
    EXPECT_EQ(dialog->GetErrorText(), text("동보 메시지 첨부 파일의 전송이 실패하였습니다."));

    // Nobody listens at the relay's port.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    CServerInfo_::SetRelayPort(closed.serverPort());
    closed.close();
    ended = 0;
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdCancel);
    EXPECT_EQ(dialog->GetErrorText(), text("동보 메시지 서버와 연결할 수 없습니다."));

    // A file gone before its upload could start.
    CServerInfo_::SetRelayPort(relay.port());
    relay.setSilent(false);
    message.attachments.append(
        {QStringLiteral("gone.bin"), data.filePath(QStringLiteral("files/gone.bin")), 5});
    ended = 0;
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdCancel);
    EXPECT_EQ(dialog->GetErrorText(), text("소켓 생성이 실패하였습니다."));
    EXPECT_EQ(relay.snapshot().attachments.size(), 1) << "the first one stays up";
    EXPECT_EQ(PacketsUpToNow({"GMSG"}), QByteArrayList());
}

TEST_F(CSendGroupMessageTransferDlgTest, CancelDisconnectsTheUploadAndEndsWhenItStops) {
    ASSERT_NO_FATAL_FAILURE(Attach(QStringLiteral("a.bin"), 10));
    ASSERT_NO_FATAL_FAILURE(Attach(QStringLiteral("b.bin"), 10));
    relay.setSilent(true);
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_NO_FATAL_FAILURE(WaitForUpload(0, 0, 0));
    QTest::mouseClick(CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(CancelButton()->isEnabled());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdCancel);
    EXPECT_EQ(dialog->GetErrorText(),
              text("동보 메시지 첨부 파일의 전송이 중지(취소) 되었습니다."));
    EXPECT_TRUE(relay.waitForClosed(uploadSession, kWaitMs));
    EXPECT_EQ(UploadSessions().size(), 1);
    EXPECT_EQ(PacketsUpToNow({"GMSG"}), QByteArrayList());
}

TEST_F(CSendGroupMessageTransferDlgTest, CancelOrEscapeBeforeTheStartOnlyDisablesTheButton) {
    ASSERT_NO_FATAL_FAILURE(Attach(QStringLiteral("a.bin"), 10));
    ASSERT_NO_FATAL_FAILURE(Open());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(CancelButton()->isEnabled());
    EXPECT_EQ(ended, 0);
    AdvanceClock(Dialog::kStartDelayMs);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdOk);
    EXPECT_EQ(relay.snapshot().attachments.size(), 1);
}

TEST_F(CSendGroupMessageTransferDlgTest, AFailedGmsgIsNoSuccessAndKeepsNoCopy) {
    message.keepCopy = true;
    // The link to the messenger server is down.
    agent.Stop();
    ASSERT_FALSE(agent.IsConnected());
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended, Dialog::kIdCancel);
    EXPECT_EQ(dialog->GetErrorText(), text("메신저 서버로 동보 메시지를 보내지 못했습니다."));
    EXPECT_EQ(SentCopies(), QStringList());
}

TEST_F(CSendGroupMessageTransferDlgTest, PictureShowsTheStatusAndTheFilledShare) {
    ASSERT_NO_FATAL_FAILURE(Attach(QStringLiteral("a.bin"), 10));
    ASSERT_NO_FATAL_FAILURE(Attach(QStringLiteral("b.bin"), 10));
    relay.setSilent(true);
    ASSERT_NO_FATAL_FAILURE(OpenAndStart());
    ASSERT_NO_FATAL_FAILURE(WaitForUpload(0, 0, 0));
    Report(100 - 20);  // 40 % of the whole
    const QImage picture = dialog->grab().toImage();
    EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                               QStringLiteral("send_group_message_dialog.png"))));
    EXPECT_EQ(picture.size(), dialog->size() * picture.devicePixelRatio());
    // The filled part of the bar differs from its empty part.
    const QRect bar = dialog->findChild<QProgressBar*>(QStringLiteral("1024"))->geometry();
    const int y = bar.center().y();
    EXPECT_NE(picture.pixel(bar.left() + bar.width() / 5, y),
              picture.pixel(bar.right() - bar.width() / 5, y));
    // The status line holds drawn text.
    const QRect status = dialog->findChild<QWidget*>(QStringLiteral("1127"))->geometry();
    const QImage line = picture.copy(status);
    bool drawn = false;
    for (int x = 0; x < line.width() && !drawn; ++x) {
        for (int row = 0; row < line.height() && !drawn; ++row)
            drawn = line.pixel(x, row) != line.pixel(line.width() - 1, 0);
    }
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace messagestest
