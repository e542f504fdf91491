#include "client/app/ClientApplication.h"

#include "client/browser/CFavoriteHtmlView.h"
#include "client/browser/WebEngineBrowserWindows.h"
#include "client/calls/RemoteControlPrograms.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/contacts/ClientGroupDialogs.h"
#include "client/contacts/ContactMenus.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/MainFrameOptionsTarget.h"
#include "client/messages/ComposeWindows.h"
#include "client/messages/GroupMessageUploadDialog.h"
#include "client/messages/ReceivedGroupMessageWindows.h"
#include "client/popups/CPopupWndFactory.h"
#include "client/popups/CPopupWndSoundManager.h"
#include "client/popups/CUserPictureDlg.h"
#include "client/popups/UserPictureDialog.h"
#include "client/transfer/CUpDownManager.h"
#include "controls/menu/MenuThemeStartup.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "core/ClientServices.h"
#include "core/ClientSettings.h"
#include "core/ClientStartup.h"
#include "core/LinkPacketHandler.h"
#include "core/SettingsKeys.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/Prompt.h"
#include "platform/WindowMessages.h"

namespace {

const QString kAppInfo = QString::fromLatin1(settings::kMessengerAppInfo);

// The "/arg:" text that Launcher's login values are read from. The log
// switch in front of it is a switch, not part of the first login value.
QStringList LoginArguments(const QStringList& arguments) {
    if (!arguments.isEmpty() &&
        arguments.constFirst() == QLatin1String(ClientApplication::kLogSwitch))
        return arguments.mid(1);
    return arguments;
}

}  // namespace

ClientApplication::ClientApplication(LoginPagePasswordStore& passwords, platform::Prompt& prompt,
                                     QString runtimeFolder)
    : m_passwords(passwords),
      m_prompt(prompt),
      m_runtimeFolder(runtimeFolder.isEmpty() ? platform::Folders::runtimeFolder()
                                              : std::move(runtimeFolder)),
      m_guard(m_runtimeFolder),
      m_browserWindows(std::make_unique<WebEngineBrowserWindows>()),
      m_whisperFrames(std::make_unique<CWhisperFrameFactory>()),
      m_composeWindows(std::make_unique<ComposeWindows>()),
      m_alertRoutes(CPopupWndFactory::Instance(), m_alertOpener) {}

ClientApplication::~ClientApplication() {
    ReceivedNoteHost::Install(nullptr);
    SetGroupMessageUpload(nullptr);
    AlertLinkHost::Install(nullptr);
    CPopupWndFactory::Instance().SetNotifyEdRoutes(nullptr);
    CPopupWndFactory::Instance().SetKindActions(nullptr);
    ReceivedItemOpener::Install(nullptr);
    CRemoteControlManager::Install(nullptr);
    UserPictureDialog::Install({});
    MainFrameOptionsTarget::InstallFor(nullptr);
    delete m_frame.data();
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    agent.Stop();
    agent.SetIncomingPacketHandler(nullptr);
    ClientServices::install(static_cast<TransferServices*>(nullptr));
    // The transfer threads end while the application's objects still live.
    CUpDownManager::Instance().cleanup();
}

bool ClientApplication::InitInstance(const QStringList& arguments) {
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    m_configPath = ClientStartup::LocateSettings();
    ClientStartup::ReadAppName(app);
    // The bus is where a running client is found, so it comes before the guard's answer.
    m_bus = std::make_unique<platform::ProgramBus>(m_runtimeFolder);
    if (!ResolveSingleInstance())
        return false;
    ClientStartup::AllowCrossProcessMessages(*m_bus);
    m_bus->installAsRouter();
    ClientStartup::ApplyCommandLine(LoginArguments(arguments), app);
    ClientStartup::OpenOrClearLog(arguments, CUtil::GetUserDataFolder(), CLogFile::Instance());
    ClientStartup::RestoreDailyCounter(app);
    ClientStartup::ApplyServerPort();
    ClientStartup::ApplyPresentationSettings(app);
    CDBEmulator::Instance();
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    ClientServices::install(&m_transferServices);
    m_packetHandler = std::make_unique<LinkPacketHandler>(agent, m_bus.get());
    agent.SetIncomingPacketHandler(m_packetHandler.get());
    return CreateMainFrame();
}

bool ClientApplication::ResolveSingleInstance() {
    if (!m_guard.IsDuplicated(QString::fromLatin1(ClientStartup::kSingleInstanceName)))
        return true;
    BusRunningClientWindow running(*m_bus);
    return ClientStartup::ResolveSecondStart(running, m_prompt);
}

