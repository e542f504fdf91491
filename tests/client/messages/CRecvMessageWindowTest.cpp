// The received-note window offscreen, on notes written by the archive's own
// writer (under the plain and the read-marked name, with attachments): how
// it opens and flashes, what it shows, the first touch and the read receipt
// as the local messenger server receives it, reply, forward and chat
// through a recording host, save and run, delete, print to a PDF, a skin
// change, and pictures of it.
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/StoredWindowRect.h"
#include "client/messages/CRecvMessageFrameWnd.h"
#include "client/messages/CRecvMessageView.h"
#include "client/messages/ReceivedNoteHost.h"
#include "client/messages/ReceivedNoteWindow.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/IMD.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "platform/Cp949Codec.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/messages/ReceivedNoteTestSupport.h"
#include "tests/client/messages/ReceivedWindowTestSupport.h"
#include "tests/client/transfer/archive/PdfPrinting.h"
#include "tests/support/PicturePath.h"

using namespace messagestest;
using platform::PromptAnswer;

namespace {

constexpr int kWaitMs = kReceivedWindowWaitMs;
const QString kSenderId = kOnlineSenderId;
const char* const kSent = "2026년 01월 01일 08:30:15";

struct Attachment {
    const char* name;
    QByteArray bytes;
    bool converted = false;
};

struct Note {
    QString senderId = kSenderId;
    const char* senderName = "정다현";
    const char* reserved = "";
    const char* title = "주간 회의";
    const char* body = "Agenda attached";
    bool receipt = true;
    std::vector<Attachment> attachments;
};

// The note as the receiving side stores it: the archive's record and
// container, the RTF block, then the stored copies back to back.
QString WriteNote(const QString& folder, const Note& note, bool readMarked, quint64 seconds) {
    const QByteArray rtf = note_test::rtfOf(note.body);
    _tagMessengerData record;
    record.m_nKind = CMDFile::kReceiveMessage;
    record.m_lstPeer = {{note.senderId, u(note.senderName)}};
    record.m_strTime = u(kSent);
    record.m_strReservedTime = u(note.reserved);
    record.m_strField3 = QString::number(rtf.size());
    record.m_strTitle = u(note.title);
    record.m_strBody = u(note.body);
    record.m_bReadConfirm = note.receipt;
    QByteArray list;
    QByteArray payloads;
    for (const Attachment& attachment : note.attachments) {
        if (!list.isEmpty())
            list += '\v';
        const QByteArray size = QByteArray::number(attachment.bytes.size());
        list += platform::Cp949Codec::encode(u(attachment.name)) + '\n' +
                (attachment.converted ? QByteArray::number(attachment.bytes.size() * 3) + '\n' + size
                                      : size);
        payloads += attachment.bytes;
    }
    list += '\f';
    const QByteArray image = CMDFile::BuildMDImage(CMDFile::BuildMDRecord(record, list), rtf + payloads);
    QString path;
    QString error;
    int sequence = 0;
    EXPECT_TRUE(CMDFile::WriteNewMDItem(folder, CMDFile::kReceiveMessage, seconds,
                                        [&] { return ++sequence; }, image, readMarked, path, error))
        << error.toStdString();
    return path;
}

class RecvMessageWindowTest : public ReceivedWindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpBed("rmb")); }

    QString NoteFolder() const { return itemFolderPath; }
    QString Write(const Note& note, bool readMarked = false) {
        return WriteNote(NoteFolder(), note, readMarked, ++seconds);
    }

    // The window as the note popup opens it, on the screen.
    CRecvMessageFrameWnd* Open(const QString& path) {
        return Shown(OpenReceivedNoteWindow(path, popup.registration.handle()));
    }
    static CRecvMessageView& ViewOf(CRecvMessageFrameWnd* window) { return *window->GetView(); }
    static void Command(CRecvMessageFrameWnd* window, int command) {
        platform::sendMessage(ViewOf(window).handle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(command), 0);
    }
    static void Touch(CRecvMessageFrameWnd* window) {
        QTest::keyClick(&ViewOf(window).Body(), Qt::Key_Down);
    }
};

