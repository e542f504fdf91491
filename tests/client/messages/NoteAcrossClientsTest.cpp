// One note from one client to another, end to end: written in a real
// composition window (title typed, text typed with a bold word and a
// coloured one, two files attached as the openers attach them, the receipt
// asked for), sent with its Send button through the real transfer manager
// to a second client's receiving side (the peer program of the transfer
// tests) directly, through a relay session (the recipient's directory
// address a host name) and left on the relay double for a recipient who is
// away and fetches it later. Each arrived data file opens in the
// received-note window as the note popup opens it; its title, text, format
// and attachments are read back, and its first touch sends the receipt,
// which the messenger server double records once. The sender's window shows
// the success box and closes, having written its mailbox copy.
//
// The receiving window runs in this process, logged in as the sender: the
// receipt travels on this process's link, which is the one the server
// double records.

#include <memory>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "client/messages/CFileListCtrl.h"
#include "client/messages/CFileListView.h"
#include "client/messages/CFontFormatToolBar.h"
#include "client/messages/CFormatTbEditView.h"
#include "client/messages/CRecvMessageFrameWnd.h"
#include "client/messages/CRecvMessageView.h"
#include "client/messages/CSendMessageFrameWnd.h"
#include "client/messages/CSendMessageView.h"
#include "client/messages/CUserListView.h"
#include "client/messages/ReceivedNoteWindow.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/archive/CSendMessageMD.h"
#include "client/transfer/archive/IMD.h"
#include "controls/CReadOnlyRichEditCtrl.h"
#include "controls/CRichEditCtrlEx.h"
#include "controls/RichEditFormatCommands.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CServerInfo_.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/messages/AcrossClientsBed.h"
#include "tests/client/popups/ModalDriver.h"
#include "tests/integration/transfer/PatternBytes.h"
#include "tests/integration/transfer/TransferPeerProcess.h"
#include "tests/servers/relay/RelayServer.h"
#include "tests/support/PicturePath.h"

namespace messagestest {
namespace {

class NoteAcrossClientsTest : public AcrossClientsBed {
protected:
    void TearDown() override {
        delete received.data();
        delete window.data();
        AcrossClientsBed::TearDown();
    }
    // The composition window as an opener makes it, with the note written
    // in it as a user writes it.
    void WriteNote() {
        window = new CSendMessageFrameWnd({Recipient()});
        QString error;
        ASSERT_TRUE(window->InitializeSkin(QStringLiteral("01"), error)) << error.toStdString();
        window->resize(560, 640);
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        CSendMessageView& view = *window->GetView();
        ASSERT_EQ(view.RecipientList().GetRowCount(), 1);
        Type(view.TitleField(), text("주간 회의"));
        CRichEditCtrlEx& editor = view.Editor().TextControl();
        editor.setFocus();
        Type(editor, text("회의 자료입니다. 빨강"));
        ASSERT_EQ(editor.toPlainText(), text("회의 자료입니다. 빨강"));
        Select(editor, 0, 2);
        QTest::mouseClick(ToolButton(view, RichEditFormatCommands::kBold), Qt::LeftButton);
        Select(editor, 10, 12);
        ModalDriver<QColorDialog> red([](QColorDialog& dialog) {
            dialog.setCurrentColor(QColor(255, 0, 0));
            dialog.accept();
        });
        QTest::mouseClick(ToolButton(view, RichEditFormatCommands::kTextColor), Qt::LeftButton);
        ASSERT_TRUE(red.ran());
        editor.moveCursor(QTextCursor::End);
        ComposeWindow& opener = *window;
        opener.AddFiles(paths);
        ASSERT_EQ(view.FileList().GetFilePaths(), paths);
        QTest::mouseClick(&view.ConfirmBox(), Qt::LeftButton);
        ASSERT_TRUE(view.ConfirmBox().isChecked());
        ASSERT_TRUE(view.StoreBox().isChecked());
    }
    static void Select(QTextEdit& editor, int from, int to) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }
    static QWidget* ToolButton(CSendMessageView& view, int command) {
        CFontFormatToolBar& bar = view.Editor().FormatBar();
        return bar.widgetForAction(bar.CommandAction(command));
    }

