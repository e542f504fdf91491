// The users' pictures in the client as the program makes it, logged in as
// kimmj against the local messenger server, whose configuration names the
// local web server as the relay: after the login a user's menu in the
// organisation tree fetches the user's picture from there and shows it, and
// the logout stops a picture download that is still waiting for its server.

#include <atomic>
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/ContactMenus.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/popups/CUserPictureAgent.h"
#include "controls/menu/CNewMenuItemData.h"
#include "controls/menu/MenuThemeStartup.h"
#include "core/CEnviromentInfo_.h"
#include "core/CWebDownload.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/NoticeDoubles.h"
#include "tests/controls/menu/OpenedMenu.h"
#include "tests/servers/web/WebDouble.h"
#include "tests/support/SolidPng.h"

namespace {

constexpr int kWaitMs = 20000;
const QColor kPictureColour(30, 160, 60);

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// Where the menu shows the picture row; empty when it has none.
QRect pictureRowOf(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
        if (data && data->command == kMenuPictureCommand)
            return menu.actionGeometry(action);
    }
    return {};
}

// A window that notes the pictures it is sent.
class PictureWindow : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t,
                                std::intptr_t) override {
        if (message == UM_USER_PICTURE_ARRIVED)
            ++arrivals;
        return 0;
    }
    std::atomic<int> arrivals{0};
};

class MainViewUserPicturesTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(webRoot.isValid());
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        // The trees' menus, as the program registers them.
        registerContactMenus();
        CEnviromentInfo_::SetConfigFilePath(configPath);
        ClientCollaborators parts;
        parts.popups = &popups;
        ASSERT_NO_FATAL_FAILURE(makeFrame(nullptr, &parts));
    }
    void TearDown() override {
        delete frame.data();
        CUserPictureAgent::Instance().StopAll();
        CUserPictureAgent::Instance().SetServerUrl(QString());
        CEnviromentInfo_::SetConfigFilePath(QString());
        for (int menu : {kMyListUserMenu, kUnregisteredUserMenu, kPresentationMenu,
                         kMyListGroupMenu, kDepartmentMenu, kCallMenu, kTransferMenu,
                         kSubGroupContextMenu})
            MenuDefinitions::Unregister(menu);
        TearDownMainFrameServer();
    }

    // The relay the login's configuration names: this machine at `port`.
    void relayAt(quint16 port) {
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("PROXYSERVER"),
                                           QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("PROXY_PORT"), QString::number(port)));
    }
    void logIn() {
        ASSERT_NO_FATAL_FAILURE(logInThroughPage(QStringLiteral("kimmj")));
        CGroupListTreeCtrl& tree = *frame->GetGroupListTree();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return tree.FindItem(QStringLiteral("limsa")) != 0; }, kWaitMs));
    }

    QTemporaryDir webRoot;
    // The menus draw their owner-drawn rows as the program's do.
    MenuThemeStartup menuThemes;
    clienttest::RecordingPopups popups;
};

TEST_F(MainViewUserPicturesTest, AfterTheLoginAUsersMenuShowsThePictureTheRelayServes) {
    QFile served(webRoot.filePath(QStringLiteral("limsa")));
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(solidPng(QSize(120, 90), kPictureColour));
    served.close();
    webdouble::WebDouble web(webRoot.path());
    ASSERT_TRUE(web.started()) << web.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(relayAt(web.port()));
    ASSERT_NO_FATAL_FAILURE(logIn());

    // A right click on limsa in the organisation tree.
    CGroupListTreeCtrl& tree = *frame->GetGroupListTree();
    const TreeItem limsa = tree.FindItem(QStringLiteral("limsa"));
    const QRect row = tree.GetItemTextRect(limsa);
    ASSERT_FALSE(row.isEmpty());
    ASSERT_EQ(tree.HitTest(row.center()), limsa);

    QImage shown;
    QRect pictureRow;
    bool opened = false;
    menutest::WhenAMenuOpens(
        [&] {
            QContextMenuEvent click(QContextMenuEvent::Mouse, row.center(),
                                    tree.viewport()->mapToGlobal(row.center()));
            QApplication::sendEvent(tree.viewport(), &click);
        },
        [&](QMenu& menu) {
            opened = true;
            pictureRow = pictureRowOf(menu);
            // The download replaces the text of a user without a cached
            // picture while the menu is open.
            (void)QTest::qWaitFor(
                [&] {
                    shown = menu.grab().toImage();
                    return near(shown.pixelColor(pictureRow.center()), kPictureColour);
                },
                kWaitMs);
            menu.close();
        },
        kWaitMs * 2);
    ASSERT_TRUE(opened);
    ASSERT_FALSE(pictureRow.isEmpty());
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(near(shown.pixelColor(pictureRow.center()), kPictureColour))
        << shown.pixelColor(pictureRow.center()).name().toStdString();
    // The relay's other services are no web pages: only the picture is asked.
    QList<QByteArray> pictures;
    for (const webdouble::RecordedRequest& request : web.requests()) {
        if (request.method == "GET")
            pictures << request.path;
    }
    EXPECT_EQ(pictures, QList<QByteArray>{"/limsa"});
    EXPECT_EQ(CUserPictureAgent::Instance().BoundMenu(), nullptr);
}

TEST_F(MainViewUserPicturesTest, TheLogoutStopsAPictureDownloadStillWaitingForItsServer) {
    // A relay that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ASSERT_NO_FATAL_FAILURE(relayAt(silent.serverPort()));
    ASSERT_NO_FATAL_FAILURE(logIn());
    PictureWindow window;
    const platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(window);
    QString cached;
    int request = 0;
    CUserPictureAgent::Instance().RequestPicture(cached, registration.handle(),
                                                 QStringLiteral("limsa"), request);
    EXPECT_GT(request, 0);
    // The picture's connection among any other the login made to the relay.
    QTcpSocket* connection = nullptr;
    QList<QTcpSocket*> others;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            while (QTcpSocket* next = silent.nextPendingConnection())
                others << next;
            for (QTcpSocket* candidate : others) {
                if (candidate->peek(64).startsWith("GET /limsa HTTP/1.1"))
                    connection = candidate;
            }
            return connection != nullptr;
        },
        kWaitMs));
    EXPECT_EQ(connection->state(), QAbstractSocket::ConnectedState);

    platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND, client_command::Logout, 0);
    ASSERT_EQ(CQuarrowMessengerApp::Instance().GetLoginState(), CQuarrowMessengerApp::kLoggedOut);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return connection->state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_EQ(window.arrivals, 0);
}

}  // namespace