Note TwoAttachments() {
    Note note;
    note.attachments = {{"C:\\docs\\안건.txt", "first item\nsecond item\n"},
                        {"..\\..\\data.bin", QByteArray(700, 'z'), true}};
    return note;
}

// ---- opening, showing, flashing ----

TEST_F(RecvMessageWindowTest, OpensMinimisedShowsTheNoteAndFlashesUntilTheFirstTouch) {
    const QString path = Write(TwoAttachments());
    CRecvMessageFrameWnd* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window->windowTitle(), u("받은 쪽지"));
    CRecvMessageView& view = ViewOf(window);
    EXPECT_EQ(view.SenderLabel().text(), u("보낸 사람  정다현"));
    EXPECT_EQ(view.SentTimeLabel().text(), u("보낸 시간  ") + u(kSent));
    EXPECT_EQ(view.TitleEdit().text(), u("주간 회의"));
    EXPECT_EQ(view.Body().toPlainText(), u("Agenda attached"));
    // No reserved time: its label hides and the sent time takes the
    // sender's row.
    EXPECT_TRUE(view.ReservedTimeLabel().isHidden());
    EXPECT_EQ(view.SentTimeLabel().GetOffsetY(), view.SenderLabel().GetOffsetY());
    CFileListCtrl& list = view.FileList();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(CFileListCtrl::kName), u("안건.txt"));
    EXPECT_EQ(list.topLevelItem(1)->text(CFileListCtrl::kName), u("data.bin"));
    EXPECT_EQ(list.topLevelItem(1)->text(CFileListCtrl::kConverted), u("1"));

    EXPECT_TRUE(window->IsUnread());
    EXPECT_FALSE(window->FlashState());
    timers.advance(CRecvMessageFrameWnd::kFlashPeriodMs);
    EXPECT_TRUE(window->FlashState());
    timers.advance(CRecvMessageFrameWnd::kFlashPeriodMs);
    EXPECT_FALSE(window->FlashState());
    EXPECT_TRUE(popup.codes.empty());

    Touch(window);
    Settle();
    EXPECT_FALSE(window->IsUnread());
    EXPECT_EQ(popup.codes, std::vector<std::uint32_t>{platform::WM_CLOSE});
    timers.advance(3 * CRecvMessageFrameWnd::kFlashPeriodMs);
    EXPECT_FALSE(window->FlashState());
    // A second touch tells the popup nothing more.
    Touch(window);
    Settle();
    EXPECT_EQ(popup.codes.size(), 1u);
}

// Brought up through the taskbar, by keyboard only: the activation of the
// restored window is the first touch; an activation while still minimised
// is not.
TEST_F(RecvMessageWindowTest, ActivatingTheRestoredWindowIsTheFirstTouch) {
    CRecvMessageFrameWnd* window = Open(Write(Note{}));
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->IsUnread());
    window->showNormal();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(window->IsUnread());
    Settle();
    EXPECT_EQ(popup.codes, std::vector<std::uint32_t>{platform::WM_CLOSE});
}

// The list's menu: save and run greyed without a selection, select all
// selects every row.
TEST_F(RecvMessageWindowTest, TheListsMenuOffersItsCommandsByTheSelection) {
    CRecvMessageFrameWnd* window = Open(Write(TwoAttachments()));
    ASSERT_NE(window, nullptr);
    CFileListCtrl& list = ViewOf(window).FileList();
    MenuChooser chooser(CRecvMessageView::kCommandSelectAll);
    emit list.customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(chooser.shown, (QStringList{u("선택 파일 저장(&S)\tCtrl+S (greyed)"),
                                  u("선택 파일 실행(&R)\tCtrl+R (greyed)"),
                                  u("전체 선택(&A)\tCtrl+A")}));
    EXPECT_EQ(list.selectedItems().size(), 2);
    // With rows selected, Ctrl+R runs them.
    QTest::keyClick(&list, Qt::Key_R, Qt::ControlModifier);
    const QString temp = data.filePath(QStringLiteral("md/temp/"));
    EXPECT_EQ(opener->Opened(2), (QStringList{temp + u("data.bin"), temp + u("안건.txt")}));
}

