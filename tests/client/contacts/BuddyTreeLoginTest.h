#pragma once
// The bed of the buddy-tree tests that log in against the local messenger
// server: the login steps answered as the login page answers them, the main
// view's login-completion event taken as the sign that the trees were built,
// and the buddy tree's window handed to the link, so that the link's rebuild
// message reaches the tree under test.

#include <QString>
#include <QTest>

#include "core/CClientSocketIOAgent.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"

namespace clienttest {

// Answers the server's greeting and password request as the login page does.
class LoginSteps : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t) override {
        if (message != UM_NOTIFY_LOGIN_PACKET)
            return 0;
        CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
        if (wParam == 1)
            agent.SendFirstPacket(CMyInfo_::GetUserId(), CMyInfo_::GetPassword());
        else if (wParam == 2)
            agent.SendPassword();
        return 0;
    }
};

// The main view's part in the login: event 4 comes after both trees' rebuild.
class LoginCompletionView : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t) override {
        if (message == UM_NOTIFY_PACKET_WHISPER_INFO && wParam == 4) {
            CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
            ++completions;
        }
        return 0;
    }
    int completions = 0;
};

struct BuddyTreeWindows : ClientWindows {
    platform::WindowHandle myListTree() override { return tree; }
    platform::WindowHandle tree;
};

class BuddyTreeLoginTest : public LocalServerLoginTest {
protected:
    static constexpr int kWaitMs = 20000;

    // The buddy tree logs in against the sample made for the contact trees
    // unless another is named.
    void SetUpBuddyLogin(platform::WindowHandle tree,
                         const char* organisationFile = SAMPLE_ORGANISATION_TREES) {
        SetUpLocalServer(organisationFile);
        if (HasFatalFailure())
            return;
        buddyWindows.tree = tree;
        buddyWindows.login = loginRegistration.handle();
        buddyWindows.view = viewRegistration.handle();
        ClientServices::install(&buddyWindows);
    }

    // Logs the user in; true once the link has rebuilt the trees.
    bool logIn(const QString& userId, const QString& password = QStringLiteral("1234")) {
        agent.Stop();
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        CDBEmulator::Instance().Clear();
        CServerInfo_::SetServerAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetServerPort(server->port());
        CMyInfo_::SetUserId(userId);
        CMyInfo_::SetPassword(password);
        const int before = view.completions;
        if (!agent.Start())
            return false;
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kConnecting);
        if (!agent.ConnectClientSocket())
            return false;
        // The link's messages to the windows of this thread need its event loop.
        return QTest::qWaitFor([&] { return view.completions > before; }, kWaitMs);
    }

    LoginSteps steps;
    LoginCompletionView view;
    platform::WindowRegistration loginRegistration =
        platform::MessageDispatcher::instance().registerTarget(steps);
    platform::WindowRegistration viewRegistration =
        platform::MessageDispatcher::instance().registerTarget(view);
    BuddyTreeWindows buddyWindows;
};

}  // namespace clienttest
