// One file item from one client to another, end to end: two files and a
// text put in a real file sending window as its opener puts them, sent with
// its Send button through the real transfer manager to a second client's
// receiving side (the peer program of the transfer tests) directly, through
// a relay session (the recipient's directory address a host name) and left
// on the relay double for a recipient who is away and fetches it later.
// The arrived item is read back with the archive's reader: the sender, the
// text and both files byte for byte. The sender's window shows the success
// box and closes, having kept its sent copy.

#include <memory>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/CFileListView.h"
#include "client/messages/CSendFileFrameWnd.h"
#include "client/messages/CSendFileView.h"
#include "client/messages/CUserListView.h"
#include "client/transfer/archive/CReceiveFileMD.h"
#include "client/transfer/archive/CSendFileMD.h"
#include "client/transfer/archive/MDFieldEntry.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "tests/client/messages/AcrossClientsBed.h"

namespace messagestest {
namespace {

class FileAcrossClientsTest : public AcrossClientsBed {
protected:
    void TearDown() override {
        delete window.data();
        AcrossClientsBed::TearDown();
    }

    // The file window as an opener makes it, with the files and the text
    // put in as a user puts them.
    void PrepareFiles() {
        window = new CSendFileFrameWnd({Recipient()});
        QString error;
        ASSERT_TRUE(window->InitializeSkin(QStringLiteral("01"), error)) << error.toStdString();
        window->resize(560, 560);
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        CSendFileView& view = *window->GetView();
        ASSERT_EQ(view.RecipientList().GetRowCount(), 1);
        ComposeWindow& opener = *window;
        opener.AddFiles(paths);
        ASSERT_EQ(view.FileList().GetFilePaths(), paths);
        view.TextControl().setFocus();
        Type(view.TextControl(), text("도면 보냅니다"));
        QTest::mouseClick(&view.StoreBox(), Qt::LeftButton);
        ASSERT_TRUE(view.StoreBox().isChecked());
    }

    // The arrived item: the sender, the text, and both files byte for byte
    // at the places its record gives.
    void ReadArrivedItem(const QString& path) {
        ASSERT_TRUE(path.endsWith(QStringLiteral(".rfb"))) << path.toStdString();
        CReceiveFileMD item(path);
        ASSERT_TRUE(item.IsLoaded());
        QStringList senders;
        item.GetPeerIds(senders);
        EXPECT_EQ(senders, QStringList{chattest::kOwnId});
        EXPECT_EQ(item.GetBody(), text("도면 보냅니다"));
        QList<MDFieldEntry> arrived;
        item.GetAttachments(arrived);
        ASSERT_EQ(arrived.size(), 2);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QStringList names{text("안건.txt"), QStringLiteral("drawing.bin")};
        for (qsizetype at = 0; at < 2; ++at) {
            EXPECT_EQ(arrived[at].strName, names[at]);
            ASSERT_EQ(arrived[at].nSize, quint64(files[at].size()));
            EXPECT_TRUE(bytes.mid(item.GetAttachmentOffset(at), files[at].size()) == files[at])
                << "file " << at;
        }
        // An item fetched from the relay keeps the zero fill of the last
        // enciphered block after the last file.
        const QByteArray rest = bytes.mid(item.GetAttachmentOffset(1) + files[1].size());
        if (IsStored()) {
            EXPECT_LT(rest.size(), 16);
            EXPECT_EQ(rest, QByteArray(rest.size(), '\0'));
        } else {
            EXPECT_TRUE(rest.isEmpty()) << rest.size() << " bytes after the last file";
        }
    }

    // The sender's copy: one sent file item to the recipient with both
    // source paths.
    void ExpectSentCopy() {
        const QString folder = CQuarrowMessengerApp::Instance().GetMDFolder(
            QStringLiteral("SendFile"), chattest::kOwnId);
        const QStringList copies = QDir(folder).entryList({QStringLiteral("*.sfb")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << folder.toStdString();
        CSendFileMD copy(QDir(folder).filePath(copies[0]));
        ASSERT_TRUE(copy.IsLoaded());
        QStringList peers;
        copy.GetPeerIds(peers);
        EXPECT_EQ(peers, QStringList{Recipient()});
        QList<MDFieldEntry> sources;
        copy.GetAttachments(sources);
        ASSERT_EQ(sources.size(), 2);
        EXPECT_EQ(sources[0].strName, paths[0]);
        EXPECT_EQ(sources[1].strName, paths[1]);
    }

    QPointer<CSendFileFrameWnd> window;
};

TEST_P(FileAcrossClientsTest, TwoFilesArriveWholeAndTheSenderKeepsItsCopy) {
    std::unique_ptr<TransferPeerProcess> peer = StartReachableRecipient();
    ASSERT_TRUE(peer || IsStored());
    ASSERT_NO_FATAL_FAILURE(PrepareFiles());
    ASSERT_NO_FATAL_FAILURE(
        SendAndSucceed(*window, peer.get(), text("파일 전송이 모두 성공하였습니다.")));
    ASSERT_NO_FATAL_FAILURE(ExpectSentCopy());

    const QString arrived = ArrivedItem(peer);
    ASSERT_FALSE(arrived.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ReadArrivedItem(arrived));
    EXPECT_TRUE(peer->quit(kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Routes, FileAcrossClientsTest, ::testing::ValuesIn(kRouteCases),
                         RouteName);

}  // namespace
}  // namespace messagestest
