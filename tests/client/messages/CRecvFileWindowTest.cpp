// The received-file window offscreen, on items written by the archive's own
// writer (under the plain and the read-marked name): how it opens and
// flashes, what it shows, the first touch and the read receipt of kind "F"
// as the local messenger server receives it, reply, forward of every file
// and of the selected ones, chat, save and run through a recording opener,
// delete, its place, a skin change, and a picture of it.
#include <vector>

#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/StoredWindowRect.h"
#include "client/messages/CRecvFileFrameWnd.h"
#include "client/messages/CRecvFileView.h"
#include "client/messages/ReceivedFileWindow.h"
#include "client/transfer/archive/CFileMD.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/IMD.h"
#include "client/transfer/archive/_tagMessengerData.h"
#include "core/CIniReader.h"
#include "platform/Cp949Codec.h"
#include "tests/client/messages/ReceivedWindowTestSupport.h"
#include "tests/support/PicturePath.h"

using namespace messagestest;
using platform::PromptAnswer;

namespace {

constexpr int kWaitMs = kReceivedWindowWaitMs;
const char* const kSent = "2026년 01월 01일 08:30:15";

struct File {
    const char* name;
    QByteArray bytes;
};

struct Item {
    QString senderId = kOnlineSenderId;
    const char* senderName = "정다현";
    const char* reserved = "";
    const char* text = "자료 두 건 보냅니다";
    bool receipt = true;
    std::vector<File> files;
    // Bytes cut off the end of the stored copies.
    int cut = 0;
};

// The item as the receiving side stores it: the archive's record with the
// file list, then the files back to back.
QString WriteItem(const QString& folder, const Item& item, bool readMarked, quint64 seconds) {
    _tagMessengerData record;
    record.m_nKind = CMDFile::kReceiveFile;
    record.m_lstPeer = {{item.senderId, u(item.senderName)}};
    record.m_strTime = u(kSent);
    record.m_strReservedTime = u(item.reserved);
    record.m_strField3 = QStringLiteral("0");
    record.m_strBody = u(item.text);
    record.m_bReadConfirm = item.receipt;
    QList<MDFieldEntry> entries;
    QByteArray payloads;
    for (const File& file : item.files) {
        const auto size = static_cast<quint64>(file.bytes.size());
        entries.append({false, size, size, u(file.name)});
        payloads += file.bytes;
    }
    payloads.chop(item.cut);
    const QByteArray image = CMDFile::BuildMDImage(
        CMDFile::BuildMDRecord(record, CFileMD::BuildAttachmentList(entries)), payloads);
    QString path;
    QString error;
    int sequence = 0;
    EXPECT_TRUE(CMDFile::WriteNewMDItem(folder, CMDFile::kReceiveFile, seconds,
                                        [&] { return ++sequence; }, image, readMarked, path, error))
        << error.toStdString();
    return path;
}

Item TwoFiles() {
    Item item;
    item.files = {{"C:\\docs\\안건.txt", "first item\nsecond item\n"},
                  {"..\\..\\data.bin", QByteArray(700, 'z')}};
    return item;
}

class CRecvFileWindowTest : public ReceivedWindowTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpBed("rfb")); }

    QString Write(const Item& item, bool readMarked = false) {
        return WriteItem(itemFolderPath, item, readMarked, ++seconds);
    }
    // The window as the file popup opens it, on the screen.
    CRecvFileFrameWnd* Open(const QString& path) {
        return Shown(OpenReceivedFileWindow(path, popup.registration.handle()));
    }
    static CRecvFileView& ViewOf(CRecvFileFrameWnd* window) { return *window->GetView(); }
    static void Command(CRecvFileFrameWnd* window, int command) {
        platform::sendMessage(ViewOf(window).handle(), platform::WM_COMMAND,
                              static_cast<std::uintptr_t>(command), 0);
    }
    static void Touch(CRecvFileFrameWnd* window) {
        QTest::keyClick(&ViewOf(window).Body(), Qt::Key_Down);
    }
    QString Temp() const { return data.filePath(QStringLiteral("md/temp/")); }
};

// ---- opening, showing, flashing ----

