// The main view's part in receiving stored items from the relay, under the
// offscreen platform: the notice of a stored note or file opens a progress
// window worded by why the item comes, and hands it to the fetching socket.

#include <ostream>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainView.h"
#include "client/popups/CReceivePopupWnd.h"
#include "client/popups/ReceivedItemOpener.h"
#include "client/transfer/CMFAllowDlg.h"
#include "client/transfer/CReceiveReservedSocket.h"
#include "client/transfer/CReceiveReservedThread.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/TransferConstants.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/SettingsKeys.h"
#include "core/TextCipher.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"
#include "tests/client/transfer/ScriptedRelay.h"
#include "tests/platform/TestThreads.h"

namespace {

// Stands for the client program's item windows: a plain window per item.
class PlainItemOpener final : public ReceivedItemOpener {
public:
    PlainItemOpener() { Install(this); }
    bool HasWindowFor(int) const override { return true; }
    ~PlainItemOpener() override {
        Install(nullptr);
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }
    QWidget* OpenItemWindow(int kindIndex, const QString& path, platform::WindowHandle,
                            QString&) override {
        opened.push_back({kindIndex, path});
        auto* window = new QWidget;
        window->showMinimized();
        windows.push_back(window);
        return window;
    }
    std::vector<std::pair<int, QString>> opened;
    std::vector<QPointer<QWidget>> windows;
};

struct StoredNoticeCase {
    const char* label;
    bool file;
    bool reserved;
    bool relayStored;
    QString text;
};

void PrintTo(const StoredNoticeCase& value, std::ostream* out) {
    *out << value.label;
}

CReceivePopupWnd* popupOf(platform::WindowHandle handle) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* popup = dynamic_cast<CReceivePopupWnd*>(window);
        if (popup && popup->handle() == handle)
            return popup;
    }
    return nullptr;
}

class StoredItemNotice : public testing::TestWithParam<StoredNoticeCase> {
protected:
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CReceivePopupWnd*>(window))
                delete window;
        }
    }

    QTemporaryDir data;
    RecordingMainViewHost host;
    CMainView view{host, data.filePath(QStringLiteral("Messenger.Config"))};
};

TEST_P(StoredItemNotice, OpensAProgressWindowForTheSocket) {
    const StoredNoticeCase& c = GetParam();
    CReceiveReservedSocket socket;
    socket.SetParams(nullptr, view.handle(), c.reserved, c.relayStored);
    const QString path = QStringLiteral("/archive/ReceiveMessage/kim/kim1.rmb");
    const std::uint32_t message = c.file ? transfer::UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD
                                         : transfer::UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD;

    EXPECT_EQ(platform::sendMessage(view.handle(), message, reinterpret_cast<std::uintptr_t>(&path),
                                    reinterpret_cast<std::intptr_t>(&socket)),
              1);

    CReceivePopupWnd* popup = popupOf(socket.GetProgressPopupId());
    ASSERT_NE(popup, nullptr) << "the socket knows the window it reports to";
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->Text(), c.text);
    EXPECT_EQ(popup->FilePath(), path);
    EXPECT_EQ(popup->TransferId(), 0u);

    // The fetch's end reaches the window by the handle the socket was given.
    ASSERT_TRUE(platform::postMessage(socket.GetProgressPopupId(), transfer::UM_TRANSFER_PROGRESS,
                                      transfer::progress::kDone, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup->IsCompleted());
}

INSTANTIATE_TEST_SUITE_P(
    Origins, StoredItemNotice,
    testing::Values(
        StoredNoticeCase{"ReservedNote", false, true, false,
                         QStringLiteral("예약 전송된 쪽지를 서버로부터 받고 있습니다.")},
        StoredNoticeCase{"ReservedFile", true, true, true,
                         QStringLiteral("예약 전송된 파일을 서버로부터 받고 있습니다.")},
        StoredNoticeCase{"ServerNoticeNote", false, false, true,
                         QStringLiteral("쪽지를 서버로부터 받고 있습니다.")},
        StoredNoticeCase{"ServerNoticeFile", true, false, true,
                         QStringLiteral("파일을 서버로부터 받고 있습니다.")},
        StoredNoticeCase{"LoggedOutNote", false, false, false,
                         QStringLiteral("로그아웃시에 수신된 쪽지를 서버로부터 받고 있습니다.")},
        StoredNoticeCase{"LoggedOutFile", true, false, false,
                         QStringLiteral("로그아웃시에 수신된 파일을 서버로부터 받고 있습니다.")}),
    [](const testing::TestParamInfo<StoredNoticeCase>& info) { return info.param.label; });