bool ClientApplication::CreateMainFrame() {
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    // Without the family's themes the menus' owner-drawn rows (the caption
    // and picture rows at the top of the trees' menus) would be empty lines.
    if (!MenuThemeStartup::IsStarted())
        m_menuFamily = std::make_unique<MenuThemeStartup>();
    // The menu resources the frame and its lists load by number.
    registerClientMenus();
    registerContactMenus();
    auto* frame = new CMainFrame(m_bus.get(), m_configPath, m_passwords);
    if (!frame->Create()) {
        CLogFile::Instance().WriteText(QStringLiteral("[ START ] the main window was not created"));
        delete frame;
        return false;
    }
    // The buddy tree lives in the frame's main view, which a logout may replace.
    m_groupDialogs = std::make_unique<ClientGroupDialogs>(
        [frame = QPointer<CMainFrame>(frame)]() -> CMyListTreeCtrl* {
            return frame ? frame->GetMyListTree() : nullptr;
        });
    ClientCollaborators collaborators;
    collaborators.browserWindows = m_browserWindows.get();
    m_favoritePage = std::make_unique<CFavoriteHtmlView>();
    collaborators.favoritePage = m_favoritePage.get();
    collaborators.groupDialogs = m_groupDialogs.get();
    collaborators.whisperFrames = m_whisperFrames.get();
    collaborators.composeWindows = m_composeWindows.get();
    collaborators.groupMessageWindows = &ReceivedGroupMessageWindows::Instance();
    CPopupWndFactory::Instance().SetSounds(&CPopupWndSoundManager::Instance());
    CPopupWndFactory::Instance().SetNotifyEdRoutes(&m_alertRoutes);
    collaborators.popups = &CPopupWndFactory::Instance();
    m_remoteControl = std::make_unique<RemoteControlPrograms>(m_bus.get(), m_configPath);
    m_remoteControl->SetMainWindow(frame->GetWindowHandle());
    CRemoteControlManager::Install(m_remoteControl.get());
    collaborators.remoteControl = m_remoteControl.get();
    frame->SetCollaborators(collaborators);
    m_noteHost.SetFrame(frame);
    m_noteHost.SetProgramBus(m_bus.get());
    m_noteHost.SetFavoritePage(collaborators.favoritePage);
    CPopupWndFactory::Instance().SetKindActions(&m_noteHost);
    ReceivedNoteHost::Install(&m_noteHost);
    SetGroupMessageUpload(&m_groupMessageUpload);
    AlertLinkHost::Install(&m_noteHost);
    ReceivedItemOpener::Install(&m_noteHost);
    UserPictureDialog::Install(&CUserPictureDlg::RunModal);
    MainFrameOptionsTarget::InstallFor(frame);
    QString errorText;
    if (!frame->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr,
                               false)) {
        platform::postMessage(frame->GetWindowHandle(), platform::WM_CLOSE);
        platform::PromptRequest request;
        request.caption = app.GetAppName();
        request.text = errorText;
        request.icon = platform::PromptIcon::Error;
        m_prompt.ask(request);
        // The posted close ends a frame that never got its skin: it deletes itself.
        return false;
    }
    m_frame = frame;
    // The frame deletes itself when it really closes, which only its exit does.
    connect(frame, &QObject::destroyed, this, &ClientApplication::finished);
    app.SetLoginState(CQuarrowMessengerApp::kLoggedOut);
    const bool hidden = !app.GetArgUserId().isEmpty() && !app.GetArgPassword().isEmpty() &&
                        ClientSettingsReader().GetBool(
                            kAppInfo, QString::fromLatin1(settings::kHideWndOnSuperLogin), false);
    if (hidden)
        frame->hide();
    else
        frame->show();
    frame->update();
    return true;
}

int ClientApplication::ExitInstance() {
    ClientStartup::RestartLauncher(CQuarrowMessengerApp::Instance(), CUtil::GetModuleFolder());
    CLogFile::Instance().Close();
    return 0;
}

void ClientApplication::QuitMessenger() {
    if (m_frame)
        platform::postMessage(m_frame->GetWindowHandle(), UM_QUIT_MESSENGER);
}

void ClientApplication::OnSleepChange(platform::SleepWatcher::Change change) {
    if (!m_frame)
        return;
    m_frame->OnPowerEvent(change == platform::SleepWatcher::Change::Suspending ? kPowerSuspend
                                                                               : kPowerResume);
}
