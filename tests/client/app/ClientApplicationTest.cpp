// The client's start-up and shutdown in this process: the main frame skinned
// from the default skin under the offscreen platform, message boxes
// answered by a script, the server link against the messenger server double.

#include <memory>
#include <optional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/app/ClientApplication.h"
#include "client/browser/CFavoriteHtmlView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSendFAMSetupDlg.h"
#include "client/contacts/ContactMenus.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/ProgramRequests.h"
#include "client/messages/CFileListView.h"
#include "client/messages/CNotifyEdFrameWnd.h"
#include "client/messages/CNotifyEdListFrameWnd.h"
#include "client/messages/CNotifyEdListView.h"
#include "client/messages/CNotifyEdView.h"
#include "client/messages/CRecvFileFrameWnd.h"
#include "client/messages/CRecvFileView.h"
#include "client/messages/CRecvMessageFrameWnd.h"
#include "client/messages/CRecvMessageView.h"
#include "client/messages/CRecvGroupMessageFrameWnd.h"
#include "client/messages/CRecvGroupMessageView.h"
#include "client/transfer/CGroupMessageManager.h"
#include "client/transfer/TransferConstants.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"
#include "client/messages/CSendFileFrameWnd.h"
#include "client/messages/GroupMessageUploadDialog.h"
#include "client/messages/CSendFileView.h"
#include "client/messages/CSendMessageFrameWnd.h"
#include "client/messages/CSendMessageView.h"
#include "client/messages/CUserListView.h"
#include "client/messages/NotifyEdMessages.h"
#include "client/messages/ReceivedNoteHost.h"
#include "client/popups/CNotifyEdPopupWnd.h"
#include "client/popups/CPopupWndFactory.h"
#include "client/popups/CPopupWndSoundManager.h"
#include "client/popups/CReceivePopupWnd.h"
#include "client/popups/CSkinSelectionWnd.h"
#include "client/popups/CUserPictureAgent.h"
#include "client/popups/CUserPictureDlg.h"
#include "client/popups/PopupSoundSink.h"
#include "client/popups/UserPictureDialog.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "controls/menu/MenuDefinitions.h"
#include "controls/menu/NewMenuPopup.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CDuplicationProcess.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientServices.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedPrompt.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/client/popups/ModalDriver.h"
#include "tests/client/app/ProgramFolder.h"
#include "tests/client/app/UnsavedPasswordStore.h"
#include "tests/client/popups/RecordingSoundSink.h"
#include "tests/controls/menu/OpenedMenu.h"
#include "tests/integration/transfer/PatternBytes.h"
#include "tests/integration/transfer/TransferPeerProcess.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationFile.h"
#include "tests/servers/messenger/SystemAlertLine.h"
#include "tests/servers/relay/RelayServer.h"
#include "tests/support/FreePort.h"
#include "tests/support/PicturePath.h"

namespace {

using clientapptest::ProgramFolder;
using messengerserver::MessengerServer;
using platform::PromptIcon;

constexpr int kWaitMs = 20000;

bool anyMainFrame() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<CMainFrame*>(widget))
            return true;
    }
    return false;
}

// The first top-level window of that class, or null.
template <typename Window>
Window* firstTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<Window*>(widget))
            return window;
    }
    return nullptr;
}

class ClientApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(runtimeFolder()));
        ASSERT_TRUE(QFile::setPermissions(runtimeFolder(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        platform::Folders::setProgramFolderOverride(folder.path());
        platform::RegistryStore::setUserStorePath(folder.file(QStringLiteral("registry.ini")));
        QString error;
        auto organisation = messengerserver::OrganisationFile::read(SAMPLE_ORGANISATION, &error);
        ASSERT_TRUE(organisation) << error.toStdString();
        server = std::make_unique<MessengerServer>(std::move(*organisation));
        ASSERT_TRUE(server->listen(0));
        folder.setting("MessengerServerInfo", "SERVER", QStringLiteral("127.0.0.1"));
        folder.setting("MessengerServerInfo", "PORT", QString::number(server->port()));
    }
    void TearDown() override {
        client.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CClientSocketIOAgent::Instance().Stop();
        CLogFile::Instance().Close();
        CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
        app.SetArgLogin(QString(), QString());
        app.SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        server.reset();
        platform::RegistryStore::setUserStorePath(QString());
        platform::Folders::setProgramFolderOverride(QString());
    }

    QString runtimeFolder() const { return folder.file(QStringLiteral("run")); }

    bool startClient(const QStringList& arguments) {
        client = std::make_unique<ClientApplication>(passwords, prompt, runtimeFolder());
        return client->InitInstance(arguments);
    }

    // Starts the client as kimmj and opens a note window for leesh through
    // the frame's opener.
    void startWithNoteWindow(CSendMessageFrameWnd*& note) {
        ASSERT_TRUE(startClient({}));
        CMyInfo_::SetUserId(QStringLiteral("kimmj"));
        CDBEmulator::Instance().AddOrganization("leesh", "D100", "", "1",
                                                QString::fromUtf8("이서현"));
        ASSERT_TRUE(client->GetMainFrame()->OpenComposeWindowForUser(ComposeWindow::Kind::Note,
                                                                     QStringLiteral("leesh")));
        note = firstTopLevel<CSendMessageFrameWnd>();
        ASSERT_NE(note, nullptr);
    }

    // Lets posted messages and deferred deletions run.
    static void runEvents() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    ProgramFolder folder;
    std::unique_ptr<MessengerServer> server;
    UnsavedPasswordStore passwords;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<ClientApplication> client;
};

TEST_F(ClientApplicationTest, ASkinThatDoesNotExistFailsWithTheSkinErrorInABox) {
    // The text the skin library gives for the missing skin, asked of a frame of our own.
    QString expectedText;
    {
        CMainFrame probe(nullptr, folder.configPath(), passwords);
        ASSERT_TRUE(probe.Create());
        ASSERT_FALSE(
            probe.InitializeSkin(QStringLiteral("no-such-skin"), expectedText, nullptr, false));
    }
    runEvents();
    ASSERT_FALSE(expectedText.isEmpty());
    folder.setting("MessengerAppInfo", "APP_NAME", QStringLiteral("사내 메신저"));
    folder.setting("MessengerAppInfo", "SKIN_NAME", QStringLiteral("no-such-skin"));

    EXPECT_FALSE(startClient({}));

    EXPECT_EQ(client->GetMainFrame(), nullptr);
    const QList<platform::PromptRequest> boxes = prompt.requests();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, expectedText);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("사내 메신저"));
    EXPECT_EQ(boxes[0].icon, PromptIcon::Error);
    runEvents();
    EXPECT_FALSE(anyMainFrame()) << "the frame of a failed start stayed behind";
}