TEST_F(RecvMessageWindowTest, ShowsTheReservedTimeWhenThereIsOneAlsoAfterASkinChange) {
    Note note;
    note.reserved = "2026년 01월 02일 07:00:00";
    CRecvMessageFrameWnd* window = Open(Write(note));
    ASSERT_NE(window, nullptr);
    CRecvMessageView& view = ViewOf(window);
    EXPECT_FALSE(view.ReservedTimeLabel().isHidden());
    EXPECT_EQ(view.ReservedTimeLabel().text(), u("예약 발송 시간  2026년 01월 02일 07:00:00"));
    EXPECT_NE(view.SentTimeLabel().GetOffsetY(), view.SenderLabel().GetOffsetY());

    // The skin chooser finds it by the configured caption.
    setting("OtherAppCaptionInfo", "RCV_MSG_DLG_CAPTION_TEXT", u("쪽지 수신"));
    CRecvMessageFrameWnd* plain = Open(Write(Note{}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->windowTitle(), u("쪽지 수신"));
    platform::sendMessage(plain->GetWindowHandle(), platform::WM_USER + 607, 0, 0);
    EXPECT_TRUE(ViewOf(plain).ReservedTimeLabel().isHidden());
    EXPECT_EQ(ViewOf(plain).SentTimeLabel().GetOffsetY(), ViewOf(plain).SenderLabel().GetOffsetY());
    EXPECT_EQ(plain->windowTitle(), u("쪽지 수신"));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(RecvMessageWindowTest, OpensWhereItLastClosedAndWritesItsPlaceWhenClosed) {
    ExpectPlaceKept("MessageInfo", "RECV_MESSAGE_", [&] { return Open(Write(Note{})); });
}

TEST_F(RecvMessageWindowTest, AFileThatIsNotAReadableNoteClosesTheWindowWithABox) {
    const QString broken = NoteFolder() + QStringLiteral("broken.rmb");
    ASSERT_TRUE(writeBytes(broken, "0000000000000099short"));
    CRecvMessageFrameWnd* window = OpenReceivedNoteWindow(broken, {});
    QPointer<CRecvMessageFrameWnd> alive(window);
    const platform::PromptRequest box = prompts.lastRequest();
    EXPECT_EQ(box.text, u("수신된 쪽지 내용을 읽는 중에 오류가 발생하였습니다."));
    EXPECT_EQ(box.caption, u("읽기 오류"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
}

TEST_F(RecvMessageWindowTest, APictureOfTheRestoredWindowShowsItsSkin) {
    CRecvMessageFrameWnd* window = Open(Write(TwoAttachments()));
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->resize(480, 520);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("recv_message_window.png"))));
    // The white title field lies where the skin puts it, on the view's
    // light ground.
    CRecvMessageView& view = ViewOf(window);
    const QPoint title = view.TitleEdit().mapTo(window, view.TitleEdit().rect().center());
    EXPECT_EQ(QColor(picture.pixel(title + QPoint(60, 0))), QColor(Qt::white));
    const QPoint ground = view.mapTo(window, QPoint(4, view.height() / 2));
    EXPECT_EQ(QColor(picture.pixel(ground)), QColor(236, 241, 248));
}

// ---- the read receipt ----

TEST_F(RecvMessageWindowTest, TheFirstTouchSendsTheReceiptOnceAndMarksTheFile) {
    ASSERT_TRUE(LogIn());
    const QString path = Write(TwoAttachments());
    const QString marked = CMDFile::AddMDReadMark(path);
    CRecvMessageFrameWnd* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Receipts().isEmpty());
    Touch(window);
    const QByteArray receipt = "RCVCHK\tjungdh\tM\t" + platform::Cp949Codec::encode(u("2026년01월01일083015")) +
                               "\t20260101090000\f";
    EXPECT_EQ(Receipts(), QList<QByteArray>{receipt});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(marked));
    EXPECT_EQ(ViewOf(window).GetNote()->GetFilePath(), marked);

    // Reopened from its read-marked name it has had its receipt.
    CRecvMessageFrameWnd* again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ViewOf(again).GetDataFilePath(), marked);
    Touch(again);
    EXPECT_EQ(Receipts(), QList<QByteArray>{receipt});
}