TEST_F(CRecvFileWindowTest, OpensMinimisedShowsTheFilesAndFlashesUntilTheFirstTouch) {
    CRecvFileFrameWnd* window = Open(Write(TwoFiles()));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window->windowTitle(), u("받은 파일"));
    CRecvFileView& view = ViewOf(window);
    EXPECT_EQ(view.SenderLabel().text(), u("보낸 사람  정다현"));
    EXPECT_EQ(view.SentTimeLabel().text(), u("보낸 시간  ") + u(kSent));
    EXPECT_EQ(view.Body().toPlainText(), u("자료 두 건 보냅니다"));
    EXPECT_TRUE(view.ReservedTimeLabel().isHidden());
    EXPECT_EQ(view.SentTimeLabel().GetOffsetY(), view.SenderLabel().GetOffsetY());
    // The sender's names are shown plain; the copies follow the record.
    CFileListCtrl& list = view.FileList();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(CFileListCtrl::kName), u("안건.txt"));
    EXPECT_EQ(list.topLevelItem(1)->text(CFileListCtrl::kName), u("data.bin"));
    EXPECT_EQ(list.GetKind(), CMDFile::kReceiveFile);

    EXPECT_TRUE(window->IsUnread());
    EXPECT_FALSE(window->FlashState());
    timers.advance(CRecvFileFrameWnd::kFlashPeriodMs);
    EXPECT_TRUE(window->FlashState());
    EXPECT_TRUE(popup.codes.empty());
    Touch(window);
    Settle();
    EXPECT_FALSE(window->IsUnread());
    EXPECT_EQ(popup.codes, std::vector<std::uint32_t>{platform::WM_CLOSE});
    EXPECT_FALSE(window->IsFlashing());
    Touch(window);
    Settle();
    EXPECT_EQ(popup.codes.size(), 1u);
}

// A stored copy the data file does not hold whole is left out of the list.
TEST_F(CRecvFileWindowTest, AFileBeyondTheEndOfTheDataIsNotListed) {
    Item cut = TwoFiles();
    cut.cut = 1;
    CRecvFileFrameWnd* window = Open(Write(cut));
    ASSERT_NE(window, nullptr);
    CFileListCtrl& list = ViewOf(window).FileList();
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(CFileListCtrl::kName), u("안건.txt"));
}

TEST_F(CRecvFileWindowTest, ShowsTheReservedTimeAndItsCaptionAlsoAfterASkinChange) {
    Item reserved = TwoFiles();
    reserved.reserved = "2026년 01월 02일 07:00:00";
    setting("OtherAppCaptionInfo", "RCV_FILE_DLG_CAPTION_TEXT", u("파일 받기"));
    CRecvFileFrameWnd* window = Open(Write(reserved));
    CRecvFileFrameWnd* plain = Open(Write(TwoFiles()));
    ASSERT_TRUE(window != nullptr && plain != nullptr);
    EXPECT_EQ(window->windowTitle(), u("파일 받기"));
    EXPECT_EQ(ViewOf(window).ReservedTimeLabel().text(),
              u("예약 발송 시간  2026년 01월 02일 07:00:00"));
    for (CRecvFileFrameWnd* each : {window, plain})
        platform::sendMessage(each->GetWindowHandle(), platform::WM_USER + 607, 0, 0);
    EXPECT_FALSE(ViewOf(window).ReservedTimeLabel().isHidden());
    EXPECT_NE(ViewOf(window).SentTimeLabel().GetOffsetY(), ViewOf(window).SenderLabel().GetOffsetY());
    EXPECT_TRUE(ViewOf(plain).ReservedTimeLabel().isHidden());
    EXPECT_EQ(ViewOf(plain).SentTimeLabel().GetOffsetY(), ViewOf(plain).SenderLabel().GetOffsetY());
    EXPECT_EQ(plain->windowTitle(), u("파일 받기"));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CRecvFileWindowTest, OpensWhereItLastClosedAndWritesItsPlaceWhenClosed) {
    ExpectPlaceKept("FileInfo", "RECV_FILE_", [&] { return Open(Write(TwoFiles())); });
    // The note window's place is its own.
    EXPECT_EQ(CIniReader(configPath)
                  .GetInt(QStringLiteral("MessageInfo"), QStringLiteral("RECV_MESSAGE_LEFT"), -1),
              -1);
}

