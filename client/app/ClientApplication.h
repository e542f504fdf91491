#pragma once
// The client program's start and end: InitInstance runs the start-up steps
// in order (settings, APP_NAME, the single-instance guard with the
// second-start question, the bus, the "/arg:" login values, the log, the
// daily counter, the server port, the presentation settings, the directory,
// the server link's packet handler, the transfer services) and creates the skinned main frame;
// ExitInstance restarts Launcher when an update asked for it and closes the
// log.
//
// Threads: the user-interface thread only.

#include <cstdint>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "client/app/ClientNoteHost.h"
#include "client/messages/AlertPopupOpener.h"
#include "client/messages/GroupMessageUploadDialog.h"
#include "client/popups/NotifyEdPopupRoutes.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/transfer/TransferManagerServices.h"
#include "core/CDuplicationProcess.h"
#include "platform/SleepWatcher.h"
#include "platform/WindowMessages.h"

class ClientGroupDialogs;
class ComposeWindows;
class CWhisperFrameFactory;
class LinkPacketHandler;
class LoginPagePasswordStore;
class MenuThemeStartup;
class WebEngineBrowserWindows;
class CFavoriteHtmlView;
class RemoteControlPrograms;

namespace platform {
class ProgramBus;
class Prompt;
}  // namespace platform

class ClientApplication final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLogSwitch = "-log";
    // The message that asks the frame to end the client, as other programs send it.
    static constexpr std::uint32_t UM_QUIT_MESSENGER = platform::WM_USER + 1500;
    // The desktop's power events as the frame knows them.
    static constexpr int kPowerSuspend = 4;
    static constexpr int kPowerResume = 7;

    // `passwords` and `prompt` outlive the application. The guard and the bus
    // live in `runtimeFolder` (the user's runtime folder when empty).
    ClientApplication(LoginPagePasswordStore& passwords, platform::Prompt& prompt,
                      QString runtimeFolder = {});
    ~ClientApplication() override;
    ClientApplication(const ClientApplication&) = delete;
    ClientApplication& operator=(const ClientApplication&) = delete;

    // The start-up. `arguments` are the program's arguments after its name,
    // with handed-over secrets in place. false: the program ends (after the
    // message it showed, if any).
    bool InitInstance(const QStringList& arguments);
    // The shutdown; the program's exit code.
    int ExitInstance();

    // nullptr until InitInstance created it and after it closed for good.
    CMainFrame* GetMainFrame() const { return m_frame; }

    // Asks the frame to end the client as another program would: the exit
    // sequence with a full logout. Nothing when no frame lives.
    void QuitMessenger();
    // The desktop is about to sleep or has woken up.
    void OnSleepChange(platform::SleepWatcher::Change change);

signals:
    // The frame has closed for good (it deletes itself): the event loop may end.
    void finished();

private:
    bool ResolveSingleInstance();
    bool CreateMainFrame();

    LoginPagePasswordStore& m_passwords;
    platform::Prompt& m_prompt;
    QString m_runtimeFolder;
    QString m_configPath;
    CDuplicationProcess m_guard;
    // The menu family that draws the menus of every window of the client;
    // held only when nothing else had started it, and ended last.
    std::unique_ptr<MenuThemeStartup> m_menuFamily;
    std::unique_ptr<platform::ProgramBus> m_bus;
    std::unique_ptr<LinkPacketHandler> m_packetHandler;
    TransferManagerServices m_transferServices;
    // The outside browser windows the frame and its view open; they outlive the frame.
    std::unique_ptr<WebEngineBrowserWindows> m_browserWindows;
    // The main view's favourites tab; it outlives the frame.
    std::unique_ptr<CFavoriteHtmlView> m_favoritePage;
    // The group picker and send options of the frame's lists; they outlive the frame.
    std::unique_ptr<ClientGroupDialogs> m_groupDialogs;
    // Where the main view's chat windows come from; it outlives the frame.
    std::unique_ptr<CWhisperFrameFactory> m_whisperFrames;
    // Where the note windows the frame and its view open come from; it
    // outlives the frame.
    std::unique_ptr<ComposeWindows> m_composeWindows;
    // The remote-control programs the chats start and the main view steers;
    // they outlive the frame.
    std::unique_ptr<RemoteControlPrograms> m_remoteControl;
    // What the received-note windows open through the main frame.
    ClientNoteHost m_noteHost;
    // Where the group-message composers send through.
    GroupMessageUploadDialog m_groupMessageUpload;
    // Where the popup factory's alerts go, and how their popups open the
    // alert windows.
    AlertPopupOpener m_alertOpener;
    NotifyEdPopupRoutes m_alertRoutes;
    QPointer<CMainFrame> m_frame;
};