    // The arrived note in the received-note window, read back and touched.
    void ReadArrivedNote(const QString& path) {
        const QByteArray arrived = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const QByteArray tail = files[0] + files[1];
        EXPECT_NE(arrived.indexOf(tail), -1) << "both files follow the note data";

        received = OpenReceivedNoteWindow(path, {});
        ASSERT_TRUE(received);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(received.data()));
        CRecvMessageView& view = *received->GetView();
        ASSERT_NE(view.GetNote(), nullptr);
        EXPECT_EQ(view.TitleEdit().text(), text("주간 회의"));
        const QTextDocument& body = *view.Body().document();
        EXPECT_EQ(body.toPlainText().trimmed(), text("회의 자료입니다. 빨강"));
        EXPECT_TRUE(FragmentIs(body, text("회의"), [](const QTextCharFormat& f) {
            return f.fontWeight() >= QFont::Bold;
        }));
        EXPECT_TRUE(FragmentIs(body, text("빨강"), [](const QTextCharFormat& f) {
            return f.foreground().color() == QColor(255, 0, 0);
        }));
        ASSERT_EQ(view.FileList().topLevelItemCount(), 2);
        EXPECT_EQ(view.FileList().topLevelItem(0)->text(CFileListCtrl::kName), text("안건.txt"));
        EXPECT_EQ(view.FileList().topLevelItem(1)->text(CFileListCtrl::kName),
                  QStringLiteral("drawing.bin"));
        EXPECT_TRUE(Receipts().isEmpty());
        QTest::keyClick(&view.Body(), Qt::Key_Down);
        QTest::keyClick(&view.Body(), Qt::Key_Down);
        const QByteArrayList receipts = Receipts();
        ASSERT_EQ(receipts.size(), 1);
        EXPECT_TRUE(receipts[0].startsWith("RCVCHK\t" + chattest::kOwnId.toLatin1() + "\tM\t"))
            << receipts[0].constData();
    }
    template <class Test>
    static bool FragmentIs(const QTextDocument& document, const QString& words, Test test) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().text().contains(words))
                    return test(it.fragment().charFormat());
            }
        }
        return false;
    }
    QByteArrayList Receipts() { return PacketsUpToNow({"RCVCHK"}); }

    // The mailbox copy the sender kept: one sent note to the recipient with
    // both attachments.
    void ExpectMailboxCopy() {
        const QString folder = CQuarrowMessengerApp::Instance().GetMDFolder(
            QStringLiteral("SendMessage"), chattest::kOwnId);
        const QStringList copies = QDir(folder).entryList({QStringLiteral("*.smb")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << folder.toStdString();
        QTextEdit control;
        CSendMessageMD copy(QDir(folder).filePath(copies[0]), &control);
        ASSERT_TRUE(copy.IsLoaded());
        QStringList peers;
        copy.GetPeerIds(peers);
        EXPECT_EQ(peers, QStringList{Recipient()});
        EXPECT_EQ(copy.GetTitle(), text("주간 회의"));
        EXPECT_TRUE(copy.IsReadConfirmRequested());
        QList<MDFieldEntry> attachments;
        copy.GetAttachments(attachments);
        ASSERT_EQ(attachments.size(), 2);
        EXPECT_EQ(attachments[1].nSize, 70001u);
    }

    QPointer<CSendMessageFrameWnd> window;
    QPointer<CRecvMessageFrameWnd> received;
};

TEST_P(NoteAcrossClientsTest, ANoteWithFormatAndTwoFilesArrivesOpensAndIsReceiptedOnce) {
    std::unique_ptr<TransferPeerProcess> peer = StartReachableRecipient();
    ASSERT_TRUE(peer || IsStored());
    ASSERT_NO_FATAL_FAILURE(WriteNote());
    if (GetParam().route == Route::Direct) {
        const QImage picture = window->grab().toImage();
        EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                                   QStringLiteral("note-two-attachments.png"))));
    }
    ASSERT_NO_FATAL_FAILURE(
        SendAndSucceed(*window, peer.get(), text("쪽지 전송이 모두 성공하였습니다.")));
    ASSERT_NO_FATAL_FAILURE(ExpectMailboxCopy());

    const QString arrived = ArrivedItem(peer);
    ASSERT_FALSE(arrived.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ReadArrivedNote(arrived));
    EXPECT_TRUE(peer->quit(kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Routes, NoteAcrossClientsTest, ::testing::ValuesIn(kRouteCases),
                         RouteName);

}  // namespace
}  // namespace messagestest
