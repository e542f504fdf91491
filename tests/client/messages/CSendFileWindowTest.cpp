// The file sending window on a real window offscreen, as its factory opens
// it: the shipped caption and the painted count, the accompanying text above
// the splitter of the recipient list and the attached files, Send's checks (files
// required, a text not), what travels, the two options and their keys, the
// reserved-sending texts, a received file item forwarded, the close button
// while sending, the placement, a skin change and a picture.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "client/mainwnd/ComposeWindowOpening.h"
#include "client/messages/CFileListView.h"
#include "client/messages/CReservationSendSelectionWnd.h"
#include "client/messages/CUserListView.h"
#include "client/messages/ComposeWindows.h"
#include "client/messages/OutgoingFileData.h"
#include "client/popups/PopupMessages.h"
#include "client/transfer/archive/CMDFile.h"
#include "core/CIniReader.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/SkinWindowConstants.h"
#include "tests/client/messages/MessagesTestSupport.h"
#include "tests/client/messages/SendEngineDoubles.h"
#include "tests/support/PicturePath.h"

namespace {

using notetest::u;
using Kind = ComposeWindow::Kind;

class CSendFileWindowTest : public notetest::NoteWindowTest {
protected:
    CSendFileFrameWnd* openThroughOpener(const QStringList& recipients,
                                         const QStringList& files = {}) {
        ComposeWindowRequest request;
        request.kind = Kind::File;
        request.recipients = recipients;
        request.files = files;
        auto* window = dynamic_cast<CSendFileFrameWnd*>(
            OpenComposeWindow(&factory, configPath, nullptr, request));
        if (window != nullptr) {
            windows.append(window);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    CSendFileView& open(const QStringList& recipients = {}) {
        CSendFileFrameWnd* window = OpenFileWindow(recipients);
        EXPECT_NE(window->GetView(), nullptr);
        return *window->GetView();
    }
    QString file(const char* name, const QByteArray& bytes) const {
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return path;
    }
    // The view sends through a recording transfer side from now on.
    const messagestest::RecordingTransferSide& recordTransfers(CSendFileView& view) {
        auto transfers = std::make_unique<messagestest::RecordingTransferSide>();
        const messagestest::RecordingTransferSide& record = *transfers;
        view.SetTransferSide(std::move(transfers));
        return record;
    }
    QString stored(const char* section, const char* key) const {
        return CIniReader(configPath)
            .GetString(QString::fromLatin1(section), QString::fromLatin1(key), QString());
    }
    // Korean comes from the input method: each syllable as it commits it.
    static void type(QWidget& widget, const QString& words) {
        for (const QChar letter : words) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(letter));
            QApplication::sendEvent(&widget, &commit);
        }
    }

