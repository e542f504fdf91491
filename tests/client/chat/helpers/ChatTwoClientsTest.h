#pragma once
// Two clients chat through the local messenger server: kimmj's client runs
// in the test's process as the program makes it (the main frame logged in
// through its login page), leesy's as tessaly_chat_peer_client, a program of
// its own, since the client's core is one per process.

#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/FormatUserDisplayName.h"
#include "tests/client/chat/helpers/ChatPeerProcess.h"
#include "tests/client/chat/helpers/ChatTyping.h"
#include "tests/client/chat/helpers/TrackedWhisperFrames.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"

namespace chatpeer {

inline constexpr int kWaitMs = 30000;
inline const QString kOwnId = QStringLiteral("kimmj");
inline const QString kPeerId = QStringLiteral("leesy");

class ChatTwoClientsTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        CEnviromentInfo_::SetConfigFilePath(configPath);
        ClientCollaborators parts;
        parts.whisperFrames = &frames;
        ASSERT_NO_FATAL_FAILURE(makeFrame(nullptr, &parts));
    }
    void TearDown() override {
        frames.CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        peer.reset();
        delete frame.data();
        CEnviromentInfo_::SetConfigFilePath(QString());
        TearDownMainFrameServer();
    }

    void StartPeer() {
        ASSERT_TRUE(peerHome.isValid());
        peer = std::make_unique<chatpeer::PeerProcess>(QStringLiteral(TESSALY_CHAT_PEER_CLIENT));
        ASSERT_TRUE(peer->Start(peerHome.path(), server->port()));
        peer->Say(QStringLiteral("login leesy 1234"));
        ASSERT_EQ(peer->WaitFor(u"loggedin"), kPeerId);
    }
    void LogIn() {
        CLoginView& page = *frame->GetLoginView();
        page.setUserId(kOwnId);
        page.setPassword(QStringLiteral("1234"));
        page.Login(false);
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return CQuarrowMessengerApp::Instance().GetLoginState() ==
                       CQuarrowMessengerApp::kLoggedIn;
            },
            kWaitMs));
    }
    // Opens a chat with the users from the main frame and waits for its view.
    CWhisperView* OpenChat(const QStringList& users) {
        frame->StartWhisper(users);
        QTest::qWaitFor([&] { return frames.NewestView() != nullptr; }, kWaitMs);
        return frames.NewestView();
    }
    static void TypeAndSend(CWhisperView& view, const QString& text) {
        chatpeer::TypeAndPressEnter(view.GetInputEdit(), text);
    }
    static bool OutputContains(CWhisperView& view, const QString& text) {
        return QTest::qWaitFor([&] { return view.GetOutputView()->toPlainText().contains(text); },
                               kWaitMs);
    }
    static QString DisplayName(const QString& id) {
        return FormatUserDisplayName(CDBEmulator::Instance().GetUserName(id), 1);
    }

    QTemporaryDir peerHome;
    chatpeer::TrackedWhisperFrames frames;
    std::unique_ptr<chatpeer::PeerProcess> peer;
};

}  // namespace chatpeer
