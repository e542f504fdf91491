#pragma once
// The bed of the send engine's tests against the local messenger server: a
// program folder in a temporary one (its settings file and message-data
// folder), the sample organisation served on loopback, a main view, and
// the client logged in as kimmj, so that the directory holds the sample's
// users and every packet the engine sends can be read at the server. Time
// is the manual clock of LocalServerLoginTest.

#include <memory>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/LoginPageController.h"
#include "core/CEnviromentInfo_.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"
#include "skin/CSkinManager.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"

namespace messagestest {

inline constexpr int kWaitMs = 20000;

inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The own user, and users of the sample: jungdh online, leesy offline.
inline const QString kOwnId = QStringLiteral("kimmj");
inline const QString kOnlineId = QStringLiteral("jungdh");
inline const QString kOfflineId = QStringLiteral("leesy");

class MessagesServerTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpMessages()); }
    void TearDown() override { TearDownMessages(); }

    void SetUpMessages() {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(QFile::link(platform::Folders::programFolder() + QStringLiteral("Skins"),
                                data.filePath(QStringLiteral("Skins"))));
        ASSERT_NO_FATAL_FAILURE(StartLocalServer(SAMPLE_ORGANISATION));
        previousConfigPath = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(configPath);
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("md")));
        setting("MessengerAppInfo", "DEFAULT_MD_PATH", data.filePath(QStringLiteral("md")));
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        QString error;
        ASSERT_TRUE(mainSkin.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        mainView = std::make_unique<CMainView>(host, configPath);
        ASSERT_TRUE(mainView->InitializeSkin(QStringLiteral("01"), error, &mainSkin, false))
            << error.toStdString();
        controller = std::make_unique<LoginPageController>(page, passwords, configPath);
        windows.view = mainView->handle();
        windows.login = controller->handle();
        ClientServices::install(&windows);
    }

    void TearDownMessages() {
        controller.reset();
        mainView.reset();
        platform::setPrompt(nullptr);
        TearDownLocalServer();
        CUserConfigurationAgent::Instance().Reset();
        CMyInfo_::SetMyState(0);
        CMyInfo_::SetOwnPhoneState(1);
        CEnviromentInfo_::SetConfigFilePath(previousConfigPath);
    }

    // Logs kOwnId in; true once the main view has finished the login and
    // the server knows the session.
    bool LogIn() {
        page.id = kOwnId;
        page.pw = QStringLiteral("1234");
        controller->login(false);
        return QTest::qWaitFor(
                   [&] {
                       return CQuarrowMessengerApp::Instance().GetLoginState() ==
                                  CQuarrowMessengerApp::kLoggedIn &&
                              host.idleTimerStarts > 0;
                   },
                   kWaitMs) &&
               (session = server->sessionOfUser(kOwnId)) >= 0;
    }

    // The packets of the commands the client sent after its login, up to a
    // marker sent now, so that "none" is seen as none rather than as "not
    // yet".
    QByteArrayList PacketsUpToNow(const QByteArrayList& commands) {
        const QByteArray marker = "Marker\t" + QByteArray::number(++markers) + '\f';
        agent.SendCommand(QString::fromLatin1(marker.chopped(1)));
        if (!server->waitForReceived(session, marker, kWaitMs))
            return {"no marker"};
        return server->packetsReceived(session, commands);
    }

    platform::ScriptedPrompt prompts;
    RecordingMainViewHost host;
    clienttest::FixedLoginPage page;
    CSkinManager mainSkin;
    std::unique_ptr<CMainView> mainView;
    std::unique_ptr<LoginPageController> controller;
    QString previousConfigPath;
    int session = -1;
    int markers = 0;
};

}  // namespace messagestest