TEST_F(ClientApplicationTest, AnEmptyOrMissingSkinNameMeansTheDefaultSkin) {
    struct Case {
        const char* name;
        std::optional<QString> skinName;
    };
    const Case cases[] = {
        {"missing", std::nullopt}, {"empty", QString()}, {"default", QStringLiteral("01")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skinName)
            folder.setting("MessengerAppInfo", "SKIN_NAME", *c.skinName);
        ASSERT_TRUE(startClient({}));
        ASSERT_NE(client->GetMainFrame(), nullptr);
        EXPECT_TRUE(client->GetMainFrame()->isVisible());
        EXPECT_EQ(CQuarrowMessengerApp::Instance().GetLoginState(),
                  CQuarrowMessengerApp::kLoggedOut);
        EXPECT_TRUE(prompt.requests().isEmpty());
        client.reset();
        runEvents();
    }
}

TEST_F(ClientApplicationTest, TheStartedClientHasTheMenusItsWindowsLoad) {
    for (const int number :
         {kTrayMenuNumber, kStateMenuNumber, kSystemMenuNumber, kFavoriteMenuNumber,
          kMyListUserMenu, kUnregisteredUserMenu, kCallMenu, kSubGroupContextMenu})
        MenuDefinitions::Unregister(number);
    ASSERT_TRUE(startClient({}));
    for (const int number :
         {kTrayMenuNumber, kStateMenuNumber, kSystemMenuNumber, kFavoriteMenuNumber,
          kMyListUserMenu, kUnregisteredUserMenu, kCallMenu, kSubGroupContextMenu})
        EXPECT_TRUE(MenuDefinitions::Find(number)) << number;
}

TEST_F(ClientApplicationTest, AChatStartedFromTheMainWindowOpensAChatWindow) {
    ASSERT_TRUE(startClient({}));
    CMainView* view = client->GetMainFrame()->GetMainView();
    ASSERT_NE(view, nullptr);
    CMyInfo_::SetUserId(QStringLiteral("kimmj"));
    CMyInfo_::SetMyState(1);
    CDBEmulator::Instance().AddOrganization("leesh", "D100", "", "1", QString::fromUtf8("이서현"));

    const QString key = view->Whispers().StartWhisper({QStringLiteral("leesh")});
    ASSERT_FALSE(key.isEmpty());
    auto* chat = dynamic_cast<CWhisperFrameWnd*>(view->Whispers().FindWhisperFrame(key));
    ASSERT_NE(chat, nullptr) << "the client's chats are real chat windows";
    EXPECT_TRUE(chat->isVisible());
    EXPECT_NE(chat->GetView(), nullptr);
    EXPECT_TRUE(prompt.requests().isEmpty()) << "the shipped chat skin loads";
    view->CloseAllWhispers();
    runEvents();
    CMyInfo_::SetMyState(0);
}

// The frame's openers reach the client's compose windows: a note for a user
// is a real note window; the file window is not in this program yet.
TEST_F(ClientApplicationTest, ANoteForAUserOpensANoteWindow) {
    CSendMessageFrameWnd* note = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithNoteWindow(note));
    EXPECT_TRUE(note->isVisible());
    ASSERT_NE(note->GetView(), nullptr);
    EXPECT_EQ(note->GetView()->RecipientList().GetRowUserId(0), QStringLiteral("leesh"));
    EXPECT_TRUE(prompt.requests().isEmpty()) << "the shipped note skin loads";
    note->close();
    runEvents();
}

// A copy of the skin "01" named `name` whose windows' top border (the
// picture "frame_tb.png" of every frame) is filled with `colour`, so a
// window shows which of the two skins it took.
bool addBorderTintedSkin(const ProgramFolder& folder, const QString& name, const QColor& colour) {
    const QDir skins(folder.skins());
    const QString from = skins.filePath(QStringLiteral("01"));
    const QString to = skins.filePath(name);
    if (!QDir().mkpath(to))
        return false;
    for (const QString& file : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(from + u'/' + file, to + u'/' + file))
            return false;
    }
    const QString border = to + QStringLiteral("/frame_tb.png");
    QImage picture(border);
    if (picture.isNull())
        return false;
    picture.fill(colour);
    return QFile::remove(border) && picture.save(border, "PNG");
}

// How many pixels of the window's second row show the colour.
int tintedInTopRow(QWidget& window, const QColor& colour) {
    const QImage shown = window.grab().toImage();
    int tinted = 0;
    for (int x = 0; x < shown.width(); ++x)
        tinted += shown.pixelColor(x, 1) == colour ? 1 : 0;
    return tinted;
}

// The skin chooser of the program re-skins its main frame at once and tells
// an open note window, which takes the chosen skin too.
TEST_F(ClientApplicationTest, AChosenSkinReskinsTheMainWindowAndAnOpenNoteWindow) {
    const QColor tint(250, 0, 250);
    ASSERT_TRUE(addBorderTintedSkin(folder, QStringLiteral("03"), tint));
    // The note windows' title, as the shipped settings file names it.
    folder.setting("OtherAppCaptionInfo", "SEND_MSG_DLG_CAPTION_TEXT",
                   QString::fromUtf8("쪽지 보내기"));
    CSendMessageFrameWnd* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithNoteWindow(opened));
    const QPointer<CSendMessageFrameWnd> note = opened;
    CMainFrame* frame = client->GetMainFrame();
    EXPECT_EQ(tintedInTopRow(*frame, tint), 0);
    EXPECT_EQ(tintedInTopRow(*note, tint), 0);

    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    platform::sendMessage(frame->GetWindowHandle(), platform::WM_COMMAND,
                          CMainView::kCommandSkinChange, 0);
    const QPointer<CSkinSelectionWnd> chooser = firstTopLevel<CSkinSelectionWnd>();
    ASSERT_FALSE(chooser.isNull());
    ASSERT_TRUE(chooser->isVisible());
    ASSERT_TRUE(chooser->ColourButton(2).isEnabled());
    chooser->ColourButton(2).click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.isNull(); }, kWaitMs));
    EXPECT_GT(tintedInTopRow(*frame, tint), frame->width() / 3);
    // The note window hears of the skin by a posted message.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return note && tintedInTopRow(*note, tint) > note->width() / 3; }, kWaitMs))
        << "the note window keeps its skin";
    EXPECT_EQ(CIniReader(folder.configPath())
                  .GetString(QStringLiteral("MessengerAppInfo"), QStringLiteral("SKIN_NAME"),
                             QString()),
              QStringLiteral("03"));
    EXPECT_TRUE(prompt.requests().isEmpty());
    note->close();
    runEvents();
}