TEST(StoredItemNoticeWithoutSocket, AnswersZeroAndOpensNothing) {
    QTemporaryDir data;
    RecordingMainViewHost host;
    CMainView view(host, data.filePath(QStringLiteral("Messenger.Config")));
    const QString path = QStringLiteral("/archive/ReceiveFile/kim/a.rfb");
    const int before = QApplication::topLevelWidgets().size();
    EXPECT_EQ(
        platform::sendMessage(view.handle(), transfer::UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD,
                              reinterpret_cast<std::uintptr_t>(&path), 0),
        0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

// A reserved note fetched from a relay played on loopback, with the real
// view on the user-interface thread: its window follows the fetch to the end.
TEST(StoredItemFetch, ReservedNoteEndsInItsWindow) {
    QTemporaryDir data;
    const QString config = data.filePath(QStringLiteral("Messenger.Config"));
    CEnviromentInfo_::SetConfigFilePath(config);
    ASSERT_TRUE(CIniWriter(config).WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                               QString::fromLatin1(settings::kDefaultMdPath),
                                               data.path()));
    CMyInfo_::SetUserId(QStringLiteral("kim"));
    relay_test::ScriptedRelay relay;
    CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
    CServerInfo_::SetRelayPort(relay.port());
    RecordingMainViewHost host;
    CMainView view(host, config);
    PlainItemOpener opener;

    QByteArray text;
    SeedEncryptBuffer(QByteArray("a reserved note"), text);
    relay.play([&](relay_test::ScriptedRelay& r) {
        if (auto client = r.accept()) {
            client->readUntil("get kim");
            client->write("kim7.rmb\t" + QByteArray::number(text.size()) + "\f");
            client->readUntil("ok\t0\f");
            client->write(text + "finish\f");
            client->waitForClientClose();
        }
        if (auto client = r.accept()) {
            client->readUntil("get kim");
            client->write("no\f");
            client->waitForClientClose();
        }
    });
    CReceiveReservedThread fetch(view.handle(), true, false);
    ASSERT_TRUE(fetch.Start());
    // The wait goes on handling what the fetch sends to the view.
    ASSERT_TRUE(fetch.WaitForEnd(std::chrono::milliseconds(platform::test::kBoundMs)));
    relay.finish();
    QCoreApplication::processEvents();

    std::vector<CReceivePopupWnd*> popups;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* popup = dynamic_cast<CReceivePopupWnd*>(window))
            popups.push_back(popup);
    }
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(popups[0]->IsCompleted());
    EXPECT_EQ(popups[0]->Text(), QStringLiteral("예약 전송된 쪽지 수신을 완료하였습니다."));
    const QString note = data.path() + QStringLiteral("/ReceiveMessage/kim/kim7.rmb");
    EXPECT_EQ(popups[0]->FilePath(), note);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], std::make_pair(ReceivedItemOpener::kNoteKind, note));
    EXPECT_TRUE(QFile::exists(note)) << "an item window that opens leaves the data in place";
    delete popups[0];

    CServerInfo_::SetRelayAddress(QString());
    CServerInfo_::SetRelayPort(0);
    CMyInfo_::ClearAtLogout();
    CEnviromentInfo_::SetConfigFilePath(QString());
}

struct PeerNoticeCase {
    const char* label;
    std::uint32_t message;
    QString senderId;
    QString text;
};

void PrintTo(const PeerNoticeCase& value, std::ostream* out) {
    *out << value.label;
}