TEST_F(RecvMessageWindowTest, TwoWindowsOnOneNoteSendOneReceipt) {
    ASSERT_TRUE(LogIn());
    const QString path = Write(Note{});
    CRecvMessageFrameWnd* first = Open(path);
    CRecvMessageFrameWnd* second = Open(path);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    Touch(second);
    Touch(first);
    EXPECT_EQ(Receipts().size(), 1);
    EXPECT_EQ(ViewOf(first).GetNote()->GetFilePath(), CMDFile::AddMDReadMark(path));
}

// A name of the longest length a file system takes has no room for the read
// mark: the move fails, whoever runs the test.
TEST_F(RecvMessageWindowTest, AFailedMarkSendsNoReceiptAndALaterReadingSendsIt) {
    ASSERT_TRUE(LogIn());
    const QString written = Write(Note{});
    const QString longest = NoteFolder() + QString(251, u'n') + QStringLiteral(".rmb");
    ASSERT_TRUE(QFile::rename(written, longest));
    for (int reading = 0; reading < 2; ++reading) {
        CRecvMessageFrameWnd* window = Open(longest);
        ASSERT_NE(window, nullptr) << reading;
        Touch(window);
        EXPECT_TRUE(Receipts().isEmpty()) << reading;
        EXPECT_TRUE(QFileInfo::exists(longest)) << reading;
    }
    // Under a name with room for the mark, its first reading sends it.
    ASSERT_TRUE(QFile::rename(longest, written));
    CRecvMessageFrameWnd* later = Open(written);
    ASSERT_NE(later, nullptr);
    Touch(later);
    EXPECT_EQ(Receipts().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(CMDFile::AddMDReadMark(written)));
}

TEST_F(RecvMessageWindowTest, NoReceiptWhenNoneWasAskedOrTheLinkIsDown) {
    Note quiet;
    quiet.receipt = false;
    const QString quietPath = Write(quiet);
    const QString askedPath = Write(Note{});
    // Logged out: the receipt cannot go out, the file keeps its name.
    CRecvMessageFrameWnd* offline = Open(askedPath);
    ASSERT_NE(offline, nullptr);
    Touch(offline);
    EXPECT_TRUE(QFileInfo::exists(askedPath));
    EXPECT_FALSE(QFileInfo::exists(CMDFile::AddMDReadMark(askedPath)));

    ASSERT_TRUE(LogIn());
    CRecvMessageFrameWnd* window = Open(quietPath);
    ASSERT_NE(window, nullptr);
    Touch(window);
    EXPECT_FALSE(window->IsUnread());
    EXPECT_TRUE(Receipts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(quietPath));
}

// ---- reply, forward, chat ----