// The program's ways to a file sending window: a user named by another
// program (1628), files handed over by another program (1626), and the
// trees' and search list's sends and drops through the main frame's
// actions. Each opens a skinned file window of the program's factory, and
// the logout closes them all.
TEST_F(ClientApplicationTest, FilesForAUserOrFromAnotherProgramOpenFileWindows) {
    // The caption the shipped settings give the file windows.
    folder.setting("OtherAppCaptionInfo", "SEND_FILE_DLG_CAPTION_TEXT",
                   QString::fromUtf8("파일 보내기"));
    ASSERT_TRUE(startClient({}));
    CMyInfo_::SetUserId(QStringLiteral("kimmj"));
    CDBEmulator::Instance().AddOrganization("leesh", "D100", "", "1", QString::fromUtf8("이서현"));
    const QString path = folder.file(QStringLiteral("report.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("report") == 6);
    }
    CMainFrame* frame = client->GetMainFrame();
    const auto fileWindows = [] {
        QList<CSendFileFrameWnd*> found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* files = dynamic_cast<CSendFileFrameWnd*>(window); files && files->isVisible())
                found.append(files);
        }
        return found;
    };
    const auto sendCopyData = [&](std::uintptr_t code, const QString& text) {
        const platform::CopyData record{code, platform::Cp949Codec::encode(text)};
        platform::sendMessage(frame->GetWindowHandle(), platform::WM_COPYDATA, 0,
                              platform::copyDataParam(record));
    };

    sendCopyData(program_request::CD_SEND_FILE_TO, QStringLiteral("leesh"));
    ASSERT_EQ(fileWindows().size(), 1);
    CSendFileView& byUser = *fileWindows()[0]->GetView();
    EXPECT_EQ(byUser.RecipientList().GetRowUserId(0), QStringLiteral("leesh"));
    EXPECT_EQ(fileWindows()[0]->windowTitle(), QString::fromUtf8("파일 보내기"));

    sendCopyData(program_request::CD_SEND_FILE_WINDOW, path);
    ASSERT_EQ(fileWindows().size(), 2);
    CSendFileFrameWnd* handedOver =
        fileWindows()[0] == byUser.parent() ? fileWindows()[1] : fileWindows()[0];
    EXPECT_EQ(handedOver->GetView()->FileList().GetFilePaths(), QStringList{path});

    MainFrameActions& actions = *frame;
    ComposeWindow* dropped = actions.SendFileToUsers({QStringLiteral("leesh")});
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->kind(), ComposeWindow::Kind::File);
    EXPECT_EQ(fileWindows().size(), 3);
    EXPECT_TRUE(prompt.requests().isEmpty()) << "the shipped file skin loads";
    // The logout finds them by the shipped caption and closes them.
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    frame->Logout(true, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileWindows().isEmpty(); }, 5000));
    runEvents();
}

// The received-note windows reach the client's main frame: its chat opener
// for a chat with the sender. The host goes with the client.
TEST_F(ClientApplicationTest, AReceivedNoteReachesTheMainFramesOpeners) {
    ASSERT_TRUE(startClient({}));
    CMainView* view = client->GetMainFrame()->GetMainView();
    ASSERT_NE(view, nullptr);
    CMyInfo_::SetUserId(QStringLiteral("kimmj"));
    CMyInfo_::SetMyState(1);
    CDBEmulator::Instance().AddOrganization("leesh", "D100", "", "1", QString::fromUtf8("이서현"));
    ReceivedNoteHost* host = ReceivedNoteHost::Installed();
    ASSERT_NE(host, nullptr);
    EXPECT_NE(dynamic_cast<GroupMessageUploadDialog*>(InstalledGroupMessageUpload()), nullptr)
        << "the group-message composers send through the upload dialog";
    host->StartChat({QStringLiteral("leesh")});
    runEvents();
    int chats = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* chat = dynamic_cast<CWhisperFrameWnd*>(window);
        if (chat != nullptr && chat->isVisible() && chat->IsParticipant(QStringLiteral("leesh")))
            ++chats;
    }
    EXPECT_EQ(chats, 1);
    view->CloseAllWhispers();
    runEvents();
    CMyInfo_::SetMyState(0);
    client.reset();
    EXPECT_EQ(ReceivedNoteHost::Installed(), nullptr);
    EXPECT_EQ(InstalledGroupMessageUpload(), nullptr);
}

// The chat's and the main window's picture command reach the own-picture
// dialog while the client lives.
// The client's favourites page is its web tab, the main view's fourth page.
TEST_F(ClientApplicationTest, TheFourthTabIsTheClientsWebTab) {
    ASSERT_TRUE(startClient({}));
    CMainFrame& frame = *client->GetMainFrame();
    auto* page = qobject_cast<CFavoriteHtmlView*>(frame.GetMainView()->TabPage(3));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), frame.GetMainView());
    EXPECT_EQ(page->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(ClientApplicationTest, ThePublicPictureDialogIsInstalledWithTheClient) {
    EXPECT_FALSE(UserPictureDialog::IsInstalled());
    ASSERT_TRUE(startClient({}));
    ModalDriver<CUserPictureDlg> cancelling([](CUserPictureDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(UserPictureDialog::Run(nullptr), std::optional<bool>(false));
    EXPECT_TRUE(cancelling.ran());
    client.reset();
    EXPECT_FALSE(UserPictureDialog::IsInstalled());
}

// The client's popup service is the popup factory: what it shows, the
// frame's logout closes.
// Every sound has ended before the next is asked for, so each popup the
// client shows leaves its sound in the log.
std::shared_ptr<popuptest::RecordingSoundSink::Log> RecordSounds() {
    auto log = std::make_shared<popuptest::RecordingSoundSink::Log>();
    log->endsAtOnce = true;
    CPopupWndSoundManager::Instance().SetSink(std::make_unique<popuptest::RecordingSoundSink>(log));
    return log;
}

QString SoundFile(const char* name) {
    return CPopupWndSoundManager::SoundFolder() + QString::fromLatin1(name);
}

TEST_F(ClientApplicationTest, TheFramesLogoutClosesThePopupsOfTheClientsPopupFactory) {
    CPopupWndSoundManager& sounds = CPopupWndSoundManager::Instance();
    const auto played = RecordSounds();
    ASSERT_TRUE(startClient({}));
    CPopupWndFactory& popups = CPopupWndFactory::Instance();
    popups.Initialize();
    EXPECT_TRUE(prompt.requests().isEmpty()) << "the shipped popup skin loads";
    EXPECT_GT(popups.SlotCount(), 0);
    PopupFactory::ReceivingItem item;
    item.text = QString::fromUtf8("이서현 님으로부터 메시지를 받고 있습니다.");
    const platform::WindowHandle shown = popups.ShowMessagePopup(item);
    ASSERT_TRUE(platform::isWindow(shown));
    // The client's factory sounds its popups through the sound manager.
    ASSERT_EQ(sounds.Records().size(), 1);
    EXPECT_EQ(sounds.Records()[0].kind, 0);
    EXPECT_EQ(sounds.Records()[0].window, shown);
    EXPECT_EQ(played->played, QStringList{SoundFile("alert.wav")});
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    client->GetMainFrame()->Logout(true, false);
    EXPECT_FALSE(popups.IsInitialized());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform::isWindow(shown); }, 5000));
    EXPECT_TRUE(sounds.Records().isEmpty());
    sounds.SetSink(nullptr);
}