// A peer's item arriving on a service socket: the view words the window
// or the consent question with the sender's name from the directory.
class PeerNotice : public testing::TestWithParam<PeerNoticeCase> {
protected:
    void SetUp() override {
        CDBEmulator::Instance().AddOrganization(QStringLiteral("lee"), QStringLiteral("d1"),
                                                QStringLiteral("10.0.0.2"), QStringLiteral("1"),
                                                QStringLiteral("이영희"));
        CMFAllowDlg::SetAnswerFunction([this](std::uint32_t id, bool accept) {
            answers.emplace_back(id, accept);
            return true;
        });
        socket.SetTransferId(0x10000005);
    }
    void TearDown() override {
        CloseAllMFAllowDlgs();
        CMFAllowDlg::SetAnswerFunction(nullptr);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CReceivePopupWnd*>(window))
                delete window;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CDBEmulator::Instance().Clear();
    }
    std::intptr_t notify() {
        const QString sender = GetParam().senderId;
        return platform::sendMessage(view.handle(), GetParam().message,
                                     reinterpret_cast<std::uintptr_t>(&sender),
                                     reinterpret_cast<std::intptr_t>(&socket));
    }

    QTemporaryDir data;
    RecordingMainViewHost host;
    CMainView view{host, data.filePath(QStringLiteral("Messenger.Config"))};
    CServiceASyncSocket socket;
    std::vector<std::pair<std::uint32_t, bool>> answers;
};

using ReceivingNotice = PeerNotice;

TEST_P(ReceivingNotice, OpensAProgressWindowForTheTransfer) {
    EXPECT_EQ(notify(), 0);
    std::vector<CReceivePopupWnd*> popups;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* popup = dynamic_cast<CReceivePopupWnd*>(window))
            popups.push_back(popup);
    }
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(popups[0]->isVisible());
    EXPECT_EQ(popups[0]->Text(), GetParam().text);
    EXPECT_EQ(popups[0]->TransferId(), 0x10000005u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReceivingNotice,
    testing::Values(PeerNoticeCase{"File", transfer::UM_NOTIFY_RECEIVING_FILE, "lee",
                                   QStringLiteral("이영희 님으로부터 파일을 받고 있습니다.")},
                    PeerNoticeCase{"Note", transfer::UM_NOTIFY_RECEIVING_MESSAGE, "lee",
                                   QStringLiteral("이영희 님으로부터 메시지를 받고 있습니다.")}),
    [](const testing::TestParamInfo<PeerNoticeCase>& info) { return info.param.label; });

using ConsentQuestion = PeerNotice;

TEST_P(ConsentQuestion, OpensTheDialogThatAnswersByTransferId) {
    const std::intptr_t result = notify();
    CMFAllowDlg* dialog = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* found = dynamic_cast<CMFAllowDlg*>(window);
        if (found && found->isVisible() &&
            static_cast<std::intptr_t>(found->handle().value()) == result)
            dialog = found;
    }
    ASSERT_NE(dialog, nullptr) << "the result is the dialog's window";
    EXPECT_EQ(dialog->MessageText(), GetParam().text);
    EXPECT_EQ(dialog->ServiceId(), 0x10000005u);

    platform::sendMessage(dialog->handle(), platform::WM_COMMAND, CMFAllowDlg::kIdAccept, 0);
    EXPECT_EQ(answers, (std::vector<std::pair<std::uint32_t, bool>>{{0x10000005, true}}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConsentQuestion,
    testing::Values(PeerNoticeCase{"Note", transfer::UM_ASK_ACCEPT_MESSAGE, "lee",
                                   QStringLiteral("이영희 님이 쪽지를 전송하시려고 합니다.\r\n\r\n"
                                                  "요청을 수락하시겠습니까?")},
                    PeerNoticeCase{"File", transfer::UM_ASK_ACCEPT_FILE, "lee",
                                   QStringLiteral("이영희 님이 파일을 전송하시려고 합니다.\r\n\r\n"
                                                  "요청을 수락하시겠습니까?")},
                    PeerNoticeCase{"SenderNotInTheDirectory", transfer::UM_ASK_ACCEPT_FILE, "park",
                                   QStringLiteral("park 님이 파일을 전송하시려고 합니다.\r\n\r\n"
                                                  "요청을 수락하시겠습니까?")}),
    [](const testing::TestParamInfo<PeerNoticeCase>& info) { return info.param.label; });

}  // namespace