TEST_F(RecvMessageWindowTest, ReplyOpensTheComposeWindowAndCloses) {
    CRecvMessageFrameWnd* window = Open(Write(Note{}));
    ASSERT_NE(window, nullptr);
    QPointer<CRecvMessageFrameWnd> alive(window);
    host.replyOpens = false;
    Command(window, CRecvMessageView::kCommandReply);
    Settle();
    ASSERT_FALSE(alive.isNull());
    host.replyOpens = true;
    QTest::mouseClick(&ViewOf(window).Button(CRecvMessageView::kCommandReply), Qt::LeftButton);
    EXPECT_EQ(host.replies, (QStringList{kSenderId, kSenderId}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
}

// The archive keeps no note without a sender's id: such a file is no note.
TEST_F(RecvMessageWindowTest, ANoteWithoutASendersIdDoesNotOpen) {
    Note nobody;
    nobody.senderId = QString();
    CRecvMessageFrameWnd* window = OpenReceivedNoteWindow(Write(nobody), {});
    QPointer<CRecvMessageFrameWnd> alive(window);
    EXPECT_EQ(prompts.lastRequest().text, u("수신된 쪽지 내용을 읽는 중에 오류가 발생하였습니다."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
    EXPECT_TRUE(host.replies.isEmpty());
}

TEST_F(RecvMessageWindowTest, ForwardHandsTheNoteAndCopiesOfEveryAttachment) {
    const QString path = Write(TwoAttachments());
    CRecvMessageFrameWnd* window = Open(path);
    ASSERT_NE(window, nullptr);
    Command(window, CRecvMessageView::kCommandForward);
    const QString temp = data.filePath(QStringLiteral("md/temp/"));
    ASSERT_EQ(host.forwards.size(), 1);
    EXPECT_EQ(host.forwards[0], path + u'|' + temp + u("안건.txt\t") + temp + u("data.bin\t"));
    EXPECT_EQ(readBytes(temp + u("안건.txt")), "first item\nsecond item\n");
    EXPECT_EQ(readBytes(temp + u("data.bin")), QByteArray(700, 'z'));
    Command(window, CRecvMessageView::kCommandChat);
    EXPECT_EQ(host.chats, QStringList{kSenderId});
    EXPECT_EQ(prompts.requests().size(), 0);
}

// ---- save, run, delete ----

TEST_F(RecvMessageWindowTest, SaveAsksToCloseAndRunOpensThroughTheDesktop) {
    CRecvMessageFrameWnd* window = Open(Write(TwoAttachments()));
    ASSERT_NE(window, nullptr);
    QPointer<CRecvMessageFrameWnd> alive(window);
    CFileListCtrl& list = ViewOf(window).FileList();
    const QString folder = SaveInto(list);

    list.topLevelItem(0)->setSelected(true);
    emit list.itemDoubleClicked(list.topLevelItem(0), 0);
    EXPECT_EQ(opener->Opened(1), QStringList{data.filePath(QStringLiteral("md/temp/")) + u("안건.txt")});

    prompts.queueAnswer(PromptAnswer::No);
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(folder + u("안건.txt")), "first item\nsecond item\n");
    EXPECT_EQ(prompts.lastRequest().caption, u("수신 쪽지창 닫기"));
    Settle();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isEnabled());

    prompts.queueAnswer(PromptAnswer::Yes);
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    Command(window, CRecvMessageView::kCommandSave);
    EXPECT_EQ(readBytes(folder + u("data.bin")), QByteArray(700, 'z'));
    EXPECT_EQ(readBytes(folder + u("(1)안건.txt")), "first item\nsecond item\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
}

TEST_F(RecvMessageWindowTest, DeleteRemovesTheDataFileOnlyOnYes) {
    const QString path = Write(Note{}, true);
    ASSERT_TRUE(path.contains(u("x.rmb")));
    const QString plain = QString(path).replace(u("x.rmb"), u(".rmb"));
    CRecvMessageFrameWnd* window = Open(plain);
    ASSERT_NE(window, nullptr);
    QPointer<CRecvMessageFrameWnd> alive(window);
    prompts.queueAnswer(PromptAnswer::No);
    Command(window, CRecvMessageView::kCommandDelete);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_FALSE(alive.isNull());
    prompts.queueAnswer(PromptAnswer::Yes);
    Command(window, CRecvMessageView::kCommandDelete);
    EXPECT_EQ(prompts.lastRequest().text,
              u("수신 쪽지를 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 수신된 쪽지를 삭제하고, 수신 "
                "쪽지창은 바로 닫힙니다."));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
}

// ---- print ----

TEST_F(RecvMessageWindowTest, PrintsTheNoteToPaper) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext is missing: install poppler-utils (scripts/install-deps.sh)";
    CRecvMessageFrameWnd* window = Open(Write(TwoAttachments()));
    ASSERT_NE(window, nullptr);
    const QString pdf = data.filePath(QStringLiteral("note.pdf"));
    {
        pdf_test::PdfChooser chooser(pdf);
        Command(window, CRecvMessageView::kCommandPrint);
    }
    const QString text = pdf_test::pdfText(pdf);
    EXPECT_TRUE(text.contains(u("Tessaly"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("받은 쪽지"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u(kSent))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("정다현"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Agenda attached"))) << text.toStdString();
    EXPECT_TRUE(prompts.requests().isEmpty());
}

}  // namespace