TEST_F(ClientApplicationTest, TheFrameStartsHiddenOnlyForAnArgumentLoginWithHidewndOnSuperlogin) {
    const QString placeholder = QString::fromLatin1(CQuarrowMessengerApp::kNoPasswordPlaceholder);
    struct Case {
        const char* name;
        QStringList arguments;
        const char* hideSetting;
        bool visible;
    };
    const Case cases[] = {
        {"no login values", {}, "True", true},
        {"id and password, hiding", {"/arg:kimmj", "/arg:1234"}, "True", false},
        {"id and password, lower case", {"/arg:kimmj", "/arg:1234"}, "true", false},
        {"id and password, not hiding", {"/arg:kimmj", "/arg:1234"}, "False", true},
        {"id without password", {"/arg:kimmj", "/arg:" + placeholder}, "True", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.setting("MessengerAppInfo", "HIDEWND_ON_SUPERLOGIN",
                       QString::fromLatin1(c.hideSetting));
        ASSERT_TRUE(startClient(c.arguments));
        EXPECT_EQ(client->GetMainFrame()->isVisible(), c.visible);
        client.reset();
        CClientSocketIOAgent::Instance().Stop();
        CQuarrowMessengerApp::Instance().SetArgLogin(QString(), QString());
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        runEvents();
    }
}

TEST_F(ClientApplicationTest, TheLogSwitchIsNoLoginValue) {
    ASSERT_TRUE(startClient(
        {QStringLiteral("-log"), QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:1234")}));
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    EXPECT_EQ(app.GetArgUserId(), QStringLiteral("kimmj"));
    EXPECT_EQ(app.GetArgPassword(), QStringLiteral("1234"));
    EXPECT_FALSE(folder.logFile().isEmpty()) << "-log opened no log";
}

TEST_F(ClientApplicationTest, ExitInstanceClosesTheLog) {
    ASSERT_TRUE(startClient({QStringLiteral("-log")}));
    ASSERT_FALSE(folder.logFile().isEmpty());
    EXPECT_EQ(client->ExitInstance(), 0);
    QFile log(folder.logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().trimmed().endsWith(CLogFile::kEndBanner));
}

TEST_F(ClientApplicationTest, ASecondStartWithoutTheRunningClientsWindowEndsQuietly) {
    CDuplicationProcess running(runtimeFolder());
    ASSERT_FALSE(running.IsDuplicated(QStringLiteral("Tessaly001")));

    EXPECT_FALSE(startClient({}));
    EXPECT_EQ(client->GetMainFrame(), nullptr);
    EXPECT_TRUE(prompt.requests().isEmpty());
    EXPECT_FALSE(anyMainFrame());
}

TEST_F(ClientApplicationTest, QuitMessengerEndsTheProgramAfterALogout) {
    ASSERT_TRUE(startClient({QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:1234")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return CQuarrowMessengerApp::Instance().GetLoginState() == 2; }, kWaitMs));
    const int session = server->sessionOfUser(QStringLiteral("kimmj"));
    QSignalSpy finished(client.get(), &ClientApplication::finished);

    client->QuitMessenger();

    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(CQuarrowMessengerApp::Instance().GetLoginState(), CQuarrowMessengerApp::kLoggedOut);
    EXPECT_EQ(client->GetMainFrame(), nullptr);
    EXPECT_FALSE(anyMainFrame());
    EXPECT_TRUE(server->waitForClosed(session, kWaitMs));
}

TEST_F(ClientApplicationTest, TheBuddyTreeAsksTheGroupDialogsOfTheClient) {
    ASSERT_TRUE(startClient({QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:1234")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return CQuarrowMessengerApp::Instance().GetLoginState() == 2; }, kWaitMs));
    CMyListTreeCtrl* tree = client->GetMainFrame()->GetMyListTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->SelectItem(tree->GetGroupItem(CMyListTreeCtrl::kOwnDepartmentKey)));
    QString asked;
    QObject scope;
    auto* poll = new QTimer(&scope);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, &scope, [&] {
        auto* dialog = dynamic_cast<CSendFAMSetupDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        asked = dialog->windowTitle();
        QTest::mouseClick(&dialog->CancelButton(), Qt::LeftButton);
    });
    poll->start();
    QTimer::singleShot(kWaitMs, &scope, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });

    EXPECT_TRUE(tree->OnCommand(contact_command::GroupNote));
    EXPECT_EQ(asked, QStringLiteral("단체 쪽지 전송"));
}

// What the first row of the menu that a right click on the item opens
// shows: its command and how many of its pixels have the caption colour.
struct FirstMenuRow {
    bool shown = false;
    std::uintptr_t command = 0;
    bool separator = false;
    int captionPixels = 0;
};

FirstMenuRow rightClickFirstRow(CCustomTreeCtrl& tree, TreeItem item) {
    FirstMenuRow row;
    const QPoint at = tree.GetItemTextRect(item).center();
    menutest::WhenAMenuOpens(
        [&] {
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
            QApplication::sendEvent(tree.viewport(), &click);
        },
        [&row](QMenu& menu) {
            row.shown = true;
            QAction* first = menu.actions().value(0);
            if (first) {
                row.command = NewMenuPopup::command(*first);
                row.separator = first->isSeparator();
                const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QRect rect = menu.actionGeometry(first);
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        row.captionPixels += image.pixel(x, y) == CUserPictureAgent::kCaptionColor;
            }
            menu.close();
        },
        kWaitMs);
    return row;
}

TEST_F(ClientApplicationTest, TheTreesMenusOpenWithTheirDrawnCaptionRowFirst) {
    ASSERT_TRUE(startClient({QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:1234")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return CQuarrowMessengerApp::Instance().GetLoginState() == 2; }, kWaitMs));
    CMainView& view = *client->GetMainFrame()->GetMainView();
    CMyListTreeCtrl& buddies = view.MyListTree();
    CGroupListTreeCtrl& organisation = view.GroupListTree();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return buddies.GetGroupItem(QStringLiteral("M1")) && organisation.FindItem("D100"); },
        kWaitMs));
    const TreeItem group = buddies.GetGroupItem(QStringLiteral("M1"));
    buddies.Expand(group, CCustomTreeCtrl::TVE_EXPAND);
    TreeItem buddy = buddies.GetChildItem(group);
    while (buddy && !buddies.IsUserItem(buddy))
        buddy = buddies.GetNextSiblingItem(buddy);
    ASSERT_NE(buddy, 0u);

    struct Case {
        const char* name;
        int tab;
        CCustomTreeCtrl* tree;
        TreeItem item;
        std::uintptr_t firstCommand;
    };
    const Case cases[] = {
        {"buddy group", 0, &buddies, group, contact_command::GroupHeader},
        {"buddy", 0, &buddies, buddy, contact_command::PictureCaption},
        {"department", 1, &organisation, organisation.FindItem("D100"),
         contact_command::GroupHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.TabButton(c.tab).click();
        ASSERT_TRUE(c.tree->isVisible());
        const FirstMenuRow row = rightClickFirstRow(*c.tree, c.item);
        ASSERT_TRUE(row.shown);
        EXPECT_FALSE(row.separator);
        EXPECT_EQ(row.command, c.firstCommand);
        // An owner-drawn row that nobody draws is an empty line.
        EXPECT_GT(row.captionPixels, 100) << "the caption row is drawn";
    }
}

TEST_F(ClientApplicationTest, TheDesktopGoingToSleepLogsOut) {
    ASSERT_TRUE(startClient({QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:1234")}));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return CQuarrowMessengerApp::Instance().GetLoginState() == 2; }, kWaitMs));
    const int session = server->sessionOfUser(QStringLiteral("kimmj"));

    client->OnSleepChange(platform::SleepWatcher::Change::Suspending);

    EXPECT_TRUE(QTest::qWaitFor(
        [] { return CQuarrowMessengerApp::Instance().GetLoginState() == 0; }, kWaitMs));
    EXPECT_TRUE(server->waitForClosed(session, kWaitMs));
    ASSERT_NE(client->GetMainFrame(), nullptr);
    EXPECT_FALSE(client->GetMainFrame()->IsExitRequested());
}

// Alerts from the messenger server reach the client's popup factory through
// the main frame, and its alert routes: each alert's file is written, the
// alert is shown in an alert popup, and the popup opens the alert windows.
class ClientApplicationAlertTest : public ClientApplicationTest {
protected:
    void SetUp() override {
        ClientApplicationTest::SetUp();
        played = RecordSounds();
        ASSERT_TRUE(startClient({QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:1234")}));
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return CQuarrowMessengerApp::Instance().GetLoginState() == 2; }, kWaitMs));
        session = server->sessionOfUser(QStringLiteral("kimmj"));
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CNotifyEdFrameWnd*>(window) ||
                dynamic_cast<CNotifyEdListFrameWnd*>(window))
                window->close();
        }
        CPopupWndFactory::Instance().CloseAll();
        runEvents();
        ClientApplicationTest::TearDown();
        CPopupWndSoundManager::Instance().SetSink(nullptr);
    }

    // A "systemalert" line of the server program for the logged-in user.
    void sendAlert(const QString& options) {
        messengerserver::SystemAlertRequest request;
        QString error;
        ASSERT_TRUE(messengerserver::parseSystemAlertLine(QStringLiteral("kimmj ") + options,
                                                          ++alerts, 1798531200, request, &error))
            << error.toStdString();
        ASSERT_TRUE(server->sendSystem(session, request.fields));
    }
    template <typename Window>
    static Window* openWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<Window*>(widget);
            if (window != nullptr && window->isVisible())
                return window;
        }
        return nullptr;
    }
    static int alertPopupCount() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += dynamic_cast<CNotifyEdPopupWnd*>(widget) != nullptr ? 1 : 0;
        return count;
    }
    // The open alert popup, once it holds that many alerts.
    static CNotifyEdPopupWnd* popupHolding(int count) {
        CNotifyEdPopupWnd* found = nullptr;
        const bool held = QTest::qWaitFor(
            [&] {
                found = openWindow<CNotifyEdPopupWnd>();
                return found != nullptr && found->Alerts().size() == count;
            },
            kWaitMs);
        return held ? found : nullptr;
    }
    static void clickText(CNotifyEdPopupWnd* popup) {
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(100, 58));
    }

    int session = 0;
    int alerts = 0;
    std::shared_ptr<popuptest::RecordingSoundSink::Log> played;
};

TEST_F(ClientApplicationAlertTest, AnAlertIsWrittenShownAndOpenedInTheAlertWindow) {
    sendAlert(
        QStringLiteral("sender=leesh link=http://ep.example/doc/7 휴가 신청이 승인되었습니다."));
    CNotifyEdPopupWnd* popup = popupHolding(1);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->KindIndex(), kNotifyEdKindStaying);
    EXPECT_EQ(popup->Text(), QString::fromUtf8("휴가 신청이 승인되었습니다."));
    EXPECT_EQ(played->played, QStringList{SoundFile("alert.wav")});
    const QString path = popup->Alerts()[0].m_strFilePath;
    CNotifyEdMD written(path);
    EXPECT_EQ(written.GetSenderId(), QStringLiteral("leesh"));
    EXPECT_EQ(written.GetAlertBody(), QString::fromUtf8("휴가 신청이 승인되었습니다."));
    EXPECT_EQ(written.GetLink(), QStringLiteral("http://ep.example/doc/7"));
    EXPECT_EQ(written.GetSentTime(), QStringLiteral("1798531200"));

    clickText(popup);
    CNotifyEdFrameWnd* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (window = openWindow<CNotifyEdFrameWnd>()) != nullptr; }, kWaitMs));
    EXPECT_EQ(window->GetKind(), kNotifyEdKindStaying);
    EXPECT_EQ(window->GetView()->Content().toPlainText(),
              QString::fromUtf8("휴가 신청이 승인되었습니다."));
    EXPECT_TRUE(platform::WindowAdapter::findByClass(QString::fromLatin1(kNotifyEdWindowClass)));
    ASSERT_TRUE(QTest::qWaitFor([] { return alertPopupCount() == 0; }, kWaitMs));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ClientApplicationAlertTest, ThreeAlertsGatherInOnePopupAndThenInTheAlertList) {
    sendAlert(QStringLiteral("첫 번째"));
    ASSERT_NE(popupHolding(1), nullptr);
    sendAlert(QStringLiteral("두 번째"));
    sendAlert(QStringLiteral("세 번째"));
    CNotifyEdPopupWnd* popup = popupHolding(3);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(alertPopupCount(), 1);
    EXPECT_EQ(popup->Text(), QString::fromUtf8("3 건의 알림 메세지가 있습니다."));
    EXPECT_EQ(played->played, QStringList{SoundFile("alert.wav")})
        << "only the popup's first alert sounds; the ones added to it do not";

    clickText(popup);
    CNotifyEdListFrameWnd* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (list = openWindow<CNotifyEdListFrameWnd>()) != nullptr; }, kWaitMs));
    EXPECT_EQ(list->GetView()->List().Rows().rowCount(), 3);
    // With the list open, a further alert goes straight into it.
    sendAlert(QStringLiteral("네 번째"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return list->GetView()->List().Rows().rowCount() == 4; }, kWaitMs));
    EXPECT_EQ(list->GetView()->List().GetItemText(0, CNotifyEdListView::kContent),
              QString::fromUtf8("네 번째"));
    ASSERT_TRUE(QTest::qWaitFor([] { return alertPopupCount() == 0; }, kWaitMs));
    EXPECT_EQ(played->played.size(), 1) << "an alert that goes into the list sounds nothing";
}

}  // namespace

