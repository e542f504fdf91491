#pragma once
// The bed of the tests that log in against the local messenger server with
// time moved by hand: a settings file naming the server, the sample
// organisation served on loopback, a manual clock and timer source, and the
// link's packet handler; and the clean-up of everything a login leaves in the
// process-wide state. MainFrameServerTest adds what the whole main frame needs.

#include <memory>

#include <QByteArray>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/ClientMenus.h"
#include "controls/menu/MenuDefinitions.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "tests/client/mainwnd/ClientTestDoubles.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"

namespace clienttest {

class LocalServerLoginTest : public ::testing::Test {
protected:
    // The program folder moves to the test's temporary one; the page's own
    // window is installed by the test (windows.login) before it logs in.
    // The server serves the first sample unless another file is named.
    void SetUpLocalServer(const char* organisationFile = SAMPLE_ORGANISATION) {
        ASSERT_NO_FATAL_FAILURE(StartLocalServer(organisationFile));
        ClientServices::install(&windows);
    }
    // The same bed without the test's windows as the client's windows.
    void StartLocalServer(const char* organisationFile) {
        ASSERT_TRUE(data.isValid());
        platform::Folders::setProgramFolderOverride(data.path());
        QString error;
        auto organisation = messengerserver::OrganisationFile::read(organisationFile, &error);
        ASSERT_TRUE(organisation) << error.toStdString();
        server = std::make_unique<messengerserver::MessengerServer>(std::move(*organisation));
        ASSERT_TRUE(server->listen(0));
        platform::setClock(&clock);
        platform::MessageDispatcher::instance().setTimerSource(&timers);
        CDBEmulator::Instance().Clear();
        agent.SetIncomingPacketHandler(&handler);
        setting("MessengerServerInfo", "SERVER", "127.0.0.1");
        setting("MessengerServerInfo", "PORT", QString::number(server->port()));
    }
    // Call after the test's windows are gone.
    void TearDownLocalServer() {
        agent.Stop();
        agent.SetIncomingPacketHandler(nullptr);
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
        platform::MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        CQuarrowMessengerApp::Instance().SetArgLogin(QString(), QString());
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        server.reset();
        platform::Folders::setProgramFolderOverride(QString());
    }

    void setting(const char* section, const char* key, const QString& value) {
        CIniWriter(configPath).WriteString(section, key, value);
    }
    QByteArray configBytes() const {
        QFile file(configPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    platform::ManualClock clock;
    platform::ManualTimerSource timers{clock};
    std::unique_ptr<messengerserver::MessengerServer> server;
    MemoryPasswordStore passwords;
    ClientWindows windows;
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    LinkPacketHandler handler{agent};
};

// The bed of the tests of the whole main frame against the local server:
// the program's skins, a scripted prompt, the program's name and the
// client's menus besides; the frame installs itself as the client's windows.
class MainFrameServerTest : public LocalServerLoginTest {
protected:
    void SetUpMainFrameServer(const char* organisationFile = SAMPLE_ORGANISATION) {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(QFile::link(platform::Folders::programFolder() + QStringLiteral("Skins"),
                                data.filePath(QStringLiteral("Skins"))));
        ASSERT_NO_FATAL_FAILURE(StartLocalServer(organisationFile));
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        registerClientMenus();
    }
    // Call after the frame is gone.
    void TearDownMainFrameServer() {
        TearDownLocalServer();
        MenuDefinitions::Unregister(kTrayMenuNumber);
        MenuDefinitions::Unregister(kStateMenuNumber);
        MenuDefinitions::Unregister(kSystemMenuNumber);
        platform::setPrompt(nullptr);
    }

    // The frame as the program makes it: created, skinned, handed the
    // collaborators when given, logged out, shown.
    void makeFrame(platform::ProgramBus* bus = nullptr,
                   const ClientCollaborators* parts = nullptr) {
        frame = new CMainFrame(bus, configPath, passwords);
        ASSERT_TRUE(frame->Create());
        QString error;
        ASSERT_TRUE(frame->InitializeSkin(QStringLiteral("01"), error, nullptr, false))
            << error.toStdString();
        if (parts)
            frame->SetCollaborators(*parts);
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.data()));
    }

    // Logs the user in through the frame's login page, as its login button
    // does, with the sample's password; returns once the frame is logged in
    // and the server holds the user's session.
    void logInThroughPage(const QString& userId, int waitMs = 20000) {
        CLoginView& page = *frame->GetLoginView();
        page.setUserId(userId);
        page.setPassword(QStringLiteral("1234"));
        page.Login(false);
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return CQuarrowMessengerApp::Instance().GetLoginState() ==
                       CQuarrowMessengerApp::kLoggedIn;
            },
            waitMs));
        ASSERT_GE(server->sessionOfUser(userId), 0);
    }

    platform::ScriptedPrompt prompts;
    QPointer<CMainFrame> frame;
};

// The main frame shown, logged out, against the local server: the bed of
// the tests that need nothing more of the frame than the program gives it.
class ShownMainFrameTest : public MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        ASSERT_NO_FATAL_FAILURE(makeFrame());
    }
    void TearDown() override {
        delete frame.data();
        TearDownMainFrameServer();
    }
};

}  // namespace clienttest
