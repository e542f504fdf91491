// The users' pictures in the client as the program makes it, logged in as
// kimmj against the local messenger server, whose configuration names the
// local web server as the relay: after the login a user's menu in the
// organisation tree fetches the user's picture from there and shows it, and
// the logout stops a picture download that is still waiting for its server.

#include <atomic>
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/popups/CUserPictureAgent.h"
#include "controls/menu/CNewMenuItemData.h"
#include "core/CEnviromentInfo_.h"
#include "core/CWebDownload.h"
#include "platform/MessageDispatcher.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/NoticeDoubles.h"
#include "tests/servers/web/WebDouble.h"

namespace {

constexpr int kWaitMs = 20000;
const QColor kPictureColour(30, 160, 60);

QByteArray pngBytes(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

QAction* actionOf(QMenu& menu, std::uintptr_t command) {
    for (QAction* action : menu.actions()) {
        const CNewMenuItemData* data = CNewMenuItemData::ofAction(action);
        if (data && data->command == command)
            return action;
    }
    return nullptr;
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
    clienttest::RecordingPopups popups;
};

TEST_F(MainViewUserPicturesTest, AfterTheLoginAUsersMenuShowsThePictureTheRelayServes) {
    QFile served(webRoot.filePath(QStringLiteral("limsa")));
    ASSERT_TRUE(served.open(QIODevice::WriteOnly));
    served.write(pngBytes(QSize(120, 90), kPictureColour));
    served.close();
    webdouble::WebDouble web(webRoot.path());
    ASSERT_TRUE(web.started()) << web.error().toStdString();
    ASSERT_NO_FATAL_FAILURE(relayAt(web.port()));
    ASSERT_NO_FATAL_FAILURE(logIn());

    // The organisation's tab, and a right click on limsa there.
    frame->GetMainView()->TabButton(1).click();
    CGroupListTreeCtrl& tree = *frame->GetGroupListTree();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree.isVisible(); }, kWaitMs));
    ASSERT_TRUE(tree.SelectItem(tree.FindItem(QStringLiteral("limsa"))));
    const QRect row = tree.visualRect(tree.currentIndex());
    ASSERT_FALSE(row.isEmpty());

    QImage shown;
    QRect pictureRow;
    bool opened = false;
    auto* poll = new QTimer(&tree);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &tree, [&, poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        opened = true;
        QAction* picture = actionOf(*menu, kMenuPictureCommand);
        if (!picture) {
            menu->close();
            return;
        }
        // The download replaces the text of a user without a cached picture.
        pictureRow = menu->actionGeometry(picture);
        shown = menu->grab().toImage();
        if (near(shown.pixelColor(pictureRow.center()), kPictureColour)) {
            poll->stop();
            menu->close();
        }
    });
    poll->start();
    QTimer::singleShot(kWaitMs, &tree, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, row.center(),
                            tree.viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(tree.viewport(), &click);
    delete poll;

    ASSERT_TRUE(opened);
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