namespace {

// A note from a second client, a transfer-layer program of its own, reaches
// the logged-in client directly on its peer-to-peer port: the main view
// shows its progress in a popup from the client's factory, the popup opens
// the received-note window minimised at the end, and a click on its text
// brings that window up.
class ClientApplicationNoteTest : public ClientApplicationTest {
protected:
    void SetUp() override {
        ClientApplicationTest::SetUp();
        ASSERT_TRUE(relay.listen(0));
        const quint16 p2pPort = testsupport::FreePort();
        ASSERT_NE(p2pPort, 0);
        clientPort = p2pPort;
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("P2P_PORT"), QString::number(p2pPort)));
        played = RecordSounds();
        ASSERT_TRUE(startClient({QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:1234")}));
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return CQuarrowMessengerApp::Instance().GetLoginState() == 2; }, kWaitMs));
        TransferPeerProcess::Options options;
        options.user = QStringLiteral("leesy");
        options.home = folder.file(QStringLiteral("leesy"));
        options.relay = QStringLiteral("127.0.0.1:%1").arg(relay.port());
        ASSERT_TRUE(QDir().mkpath(options.home));
        ASSERT_TRUE(peer.start(QStringLiteral(TESSALY_TRANSFER_PEER), options, kWaitMs))
            << peer.error().toStdString();
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CRecvItemFrameWnd*>(window) != nullptr)
                window->close();
        }
        CPopupWndFactory::Instance().CloseAll();
        runEvents();
        peer.quit(kWaitMs);
        ClientApplicationTest::TearDown();
        CPopupWndSoundManager::Instance().SetSink(nullptr);
    }

    // The end of the peer's sending of its first item (done, or a failure
    // but the consent question 1011), read while the client goes on
    // handling its events.
    std::optional<int> sendingEnd() {
        std::optional<int> code;
        const QString ended = QStringLiteral("event (100|100[2-9]|1010|1012) 1");
        const bool seen = QTest::qWaitFor(
            [&] {
                if (auto event = peer.waitFor(ended, 10))
                    code = event->captured(1).toInt();
                return code.has_value();
            },
            kWaitMs);
        return seen ? code : std::nullopt;
    }
    // The progress popup once its item is in; null when none came.
    static CReceivePopupWnd* completedPopup() {
        CReceivePopupWnd* popup = nullptr;
        QTest::qWaitFor(
            [&] {
                popup = topLevel<CReceivePopupWnd>();
                return popup != nullptr && popup->IsCompleted();
            },
            kWaitMs);
        return popup != nullptr && popup->IsCompleted() ? popup : nullptr;
    }
    template <typename Window>
    static Window* topLevel() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = dynamic_cast<Window*>(widget))
                return window;
        }
        return nullptr;
    }

    relayserver::RelayServer relay;
    TransferPeerProcess peer;
    quint16 clientPort = 0;
    std::shared_ptr<popuptest::RecordingSoundSink::Log> played;
};