// Not a file item: unreadable bytes, a received note, an item without a
// sender's id. Each shows the box and the window closes.
TEST_F(CRecvFileWindowTest, WhatIsNotAReadableFileItemClosesTheWindowWithABox) {
    const QString broken = itemFolderPath + QStringLiteral("broken.rfb");
    ASSERT_TRUE(writeBytes(broken, "0000000000000099short"));
    QString note;
    {
        _tagMessengerData record;
        record.m_nKind = CMDFile::kReceiveMessage;
        record.m_lstPeer = {{kOnlineSenderId, u("정다현")}};
        record.m_strField3 = QStringLiteral("0");
        QString error;
        int sequence = 0;
        ASSERT_TRUE(CMDFile::WriteNewMDItem(
            itemFolderPath, CMDFile::kReceiveMessage, ++seconds,
            [&] { return ++sequence; },
            CMDFile::BuildMDImage(CMDFile::BuildMDRecord(record, "\f"), QByteArray()), false, note,
            error));
    }
    Item nobody = TwoFiles();
    nobody.senderId = QString();
    qsizetype boxes = 0;
    for (const QString& path : {broken, note, Write(nobody)}) {
        QPointer<CRecvFileFrameWnd> alive(OpenReceivedFileWindow(path, {}));
        EXPECT_EQ(prompts.requests().size(), ++boxes) << path.toStdString();
        const platform::PromptRequest box = prompts.lastRequest();
        EXPECT_EQ(box.text, u("수신된 파일 내용을 읽는 중에 오류가 발생하였습니다.")) << path.toStdString();
        EXPECT_EQ(box.caption, u("읽기 오류"));
        EXPECT_EQ(box.icon, platform::PromptIcon::Error);
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs)) << path.toStdString();
    }
    EXPECT_TRUE(host.replies.isEmpty());
}

TEST_F(CRecvFileWindowTest, APictureOfTheRestoredWindowShowsItsSkin) {
    CRecvFileFrameWnd* window = Open(Write(TwoFiles()));
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->resize(480, 520);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("recv_file_window.png"))));
    CRecvFileView& view = ViewOf(window);
    // The text and the list lie where the skin puts them, one above the
    // other, on the view's light ground.
    const QRect text(view.Body().mapTo(window, QPoint(0, 0)), view.Body().size());
    const QRect list(view.FileList().mapTo(window, QPoint(0, 0)), view.FileList().size());
    EXPECT_GT(text.height(), 100);
    EXPECT_LT(text.bottom(), list.top());
    EXPECT_EQ(QColor(picture.pixel(text.center())), QColor(Qt::white));
    const QPoint ground = view.mapTo(window, QPoint(4, view.height() / 2));
    EXPECT_EQ(QColor(picture.pixel(ground)), QColor(236, 241, 248));
    for (int command : {CRecvFileView::kCommandForward, CRecvFileView::kCommandReply,
                        CRecvFileView::kCommandChat, CRecvFileView::kCommandDelete,
                        CRecvFileView::kCommandSave, CRecvFileView::kCommandRun})
        EXPECT_TRUE(view.Button(command).isVisible()) << command;
}

// ---- the read receipt ----

TEST_F(CRecvFileWindowTest, TheFirstTouchSendsOneReceiptOfKindFAndMarksTheFile) {
    ASSERT_TRUE(LogIn());
    const QString path = Write(TwoFiles());
    const QString marked = CMDFile::AddMDReadMark(path);
    CRecvFileFrameWnd* window = Open(path);
    CRecvFileFrameWnd* second = Open(path);
    ASSERT_TRUE(window != nullptr && second != nullptr);
    EXPECT_TRUE(Receipts().isEmpty());
    Touch(window);
    const QByteArray receipt = "RCVCHK\tjungdh\tF\t" +
                               platform::Cp949Codec::encode(u("2026년01월01일083015")) +
                               "\t20260101090000\f";
    EXPECT_EQ(Receipts(), QList<QByteArray>{receipt});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(marked));
    EXPECT_EQ(ViewOf(window).GetItem()->GetFilePath(), marked);
    EXPECT_EQ(ViewOf(window).FileList().GetDataFilePath(), marked);
    // A second window on the item and a later opening send nothing more.
    Touch(second);
    CRecvFileFrameWnd* again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ViewOf(again).GetDataFilePath(), marked);
    Touch(again);
    EXPECT_EQ(Receipts(), QList<QByteArray>{receipt});
    EXPECT_EQ(ViewOf(second).GetItem()->GetFilePath(), marked);
}

