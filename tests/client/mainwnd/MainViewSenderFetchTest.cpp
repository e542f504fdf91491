// A peer's transfer from a user the directory does not hold, as the program
// meets it: the main frame logged in as kimmj against the local messenger
// server. The view's notice asks the server for the sender while the
// transfer thread waits in its send, and the window it opens names him.
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/popups/CReceivePopupWnd.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/TransferConstants.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/servers/messenger/MessengerServer.h"

namespace {

constexpr int kWaitMs = 20000;
const QString kUser = QStringLiteral("kimmj");
const QString kSender = QStringLiteral("leesy");

class MainViewSenderFetchTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        CEnviromentInfo_::SetConfigFilePath(configPath);
        ASSERT_NO_FATAL_FAILURE(makeFrame());
        ASSERT_NO_FATAL_FAILURE(logInThroughPage(kUser, kWaitMs));
        session = server->sessionOfUser(kUser);
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CReceivePopupWnd*>(window))
                delete window;
        }
        delete frame.data();
        CEnviromentInfo_::SetConfigFilePath(QString());
        TearDownMainFrameServer();
    }

    int session = -1;
};

TEST_F(MainViewSenderFetchTest, AnUnknownSenderIsFetchedBeforeTheWindowNamesHim) {
    CDBEmulator& directory = CDBEmulator::Instance();
    ASSERT_TRUE(directory.RemoveOrganization(kSender));
    ASSERT_FALSE(directory.HasEntry(kSender));

    CServiceASyncSocket socket;
    socket.SetTransferId(0x10000007);
    EXPECT_EQ(
        platform::sendMessage(frame->GetMainView()->handle(), transfer::UM_NOTIFY_RECEIVING_FILE,
                              reinterpret_cast<std::uintptr_t>(&kSender),
                              reinterpret_cast<std::intptr_t>(&socket)),
        0);

    // The server records a packet once it has answered it, so its record
    // may follow the answer that ended the send.
    ASSERT_TRUE(server->waitForPacket(session, "UDT", kWaitMs));
    EXPECT_TRUE(server->packetsReceived(session, {"UDT"}).contains("UDT\tkimmj\tleesy\f"));
    ASSERT_TRUE(directory.HasEntry(kSender));
    CReceivePopupWnd* popup = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<CReceivePopupWnd*>(window))
            popup = found;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Text().startsWith(QStringLiteral("이서연")));
    EXPECT_TRUE(popup->Text().endsWith(QStringLiteral(" 님으로부터 파일을 받고 있습니다.")));
    EXPECT_EQ(popup->TransferId(), 0x10000007u);
}

}  // namespace