TEST_F(ClientApplicationNoteTest, ANoteFromASecondClientRaisesItsPopupWhichOpensTheNoteWindow) {
    const QString text = QString::fromUtf8("민준 님, 회의 자료를 보냈습니다.");
    ASSERT_TRUE(
        peer.command(QStringLiteral("note kimmj 127.0.0.1 %1 direct ").arg(clientPort) + text));
    ASSERT_EQ(sendingEnd(), 100) << peer.lines().join(u'\n').toStdString();

    QPointer<CReceivePopupWnd> popup = completedPopup();
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->Text().endsWith(QString::fromUtf8(" 님으로부터 쪽지 수신을 완료하였습니다.")))
        << popup->Text().toStdString();
    EXPECT_EQ(played->played, QStringList{SoundFile("alert.wav")}) << "the note's popup sounds";
    QPointer<QWidget> noteWindow = popup->ItemWindow();
    auto* received = dynamic_cast<CRecvMessageFrameWnd*>(noteWindow.data());
    ASSERT_NE(received, nullptr) << "the popup opened the received-note window";
    EXPECT_TRUE(received->isMinimized()) << "opened minimised, not in the user's way";
    EXPECT_EQ(received->GetView()->Body().toPlainText().trimmed(), text);
    popup->grab().save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("note-popup.png")));

    QTest::mouseClick(popup.data(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    EXPECT_FALSE(received->isMinimized()) << "the popup's click brings the note window up";
    EXPECT_TRUE(received->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, kWaitMs)) << "the popup goes";
    received->grab().save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("received-note.png")));
}

// Two files from the second client, sent directly: the file popup opens the
// received-file window minimised, listing both.
class ClientApplicationFileTest : public ClientApplicationNoteTest {
protected:
    static bool WriteBytes(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray ReadBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ClientApplicationFileTest, TwoFilesFromASecondClientRaiseTheFilePopupWhichOpensTheFileWindow) {
    const QString first = folder.file(QStringLiteral("leesy/회의록.txt"));
    const QString second = folder.file(QStringLiteral("leesy/chart.png"));
    ASSERT_TRUE(WriteBytes(first, "minutes of the meeting\n"));
    ASSERT_TRUE(WriteBytes(second, QByteArray(3000, 'p')));
    ASSERT_TRUE(peer.command(
        QStringLiteral("file kimmj 127.0.0.1 %1 direct %2 %3").arg(clientPort).arg(first, second)));
    ASSERT_EQ(sendingEnd(), 100) << peer.lines().join(u'\n').toStdString();

    QPointer<CReceivePopupWnd> popup = completedPopup();
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->Text().endsWith(QString::fromUtf8(" 님으로부터 파일 수신을 완료하였습니다.")))
        << popup->Text().toStdString();
    auto* received = dynamic_cast<CRecvFileFrameWnd*>(popup->ItemWindow());
    ASSERT_NE(received, nullptr) << "the popup opened the received-file window";
    EXPECT_TRUE(received->isMinimized()) << "opened minimised, not in the user's way";
    EXPECT_TRUE(received->IsFlashing());
    CFileListCtrl& list = received->GetView()->FileList();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(CFileListCtrl::kName), QString::fromUtf8("회의록.txt"));
    EXPECT_EQ(list.topLevelItem(1)->text(CFileListCtrl::kName), QStringLiteral("chart.png"));
    EXPECT_TRUE(received->GetView()->SenderLabel().text().endsWith(QStringLiteral("leesy")));

    QTest::mouseClick(popup.data(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    EXPECT_FALSE(received->isMinimized()) << "the popup's click brings the file window up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, kWaitMs)) << "the popup goes";
    received->grab().save(
        test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("received-files.png")));

    // The forward button opens the program's file sending window with the
    // item quoted and copies of both files, byte for byte, attached.
    ASSERT_EQ(topLevel<CSendFileFrameWnd>(), nullptr);
    QTest::mouseClick(&received->GetView()->Button(CRecvFileView::kCommandForward),
                      Qt::LeftButton);
    QPointer<CSendFileFrameWnd> forward = topLevel<CSendFileFrameWnd>();
    ASSERT_FALSE(forward.isNull()) << "the forward opened the file sending window";
    EXPECT_TRUE(forward->isVisible());
    CSendFileView& sending = *forward->GetView();
    EXPECT_TRUE(sending.TextControl().toPlainText().contains(
        QString::fromUtf8("-------- 원본 메시지 --------")))
        << sending.TextControl().toPlainText().toStdString();
    const QStringList paths = sending.FileList().GetFilePaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), QString::fromUtf8("회의록.txt"));
    EXPECT_EQ(ReadBytes(paths[0]), "minutes of the meeting\n");
    EXPECT_EQ(ReadBytes(paths[1]), QByteArray(3000, 'p'));
    EXPECT_NE(paths[0], first) << "a copy of the received file, not the sender's own";
    forward->close();
    runEvents();
    EXPECT_TRUE(forward.isNull());
}

