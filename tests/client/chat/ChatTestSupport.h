#pragma once
// The bed of the chat window tests: a program folder in a temporary one
// (holding the settings file, the message-data folder and links to the
// test program's skins and emoticons), the local messenger server serving
// the first sample organisation, a main view with the main frame's state
// pictures, and the client logged in as kimmj through the login page's
// controller, so that the directory holds the sample's users and every
// packet a chat sends can be read at the server.
//
// OpenChat makes a chat the way the main view makes it (the real chat
// frame, skinned "01", placed and shown offscreen) and waits until it is
// on the screen. Time is the manual clock of LocalServerLoginTest: chat
// timers run only when a test moves it (AdvanceClock).
//
// Use:
//   class MyTest : public chattest::ChatServerTest {};
//   TEST_F(MyTest, ...) {
//       ASSERT_TRUE(LogIn());
//       CWhisperFrameWnd* chat = OpenChat({"leesy"});
//       ...
//       EXPECT_TRUE(WaitForPacket("Whisper"));
//   }

#include <memory>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/LoginPageController.h"
#include "client/mainwnd/WhisperRegistry.h"
#include "core/CEnviromentInfo_.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserConfigurationAgent.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"
#include "skin/CSkinManager.h"
#include "skin/LoadBitmapFile.h"
#include "tests/client/chat/CallManagerDouble.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"

namespace chattest {

inline constexpr int kWaitMs = 20000;

// A QString of UTF-8 text in the source.
inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// The user the tests log in as, and two of the sample's users: leesy is
// offline at login, jungdh online.
inline const QString kOwnId = QStringLiteral("kimmj");
inline const QString kPeerId = QStringLiteral("leesy");
inline const QString kOnlinePeerId = QStringLiteral("jungdh");

// The state pictures of the default skin, in the order of the main frame's
// state image list (presence states 0 to 5, the two department pictures,
// then the second picture of each state).
inline std::vector<QImage> StatusImages(const QString& skinFolder) {
    const char* const names[] = {"offline", "online",      "absent",     "meeting",  "phone",
                                 "other",   "group_close", "group_open", "offline2", "online2",
                                 "absent2", "meeting2",    "phone2",     "other2"};
    std::vector<QImage> images;
    for (const char* name : names) {
        QImage image;
        LoadBitmapFile(image, skinFolder + QStringLiteral("usi_%1.bmp").arg(name));
        images.push_back(image);
    }
    return images;
}

class ChatServerTest : public clienttest::LocalServerLoginTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpChat()); }
    void TearDown() override { TearDownChat(); }

    void SetUpChat(const char* organisationFile = SAMPLE_ORGANISATION) {
        ASSERT_TRUE(data.isValid());
        const QString shipped = platform::Folders::programFolder();
        for (const char* folder : {"Skins", "Emoticons"}) {
            const QString from = shipped + QLatin1String(folder);
            if (QFileInfo(from).isDir()) {
                ASSERT_TRUE(QFile::link(from, data.filePath(QLatin1String(folder))));
            }
        }
        ASSERT_NO_FATAL_FAILURE(StartLocalServer(organisationFile));
        previousConfigPath = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(configPath);
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("md")));
        setting("MessengerAppInfo", "DEFAULT_MD_PATH", MessageDataFolder());
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));

        QString error;
        ASSERT_TRUE(mainSkin.Open(QStringLiteral("01"), QStringLiteral("Messenger.xml"), error))
            << error.toStdString();
        mainView = std::make_unique<CMainView>(host, configPath);
        mainView->SetStatusImageList(StatusImages(data.filePath(QStringLiteral("Skins/01/"))));
        ASSERT_TRUE(mainView->InitializeSkin(QStringLiteral("01"), error, &mainSkin, false))
            << error.toStdString();
        mainView->Whispers().SetFrameFactory(&frameFactory);
        controller = std::make_unique<LoginPageController>(page, passwords, configPath);
        windows.view = mainView->handle();
        windows.login = controller->handle();
        ClientServices::install(&windows);
    }

    void TearDownChat() {
        if (mainView)
            mainView->CloseAllWhispers();
        // Closed chats delete themselves from the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

    // A chat of the own user and `peers` under `key` (a new key when empty),
    // made, skinned, placed and shown as the main view does it; null when
    // the main view could not make it. The main view keeps it under its key.
    CWhisperFrameWnd* OpenChat(const QStringList& peers, QString key = QString()) {
        if (key.isEmpty())
            key = QStringLiteral("%1%2").arg(++chatKeys).arg(kOwnId);
        bool reused = false;
        WhisperFrame* frame = mainView->Whispers().OpenWhisper(key, peers, true, &reused);
        auto* chat = dynamic_cast<CWhisperFrameWnd*>(frame);
        if (chat == nullptr || !QTest::qWaitForWindowExposed(chat))
            return nullptr;
        return chat;
    }
    static CWhisperView* ViewOf(CWhisperFrameWnd* chat) {
        return chat != nullptr ? chat->GetView() : nullptr;
    }
    // Closes a chat as the user does and lets it end.
    static void CloseChat(CWhisperFrameWnd* chat) {
        QPointer<CWhisperFrameWnd> alive(chat);
        if (alive)
            alive->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The user's name in the directory, in a display form (1 unless told).
    static QString NameOf(const QString& id, int form = 1) {
        return FormatUserDisplayName(CDBEmulator::Instance().GetUserName(id), form);
    }

    // The message-data folder of this test ("md/" in the program folder).
    QString MessageDataFolder() const { return data.filePath(QStringLiteral("md")) + u'/'; }

    // What the client has sent to the server.
    QByteArray Sent() const { return server->received(session); }
    // Waits for `count` packets of `command` in what the client sent.
    bool WaitForPacket(const QByteArray& command, int count = 1) const {
        return server->waitForPacket(session, command, kWaitMs, count);
    }
    // What the client sent after the first `from` bytes, up to a marker
    // packet sent after the step under test, so that "nothing" is seen as
    // nothing rather than as "not yet".
    QByteArray SentBeforeMarker(qsizetype from) {
        const QByteArray marker = "Marker\t" + QByteArray::number(++markers) + '\f';
        agent.SendCommand(QString::fromLatin1(marker.chopped(1)));
        if (!server->waitForReceived(session, marker, kWaitMs))
            return "no marker";
        const QByteArray after = Sent().mid(from);
        return after.left(after.indexOf(marker));
    }

    // Moves the manual clock on; due timers fire.
    void AdvanceClock(int milliseconds) { timers.advance(milliseconds); }

    platform::ScriptedPrompt prompts;
    RecordingMainViewHost host;
    CWhisperFrameFactory frameFactory;
    clienttest::FixedLoginPage page;
    CSkinManager mainSkin;
    std::unique_ptr<CMainView> mainView;
    std::unique_ptr<LoginPageController> controller;
    QString previousConfigPath;
    int session = -1;
    int markers = 0;
    int chatKeys = 0;
};

// The bed with `calls` as the call manager between the chat set-up and its
// tear-down.
class ChatServerCallsTest : public ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpChat());
        CV2ChatManager::Install(&calls);
    }
    void TearDown() override {
        CV2ChatManager::Install(nullptr);
        TearDownChat();
    }

    CallManagerDouble calls;
};

}  // namespace chattest