    ComposeWindows factory;
};

// The logout and the skin chooser find the window by the shipped caption;
// the painted caption counts the recipients; the lists share the splitter
// below the text.
TEST_F(CSendFileWindowTest, TheOpenerMakesASkinnedWindowWithTheShippedCaption) {
    const QString caption = CIniReader(QStringLiteral(SHIPPED_MESSENGER_CONFIG))
                                .GetString(QStringLiteral("OtherAppCaptionInfo"),
                                           QStringLiteral("SEND_FILE_DLG_CAPTION_TEXT"), {});
    EXPECT_EQ(caption, u("파일 보내기"));
    setting("FileInfo", "SEND_FILE_LEFT", "40");
    setting("FileInfo", "SEND_FILE_TOP", "50");
    setting("FileInfo", "SEND_FILE_RIGHT", "640");
    setting("FileInfo", "SEND_FILE_BOTTOM", "600");
    CSendFileFrameWnd* window = openThroughOpener({"leesy", "jungdh"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind(), Kind::File);
    EXPECT_EQ(window->Title(), caption);
    EXPECT_EQ(window->frameGeometry(), QRect(40, 50, 600, 550));
    EXPECT_EQ(window->PaintedCaption(), u("파일 보내기 (수신자 : 2명)"));
    CSendFileView& view = *window->GetView();
    EXPECT_EQ(view.InfoText().text(), u("파일 및 수신자를 선택하세요."));
    EXPECT_EQ(view.ReservationLink().text(), u("파일을 예약 전송 하시려면 이곳을 클릭하세요."));
    EXPECT_EQ(view.StoreBox().text(), u("사서함에 보관"));
    EXPECT_EQ(view.ConfirmBox().text(), u("수신 확인 사용"));
    const QRect list = view.RecipientList().geometry();
    const QRect files = view.FileList().geometry();
    EXPECT_GT(files.top(), list.bottom()) << "the attached files below the recipients";
    EXPECT_EQ(files.width(), list.width());
    EXPECT_EQ(view.TextControl().font().family(), u("굴림"));
    EXPECT_LT(view.TextControl().geometry().bottom(), view.Splitter().geometry().top());
    EXPECT_TRUE(view.TextControl().hasFocus() || !window->isActiveWindow());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// Files handed to the opener join the list; a refused one gets a box that
// names it, and the next is still tried.
TEST_F(CSendFileWindowTest, FilesHandedInJoinTheListAndARefusedOneIsNamed) {
    const QString a = file("a.txt", "abc");
    const QString missing = folder.filePath(QStringLiteral("none.bin"));
    const QString b = file("b.bin", "12345");
    CSendFileFrameWnd* window = openThroughOpener({"leesy"}, {a, missing, b});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetView()->FileList().GetFilePaths(), (QStringList{a, b}));
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, notetest::kAppName);
    EXPECT_TRUE(prompts.lastRequest().text.endsWith(u("\r\n\r\n파일 정보 : ") + missing))
        << prompts.lastRequest().text.toStdString();
}

struct SendCheckCase {
    const char* name;
    const char* limit;
    QStringList recipients;
    bool withFile;
    const char* box;  // null: the sending starts
};

class CSendFileWindowSendChecks : public CSendFileWindowTest,
                                  public ::testing::WithParamInterface<SendCheckCase> {};

TEST_P(CSendFileWindowSendChecks, Send) {
    const SendCheckCase& c = GetParam();
    limit(QString::fromUtf8(c.limit));
    CSendFileView& view = open(c.recipients);
    const auto& transfers = recordTransfers(view);
    if (c.withFile)
        view.AddFiles({file("a.txt", "abc")});
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    if (c.box == nullptr) {
        EXPECT_TRUE(prompts.requests().isEmpty());
        EXPECT_TRUE(view.IsSending());
        EXPECT_EQ(transfers.requests.size(), size_t(c.recipients.size()));
        EXPECT_TRUE(view.CancelButton().isVisible());
        EXPECT_FALSE(view.TextControl().isEnabled());
        return;
    }
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().caption, u("전송 실패"));
    EXPECT_EQ(prompts.lastRequest().text, u(c.box));
    EXPECT_FALSE(view.IsSending());
    EXPECT_TRUE(transfers.requests.empty());
    EXPECT_TRUE(view.SendButton().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CSendFileWindowSendChecks,
    ::testing::Values(
        SendCheckCase{"NoRecipient",
                      "",
                      {},
                      true,
                      "파일을 수신할 사용자가 없습니다. 사용자를 추가하여 주세요."},
        SendCheckCase{"OverTheLimit",
                      "1",
                      {"leesy", "jungdh"},
                      true,
                      "파일을 전송하실 수 있는 최대 사용자 수를 초과하였습니다.\r\n현재 추가된 "
                      "사용자는 2명이고, 전송 가능한 최대 사용자 수는 1명입니다."},
        SendCheckCase{
            "NoFile", "", {"leesy"}, false, "전송할 파일이 없습니다. 파일을 추가하여 주세요."},
        SendCheckCase{"FilesWithoutTextAtTheLimit", "2", {"leesy", "jungdh"}, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The typed text and the files in list order travel in the record ahead of
// the files, which alone make the announced size.
TEST_F(CSendFileWindowTest, WhatTravelsIsTheTypedTextAndTheFiles) {
    CSendFileView& view = open({"leesy"});
    const auto& transfers = recordTransfers(view);
    const QString a = file("회의록.txt", "abc");
    const QString b = file("b.bin", "12345");
    view.AddFiles({a, b});
    view.TextControl().setFocus();
    type(view.TextControl(), u("자료입니다"));
    QTest::mouseClick(&view.ConfirmBox(), Qt::LeftButton);
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    ASSERT_EQ(transfers.requests.size(), 1u);
    const SendTransferRequest& sent = transfers.requests[0];
    EXPECT_EQ(sent.paths, (QStringList{a, b}));
    EXPECT_EQ(sent.total, 8u);
    EXPECT_TRUE(sent.payload.contains(QByteArray("\t0\t") + CMDFile::kReadConfirmMark +
                                      platform::Cp949Codec::encode(u("자료입니다")) + "\t" +
                                      platform::Cp949Codec::encode(u("회의록.txt")) +
                                      "\n3\vb.bin\n5"))
        << sent.payload.constData();
    EXPECT_TRUE(sent.payload.endsWith("b.bin\n5"));
    EXPECT_TRUE(sent.payload.mid(16).startsWith("kimmj\n"));
}

// A read receipt always comes with a stored copy; both are kept under the
// file window's own keys.
TEST_F(CSendFileWindowTest, TheReceiptOptionHoldsTheStoreOption) {
    CSendFileView& view = open();
    EXPECT_FALSE(view.StoreBox().isChecked());
    QTest::mouseClick(&view.ConfirmBox(), Qt::LeftButton);
    EXPECT_TRUE(view.StoreBox().isChecked());
    EXPECT_FALSE(view.StoreBox().isEnabled());
    EXPECT_EQ(stored("MessengerAppInfo", "SEND_FILE_CONFIRM"), QStringLiteral("True"));
    EXPECT_EQ(stored("MessengerAppInfo", "SEND_FILE_SAVE"), QStringLiteral("True"));
    EXPECT_TRUE(stored("MessengerAppInfo", "SEND_MESSAGE_SAVE").isEmpty());
    QTest::mouseClick(&view.ConfirmBox(), Qt::LeftButton);
    EXPECT_TRUE(view.StoreBox().isEnabled());
    EXPECT_TRUE(view.StoreBox().isChecked());
    EXPECT_EQ(stored("MessengerAppInfo", "SEND_FILE_CONFIRM"), QStringLiteral("False"));

    // A new window starts from the keys.
    CSendFileView& next = open();
    EXPECT_TRUE(next.StoreBox().isChecked());
    EXPECT_FALSE(next.ConfirmBox().isChecked());
}

TEST_F(CSendFileWindowTest, ReservationTextsSayFile) {
    CSendFileView& view = open();
    const QDateTime later = QDateTime::currentDateTime().addDays(2);
    *view.ReservedFlag() = true;
    *view.ReservedTime() = later.toSecsSinceEpoch();
    platform::sendMessage(view.handle(), UM_RESERVATION_CHANGED, 0, 0);
    EXPECT_EQ(view.ReservationLink().text(), u("파일을 %1년 %2월 %3일 %4시 %5분에 예약 전송합니다.")
                                                 .arg(later.date().year())
                                                 .arg(later.date().month())
                                                 .arg(later.date().day())
                                                 .arg(later.time().hour())
                                                 .arg(later.time().minute()));
    *view.ReservedTime() = QDateTime::currentDateTime().addSecs(-60).toSecsSinceEpoch();
    platform::sendMessage(view.handle(), UM_RESERVATION_CHANGED, 0, 0);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.lastRequest().text,
              u("예약 전송 시간이 현재 시간보다 이전 시간입니다. 파일 예약 전송을 자동으로 "
                "취소합니다."));
    EXPECT_FALSE(*view.ReservedFlag());
    EXPECT_EQ(view.ReservationLink().text(), u("파일을 예약 전송 하시려면 이곳을 클릭하세요."));

    // The link opens the reservation window of the file kind.
    platform::sendMessage(view.handle(), platform::WM_COMMAND,
                          CSendItemView::kReservationLinkCommand, 0);
    ASSERT_NE(view.ReservationWindow(), nullptr);
    EXPECT_TRUE(prompts.requests().size() == 1) << "its skin loads";
    view.ReservationWindow()->close();
}

class CSendFileForwarding : public CSendFileWindowTest {
protected:
    // A received file item as the receiving side files it: the record
    // that came ahead of the files, then the files.
    QString writeReceivedFileItem(bool readMarked) {
        OutgoingNote item;
        item.plainText = u("원래\t본문");
        item.attachments = {{QString(), QStringLiteral("x.txt"), 2}};
        const QByteArray image =
            OutgoingFileData::BuildFileData(item, QStringLiteral("leesy"), u("이수영"),
                                            u("2026년 12월 28일 17:05:09")) +
            "xy";
        const QString md = folder.filePath(QStringLiteral("md/"));
        QDir().mkpath(md);
        QString path, error;
        EXPECT_TRUE(CMDFile::WriteNewMDItem(
            md, CMDFile::kReceiveFile, 1766900000, [] { return 7; }, image, readMarked, path,
            error))
            << error.toStdString();
        return path;
    }
};

TEST_F(CSendFileForwarding, PutsTheHeaderAboveTheReceivedText) {
    CSendFileView& view = open();
    view.LoadForwardItem(writeReceivedFileItem(false));
    EXPECT_EQ(view.TextControl().toPlainText(),
              u("\n\n-------- 원본 메시지 --------\n보낸사람 : 이수영\n받는사람 : 김민준\n"
                "보낸시간 : 2026년 12월 28일 17:05:09\n\n원래\t본문"));
    QTextCursor cursor(view.TextControl().document());
    cursor.setPosition(5);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(view.TextControl().textCursor().position(), 0);
    EXPECT_TRUE(view.FileList().GetFilePaths().isEmpty()) << "the caller hands the files";
}

TEST_F(CSendFileForwarding, AReadMarkedItemIsFoundAndOtherKindsAreNotLoaded) {
    CSendFileFrameWnd* window = OpenFileWindow();
    CSendFileView& view = *window->GetView();
    const QString marked = writeReceivedFileItem(true);
    QString plain = marked;
    plain.replace(QStringLiteral("x.rfb"), QStringLiteral(".rfb"));
    ASSERT_NE(plain, marked);
    ASSERT_FALSE(QFile::exists(plain));
    window->SetForwardFile(plain);
    EXPECT_TRUE(view.TextControl().toPlainText().endsWith(u("원래\t본문")));

    CSendFileView& other = open();
    QFile note(folder.filePath(QStringLiteral("other.rmb")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("0000000000000004abc\f");
    note.close();
    other.LoadForwardItem(note.fileName());
    other.LoadForwardItem(folder.filePath(QStringLiteral("md/none.rfb")));
    EXPECT_TRUE(other.TextControl().toPlainText().isEmpty());
}

// While the view sends, the caption's close button does nothing and the
// Close button is off; a WM_CLOSE (the logout) still closes, writing the
// placement.
TEST_F(CSendFileWindowTest, WhileSendingTheCloseButtonsDoNothing) {
    QPointer<CSendFileFrameWnd> window = OpenFileWindow({"leesy"});
    CSendFileView& view = *window->GetView();
    recordTransfers(view);
    view.AddFiles({file("a.txt", "abc")});
    QTest::mouseClick(&view.SendButton(), Qt::LeftButton);
    ASSERT_TRUE(view.IsSending());
    EXPECT_FALSE(view.CloseButton().isEnabled());
    platform::sendMessage(window->GetWindowHandle(), platform::WM_COMMAND, skin::kCommandClose, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isNull());
    window->setGeometry(120, 130, 560, 580);
    const QRect place = window->frameGeometry();
    platform::postMessage(window->GetWindowHandle(), platform::WM_CLOSE);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_EQ(stored("FileInfo", "SEND_FILE_LEFT").toInt(), place.left());
    EXPECT_EQ(stored("FileInfo", "SEND_FILE_BOTTOM").toInt(), place.top() + place.height());
}

TEST_F(CSendFileWindowTest, ASkinChangeKeepsTheTextFilesAndCount) {
    CSendFileFrameWnd* window = OpenFileWindow({"leesy"});
    CSendFileView& view = *window->GetView();
    view.TextControl().setPlainText(u("자료"));
    view.AddFiles({file("a.txt", "abc")});
    platform::sendMessage(window->GetWindowHandle(), UM_SKIN_CHANGED, 0, 0);
    EXPECT_EQ(window->GetView(), &view);
    EXPECT_EQ(view.TextControl().toPlainText(), u("자료"));
    EXPECT_EQ(view.FileList().GetFilePaths().size(), 1);
    EXPECT_EQ(window->PaintedCaption(), u("파일 보내기 (수신자 : 1명)"));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CSendFileWindowTest, PictureOfFilesBeingSent) {
    CSendFileFrameWnd* window = OpenFileWindow({"leesy", "jungdh", "hanmk"});
    window->resize(600, 520);
    CSendFileView& view = *window->GetView();
    view.TextControl().setPlainText(u("이번 주 회의 자료입니다."));
    view.AddFiles({file("회의록.txt", "abc"), file("도면.bin", QByteArray(70000, 'x'))});
    view.RecipientList().SetRowProgress(1, 45, true);
    view.RecipientList().SetRowStateText(2, u("상대방과 연결중입니다."));
    QTest::qWait(50);
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), window->size());
    EXPECT_TRUE(picture.save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("file-window.png"))));
    for (QWidget* part : std::initializer_list<QWidget*>{
             &view.TextControl(), &view.SendButton(), &view.CloseButton(), &view.StoreBox(),
             &view.ConfirmBox(), &view.ReservationLink(), &view.Splitter(), &view.AddFileButton(),
             &view.RemoveFileButton()}) {
        EXPECT_TRUE(part->isVisible()) << part->metaObject()->className();
        EXPECT_TRUE(view.rect().contains(part->geometry())) << part->metaObject()->className();
    }
    EXPECT_FALSE(view.CancelButton().isVisible());
    EXPECT_GT(view.FileList().width(), 100);
    EXPECT_GT(view.RecipientList().width(), 100);
}

}  // namespace