// An urgent group message stored whole: the frame's opener (WM_USER+731)
// opens its reading window through the window family the client installs,
// with the urgent sound, and the window shows the message.
TEST_F(ClientApplicationNoteTest, AStoredUrgentGroupMessageOpensInItsWindow) {
    _tagReceiveGroupMessageMD record;
    record.m_lstPeer = {{QStringLiteral("leesy"), QString::fromUtf8("이서연")}};
    record.m_strTime = QString::fromUtf8("2026년 03월 02일 10:30:15");
    record.m_strMessageKey = QStringLiteral("GM1772415015042");
    record.m_strSubject = QString::fromUtf8("긴급 점검");
    record.m_strBody = QString::fromUtf8("오후 6시에 서버 점검이 있습니다.");
    record.m_bUrgent = true;
    const QList<MDGroupFileEntry> files{{QStringLiteral("plan.pdf"), false, 2048, 2048, {}}};
    const QString path = folder.file(QStringLiteral("17724150150100.rgb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CMDFile::BuildMDImage(CReceiveGroupMessageMD::BuildRecord(record),
                                     CReceiveGroupMessageMD::BuildFileList(files)));
    file.close();
    CMainFrame* frame = client->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    played->played.clear();
    platform::sendMessage(frame->GetWindowHandle(), transfer::UM_OPEN_RECV_GROUP_MESSAGE, 0,
                          reinterpret_cast<std::intptr_t>(&path));
    QPointer<CRecvGroupMessageFrameWnd> window = topLevel<CRecvGroupMessageFrameWnd>();
    ASSERT_NE(window, nullptr) << "the frame opened the group-message window";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("동보 메시지 수신 (긴급메시지)"));
    CRecvGroupMessageView& view = *window->GetView();
    EXPECT_EQ(view.TitleLabel().text(), QString::fromUtf8("긴급 점검"));
    EXPECT_EQ(view.SenderLabel().text(), QString::fromUtf8("보낸 사람  이서연"));
    EXPECT_EQ(view.Body().toPlainText(), QString::fromUtf8("오후 6시에 서버 점검이 있습니다."));
    ASSERT_EQ(view.FileList().topLevelItemCount(), 1);
    EXPECT_EQ(view.FileList().topLevelItem(0)->text(CGroupMessageFileListCtrl::kState),
              QString::fromUtf8("미수신"));
    EXPECT_EQ(played->played, QStringList{SoundFile("emergency.wav")});
    EXPECT_TRUE(prompt.requests().isEmpty());
    window->close();
    runEvents();
    EXPECT_TRUE(window.isNull());
}

}  // namespace

namespace {

// A group message from a second client, a program of its own that logs in
// and runs the real upload dialog: its attachments go up to the relay
// double, the messenger server fans "GMSG" out to the logged-in client,
// whose frame stores it and, for an urgent one, opens it at once in its
// reading window; an attachment comes down from the relay only when asked.
class ClientApplicationGroupMessageTest : public ClientApplicationTest {
protected:
    void SetUp() override {
        ClientApplicationTest::SetUp();
        ASSERT_TRUE(relay.listen(0));
        ASSERT_TRUE(
            server->setConfigValue(QStringLiteral("PROXYSERVER"), QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(
            server->setConfigValue(QStringLiteral("PROXY_PORT"), QString::number(relay.port())));
        const quint16 p2pPort = testsupport::FreePort();
        ASSERT_NE(p2pPort, 0);
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("P2P_PORT"), QString::number(p2pPort)));
        played = RecordSounds();
        // The windows' boxes go where the program's own do, as its main has it.
        platform::setPrompt(&prompt);
        ASSERT_TRUE(startClient({QStringLiteral("/arg:kimmj"), QStringLiteral("/arg:1234")}));
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return CQuarrowMessengerApp::Instance().GetLoginState() == 2; }, kWaitMs));
        ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("outbox"))));
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CRecvGroupMessageFrameWnd*>(window) != nullptr)
                window->close();
        }
        CPopupWndFactory::Instance().CloseAll();
        runEvents();
        ClientApplicationTest::TearDown();
        platform::setPrompt(nullptr);
        CPopupWndSoundManager::Instance().SetSink(nullptr);
    }

    // A file to attach, of pattern bytes; its full path.
    QString attachment(const QString& name, qint64 size, quint32 seed) {
        const QString path = folder.file(QStringLiteral("outbox/") + name);
        QFile file(path);
        const QByteArray bytes = PatternBytes(size, seed);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == size);
        return path;
    }
    // Runs the sender as leesy with these message options until it ends,
    // while the client goes on handling its events; the dialog's outcome
    // (code, key, error text), or nothing when it never came.
    std::optional<QRegularExpressionMatch> send(const QStringList& message) {
        const QString home = folder.file(QStringLiteral("leesy"));
        EXPECT_TRUE(QDir().mkpath(home));
        const QStringList arguments =
            QStringList{QStringLiteral("--port"), QString::number(server->port()),
                        QStringLiteral("--user"), QStringLiteral("leesy"),
                        QStringLiteral("--home"), home} +
            message;
        if (!sender.launch(QStringLiteral(TESSALY_GROUP_MESSAGE_SENDER), arguments, kWaitMs)) {
            ADD_FAILURE() << sender.error().toStdString();
            return std::nullopt;
        }
        // The password goes by standard input, never on the command line.
        EXPECT_TRUE(sender.command(QStringLiteral("1234")));
        std::optional<QRegularExpressionMatch> outcome;
        const bool ended = QTest::qWaitFor(
            [&] {
                outcome = sender.waitFor(QStringLiteral("result (\\d) key (\\S*) error (.*)"), 10);
                return outcome.has_value();
            },
            kWaitMs);
        EXPECT_TRUE(ended) << "the sender said nothing of its message";
        EXPECT_TRUE(sender.waitForExit(kWaitMs)) << sender.lines().join(u'\n').toStdString();
        EXPECT_EQ(sender.matching(QStringLiteral("logged out")).size(), 1);
        return outcome;
    }
    // The attachments the relay keeps under the key, by name.
    QMap<QString, QByteArray> keptOnRelay(const QString& key) const {
        QMap<QString, QByteArray> kept;
        for (const relayserver::RelayAttachment& attachment : relay.snapshot().attachments) {
            if (attachment.key == key)
                kept.insert(attachment.name, attachment.bytes);
        }
        return kept;
    }
    template <typename Window>
    static Window* visibleTopLevel() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<Window*>(widget);
            if (window != nullptr && window->isVisible())
                return window;
        }
        return nullptr;
    }
    static QList<MDGroupFileEntry> recordedAttachments(const QString& messagePath) {
        CReceiveGroupMessageMD message(messagePath);
        QList<MDGroupFileEntry> entries;
        message.GetAttachments(entries);
        return entries;
    }
    static QString stateOf(CRecvGroupMessageView& view, int row) {
        return view.FileList().topLevelItem(row)->text(CGroupMessageFileListCtrl::kState);
    }
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    relayserver::RelayServer relay;
    TransferPeerProcess sender;
    std::shared_ptr<popuptest::RecordingSoundSink::Log> played;
};