TEST_F(CRecvFileWindowTest, NoReceiptWhenNoneWasAskedOrTheLinkIsDown) {
    Item quiet = TwoFiles();
    quiet.receipt = false;
    const QString quietPath = Write(quiet);
    const QString askedPath = Write(TwoFiles());
    CRecvFileFrameWnd* offline = Open(askedPath);
    ASSERT_NE(offline, nullptr);
    Touch(offline);
    EXPECT_TRUE(QFileInfo::exists(askedPath)) << "the link is down: the item stays unmarked";
    EXPECT_FALSE(QFileInfo::exists(CMDFile::AddMDReadMark(askedPath)));

    ASSERT_TRUE(LogIn());
    CRecvFileFrameWnd* window = Open(quietPath);
    ASSERT_NE(window, nullptr);
    Touch(window);
    Settle();
    EXPECT_FALSE(window->IsUnread());
    EXPECT_EQ(popup.codes.size(), 2u) << "both first touches closed the popup";
    EXPECT_TRUE(Receipts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(quietPath));
}

// ---- reply, forward, chat ----

TEST_F(CRecvFileWindowTest, ReplyOpensANoteToTheSenderAndCloses) {
    CRecvFileFrameWnd* window = Open(Write(TwoFiles()));
    ASSERT_NE(window, nullptr);
    QPointer<CRecvFileFrameWnd> alive(window);
    host.replyOpens = false;
    Command(window, CRecvFileView::kCommandReply);
    Settle();
    ASSERT_FALSE(alive.isNull()) << "no note window opened: this one stays";
    host.replyOpens = true;
    QTest::mouseClick(&ViewOf(window).Button(CRecvFileView::kCommandReply), Qt::LeftButton);
    EXPECT_EQ(host.replies, (QStringList{kOnlineSenderId, kOnlineSenderId}));
    EXPECT_TRUE(host.forwards.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
}

// Forward hands the item (under its read-marked name once marked) and
// copies of every file to a file sending window; the window stays.
TEST_F(CRecvFileWindowTest, ForwardHandsTheItemAndCopiesOfEveryFile) {
    const QString path = Write(TwoFiles(), true);
    CRecvFileFrameWnd* window = Open(QString(path).replace(u("x.rfb"), u(".rfb")));
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(&ViewOf(window).Button(CRecvFileView::kCommandForward), Qt::LeftButton);
    ASSERT_EQ(host.fileForwards.size(), 1);
    EXPECT_EQ(host.fileForwards[0], path + u'|' + Temp() + u("안건.txt\t") + Temp() + u("data.bin\t"));
    EXPECT_EQ(readBytes(Temp() + u("안건.txt")), "first item\nsecond item\n");
    EXPECT_EQ(readBytes(Temp() + u("data.bin")), QByteArray(700, 'z'));
    EXPECT_TRUE(host.forwards.isEmpty()) << "not a note composition window";
    Command(window, CRecvFileView::kCommandChat);
    EXPECT_EQ(host.chats, QStringList{kOnlineSenderId});
    Settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// Ctrl+T and the list's menu forward the selected files only, without the
// item's text; with nothing selected they do nothing and the menu greys
// what needs a selection.
TEST_F(CRecvFileWindowTest, ForwardSelectedHandsOnlyTheSelectedFilesWithoutTheText) {
    Item three = TwoFiles();
    three.files.push_back({"셋째.txt", "third"});
    CRecvFileFrameWnd* window = Open(Write(three));
    ASSERT_NE(window, nullptr);
    CFileListCtrl& list = ViewOf(window).FileList();
    list.clearSelection();
    QTest::keyClick(&list, Qt::Key_T, Qt::ControlModifier);
    {
        // Read and closed: nothing is chosen.
        MenuChooser chooser(0);
        emit list.customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(chooser.shown, (QStringList{u("선택 파일 전달(&T)\tCtrl+T (greyed)"),
                                              u("선택 파일 저장(&S)\tCtrl+S (greyed)"),
                                              u("선택 파일 실행(&R)\tCtrl+R (greyed)"),
                                              u("전체 선택(&A)\tCtrl+A")}));
    }
    EXPECT_TRUE(host.fileForwards.isEmpty());

    list.topLevelItem(0)->setSelected(true);
    list.topLevelItem(2)->setSelected(true);
    QTest::keyClick(&list, Qt::Key_T, Qt::ControlModifier);
    const QString selected = u("|") + Temp() + u("안건.txt\t") + Temp() + u("셋째.txt\t");
    EXPECT_EQ(host.fileForwards, QStringList{selected});
    {
        MenuChooser chooser(CRecvFileView::kCommandForwardSelected);
        emit list.customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(chooser.shown.value(0), u("선택 파일 전달(&T)\tCtrl+T"));
    }
    EXPECT_EQ(host.fileForwards.size(), 2);
    EXPECT_EQ(host.fileForwards.value(1), selected);
}

// ---- save, run, delete ----

TEST_F(CRecvFileWindowTest, SaveAsksToCloseAndRunOpensThroughTheDesktop) {
    CRecvFileFrameWnd* window = Open(Write(TwoFiles()));
    ASSERT_NE(window, nullptr);
    QPointer<CRecvFileFrameWnd> alive(window);
    CFileListCtrl& list = ViewOf(window).FileList();
    const QString folder = SaveInto(list);

    list.topLevelItem(0)->setSelected(true);
    emit list.itemDoubleClicked(list.topLevelItem(0), 0);
    EXPECT_EQ(opener->Opened(1), QStringList{Temp() + u("안건.txt")});

    prompts.queueAnswer(PromptAnswer::No);
    QTest::keyClick(&list, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readBytes(folder + u("안건.txt")), "first item\nsecond item\n");
    EXPECT_EQ(prompts.lastRequest().caption, u("수신 파일창 닫기"));
    EXPECT_EQ(prompts.lastRequest().text,
              u("선택하신 파일의 저장이 완료되었습니다.\r\n수신 파일창을 닫으시겠습니까?\r\n\r\n[예]를 "
                "누르시면 수신 파일창이 자동으로 닫힙니다."));
    Settle();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isEnabled());

    prompts.queueAnswer(PromptAnswer::Yes);
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    Command(window, CRecvFileView::kCommandSave);
    EXPECT_EQ(readBytes(folder + u("data.bin")), QByteArray(700, 'z'));
    EXPECT_EQ(readBytes(folder + u("(1)안건.txt")), "first item\nsecond item\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
}

// A file the desktop would run as a program is opened only after the
// user's yes, and never with an executable bit.
TEST_F(CRecvFileWindowTest, RunAsksBeforeOpeningAFileThatWouldRun) {
    Item script;
    script.files = {{"setup.sh", "#!/bin/sh\necho hi\n"}};
    CRecvFileFrameWnd* window = Open(Write(script));
    ASSERT_NE(window, nullptr);
    CFileListCtrl& list = ViewOf(window).FileList();
    list.topLevelItem(0)->setSelected(true);
    prompts.queueAnswer(PromptAnswer::No);
    Command(window, CRecvFileView::kCommandRun);
    EXPECT_EQ(prompts.lastRequest().icon, platform::PromptIcon::Warning);
    EXPECT_TRUE(prompts.lastRequest().text.contains(u("setup.sh")));
    EXPECT_TRUE(opener->OpenedAfterPause().isEmpty());
    prompts.queueAnswer(PromptAnswer::Yes);
    QTest::keyClick(&list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(opener->Opened(1), QStringList{Temp() + u("setup.sh")});
    EXPECT_FALSE(QFileInfo(Temp() + u("setup.sh")).isExecutable());
}

TEST_F(CRecvFileWindowTest, DeleteRemovesOnlyTheDataFileAndOnlyOnYes) {
    const QString path = Write(TwoFiles(), true);
    const QString plain = QString(path).replace(u("x.rfb"), u(".rfb"));
    CRecvFileFrameWnd* window = Open(plain);
    ASSERT_NE(window, nullptr);
    QPointer<CRecvFileFrameWnd> alive(window);
    const QString folder = SaveInto(ViewOf(window).FileList());
    prompts.queueAnswer(PromptAnswer::No);
    QTest::keyClick(&ViewOf(window).FileList(), Qt::Key_A, Qt::ControlModifier);
    Command(window, CRecvFileView::kCommandSave);
    prompts.queueAnswer(PromptAnswer::No);
    Command(window, CRecvFileView::kCommandDelete);
    Settle();
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_FALSE(alive.isNull());
    prompts.queueAnswer(PromptAnswer::Yes);
    Command(window, CRecvFileView::kCommandDelete);
    EXPECT_EQ(prompts.lastRequest().text,
              u("수신 파일을 삭제하시겠습니까?\r\n\r\n[예]를 누르시면 수신된 파일을 삭제하고, 수신 "
                "파일창은 바로 닫힙니다."));
    EXPECT_EQ(prompts.lastRequest().caption, u("Tessaly"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, kWaitMs));
    EXPECT_TRUE(QFileInfo::exists(folder + u("data.bin"))) << "saved copies stay";
}

}  // namespace