TEST_F(ClientApplicationGroupMessageTest, AnUrgentOneOpensAtOnceAndAnAttachmentComesDownOnDemand) {
    const QString minutes = QString::fromUtf8("회의록.txt");
    const QString drawing = QString::fromUtf8("도면.bin");
    const QByteArray minutesBytes = PatternBytes(3000, 11);
    const QByteArray drawingBytes = PatternBytes(300 * 1024 + 7, 12);
    const QString title = QString::fromUtf8("긴급 점검");
    const QString body = QString::fromUtf8("오후 6시에 서버 점검이 있습니다. 자료를 확인하세요.");
    played->played.clear();
    // The sender's login raises its own popup; its sound is not this test's.
    folder.setting("MessengerAppInfo", "NOT_USE_MY_LIST_LOGIN_SOUND", QStringLiteral("True"));
    // kimmj is reached through a sub-department of D100.
    const auto outcome =
        send({QStringLiteral("--to"), QStringLiteral("department+:D100"), QStringLiteral("--title"),
              title, QStringLiteral("--body"), body, QStringLiteral("--attach"),
              attachment(minutes, 3000, 11), QStringLiteral("--attach"),
              attachment(drawing, 300 * 1024 + 7, 12), QStringLiteral("--urgent")});
    ASSERT_TRUE(outcome) << sender.lines().join(u'\n').toStdString();
    ASSERT_EQ(outcome->captured(1), QStringLiteral("1")) << outcome->captured(3).toStdString();
    EXPECT_EQ(outcome->captured(3), QString());
    const QString key = outcome->captured(2);
    const QMap<QString, QByteArray> kept = keptOnRelay(key);
    EXPECT_EQ(kept.value(minutes), minutesBytes) << "the first attachment is on the relay";
    EXPECT_EQ(kept.value(drawing), drawingBytes) << "the second attachment is on the relay";

    QPointer<CRecvGroupMessageFrameWnd> window;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (window = visibleTopLevel<CRecvGroupMessageFrameWnd>()) != nullptr; },
        kWaitMs))
        << "the urgent message opened its window";
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("동보 메시지 수신 (긴급메시지)"));
    EXPECT_EQ(played->played, QStringList{SoundFile("emergency.wav")})
        << played->played.join(u'\n').toStdString();
    CRecvGroupMessageView& view = *window->GetView();
    EXPECT_EQ(view.TitleLabel().text(), title);
    // The sender's name as the sender's directory shows it.
    EXPECT_EQ(view.SenderLabel().text(),
              QString::fromUtf8("보낸 사람  이서연 대리 (인사팀/내선 1102)"));
    EXPECT_EQ(view.Body().toPlainText(), body);
    CGroupMessageFileListCtrl& list = view.FileList();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(CFileListCtrl::kName), minutes);
    EXPECT_EQ(list.topLevelItem(1)->text(CFileListCtrl::kName), drawing);
    EXPECT_EQ(stateOf(view, 0), QString::fromUtf8("미수신"));
    EXPECT_EQ(stateOf(view, 1), QString::fromUtf8("미수신"));
    const QString messagePath = view.GetDataFilePath();
    const CReceiveGroupMessageMD stored(messagePath);
    ASSERT_TRUE(stored.IsLoaded());
    EXPECT_EQ(stored.GetMessageKey(), key);

    // The second attachment, asked for by the window's run button; the
    // download question is answered yes.
    list.clearSelection();
    list.topLevelItem(1)->setSelected(true);
    prompt.queueAnswer(platform::PromptAnswer::Yes);
    QTest::mouseClick(&view.Button(CRecvGroupMessageView::kCommandRun), Qt::LeftButton);
    ASSERT_FALSE(prompt.requests().isEmpty()) << "the window asked whether to download";
    EXPECT_EQ(prompt.lastRequest().caption, QString::fromUtf8("다운로드"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return stateOf(view, 1) == QString::fromUtf8("수신완료"); }, kWaitMs))
        << stateOf(view, 1).toStdString();
    const QList<MDGroupFileEntry> recorded = recordedAttachments(messagePath);
    ASSERT_EQ(recorded.size(), 2);
    const QString downloaded = recorded[1].strKey;
    EXPECT_EQ(downloaded,
              CQuarrowMessengerApp::Instance().GetMDFolder(QStringLiteral("temp"), QString()) +
                  key + u'/' + drawing)
        << "the queue keeps it in the message's own folder";
    EXPECT_EQ(list.topLevelItem(1)->text(CFileListCtrl::kPath), downloaded);
    EXPECT_EQ(readAll(downloaded), drawingBytes);
    EXPECT_EQ(stateOf(view, 0), QString::fromUtf8("미수신")) << "only what was asked comes down";
    EXPECT_EQ(recorded[0].strKey, QString());
    EXPECT_TRUE(CGroupMessageManager::Instance().RunningDownloads().empty());
    window->grab().save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                          QStringLiteral("received-group-message.png")));
}

TEST_F(ClientApplicationGroupMessageTest, AnOrdinaryOneIsStoredWholeWithoutAWindow) {
    const QString title = QString::fromUtf8("주간 보고");
    const QString body = QString::fromUtf8("이번 주\t일정입니다.");
    const QString plan = QString::fromUtf8("일정표.xlsx");
    const auto outcome = send({QStringLiteral("--to"), QStringLiteral("user:kimmj"),
                               QStringLiteral("--title"), title, QStringLiteral("--body"), body,
                               QStringLiteral("--attach"), attachment(plan, 4096, 21)});
    ASSERT_TRUE(outcome) << sender.lines().join(u'\n').toStdString();
    ASSERT_EQ(outcome->captured(1), QStringLiteral("1")) << outcome->captured(3).toStdString();
    const QString key = outcome->captured(2);
    EXPECT_EQ(keptOnRelay(key).value(plan), PatternBytes(4096, 21));

    // The frame writes the file whole in one handler of this thread.
    const QDir stored(CQuarrowMessengerApp::Instance().GetMDFolder(
        QStringLiteral("ReceiveGroupMessage"), QStringLiteral("kimmj")));
    QStringList files;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            files = stored.entryList({QStringLiteral("*.rgb")}, QDir::Files);
            return !files.isEmpty();
        },
        kWaitMs));
    ASSERT_EQ(files.size(), 1);
    CReceiveGroupMessageMD message(stored.filePath(files[0]));
    ASSERT_TRUE(message.IsLoaded());
    EXPECT_EQ(message.GetMessageKey(), key);
    EXPECT_EQ(message.GetTitle(), title);
    EXPECT_EQ(message.GetBody(), body);
    EXPECT_FALSE(message.IsUrgent());
    QStringList senders;
    message.GetPeerIds(senders);
    EXPECT_EQ(senders, QStringList{QStringLiteral("leesy")});
    const QList<MDGroupFileEntry> entries = recordedAttachments(stored.filePath(files[0]));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].strName, plan);
    EXPECT_EQ(entries[0].nSize, 4096u);
    EXPECT_EQ(entries[0].strKey, QString()) << "nothing is downloaded unasked";
    runEvents();
    EXPECT_EQ(visibleTopLevel<CRecvGroupMessageFrameWnd>(), nullptr)
        << "an ordinary message opens no window by itself";
    EXPECT_TRUE(prompt.requests().isEmpty());
}

}  // namespace
