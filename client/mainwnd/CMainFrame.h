#pragma once
// The client's one top-level window: a skinned frame that owns the login
// page and the main view and shows the one that fits the login state. It
// owns the tray icon and the client's menus, runs the connection watchdog
// and the organisation-download time-out, performs logout and exit, and
// answers the requests of this user's other programs that reach it through
// the bus. Closing it hides it to the tray; only the exit commands end it.
//
// While it lives it is the core's MainWindowServices and ContactListServices
// (ClientServices), and the MainFrameActions of the trees and the search
// list: it forwards their chats and compose windows to the main view and
// runs the actions on selected users itself.
//
// Threads: user-interface thread only. The server link's threads reach it
// only by posted window messages and by the timers they start on its handle.

#include <cstdint>
#include <memory>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/MainFrameActions.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/LoginPageHost.h"
#include "client/mainwnd/MainFrameLayout.h"
#include "client/mainwnd/MainViewHost.h"
#include "client/mainwnd/TrayFrame.h"
#include "core/ClientServices.h"
#include "platform/WindowMessages.h"
#include "skin/CJSkinFrameWnd.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinPictureObj.h"

class CGroupListTreeCtrl;
class CLoginView;
class CMainView;
class CMyListTreeCtrl;
class CSelectUserDialog;
class IdlePresence;
class LoginPagePasswordStore;
class SiblingPrograms;
class TelephonyActions;
class TraySystemIcon;

namespace platform {
class ProgramBus;
}

class CMainFrame : public CJSkinFrameWnd,
                   public TrayFrame,
                   public LoginPageHost,
                   public MainViewHost,
                   public MainWindowServices,
                   public ContactListServices,
                   public MainFrameActions {
public:
    static constexpr const char* kWindowClassName = "Tessaly_MainWnd";

    // What this user's other programs ask of the frame.
    static constexpr std::uint32_t UM_QUERY_MESSENGER_STATE = platform::WM_USER + 650;
    static constexpr std::uint32_t UM_QUIT_MESSENGER = platform::WM_USER + 1500;
    static constexpr std::uintptr_t kSystemMenuButtonId = 5704;
    static constexpr std::uintptr_t kHomePageCommand = 21031;
    static constexpr std::uintptr_t kScClose = 0xF060;
    static constexpr std::intptr_t kAnswerYes = 100;

    // `passwords` outlives the frame; `configFilePath` is the settings file.
    CMainFrame(platform::ProgramBus* bus, QString configFilePath,
               LoginPagePasswordStore& passwords);
    ~CMainFrame() override;

    CLoginView* GetLoginView();
    CMainView* GetMainView();
    // The main view's trees; null while the view or the tree does not exist.
    CGroupListTreeCtrl* GetGroupListTree();
    CMyListTreeCtrl* GetMyListTree();

    // The other families of the client that the frame and its view reach;
    // the application hands them in once, before the first login.
    void SetCollaborators(const ClientCollaborators& collaborators);

    // Shows the login page (states 0 and 1) or the main view (state 2).
    void ShowViewForState();
    // Back to state 0: subscriptions dropped, other windows closed, pages
    // cleared, tray offline; the reconnect countdown starts unless the user
    // logged out himself without asking for it.
    void Logout(bool byUser, bool startCountdown);
    void ShowMainWindow();
    void SetTopMost(bool on, bool save);
    bool IsCreated() const;
    bool IsLinkAreaActive() const;
    // Client coordinates; empty while the area is not active.
    QRect GetLinkAreaRect() const;
    // Asks every top-level window of this user's programs whose title is
    // `caption` (case-insensitive) to close; the user pickers' "사용자 선택"
    // matches every title that begins with it. Empty does nothing.
    void CloseWindowsByCaption(const QString& caption);
    bool IsWindowCaptionPresent(const QString& caption) const;
    // Desktop power events: suspend (4) and resume (7), among others.
    void OnPowerEvent(int pbtCode);
    bool IsExitRequested() const;

    // Requests of this user's other programs (CMainFrameRequests.cpp).
    //
    // WM_COPYDATA from another program: the answer its sender waits for.
    std::intptr_t OnCopyData(platform::WindowHandle sender, const platform::CopyData* request);
    // Adds the users to a buddy group the user picks; any of them already in
    // the group makes the whole addition fail. Nothing without group dialogs
    // or a buddy tree (logged).
    void AddUsersToMyListGroup(const QStringList& userIds);

    // The sibling programs (SiblingPrograms).
    void OpenMessageBox();
    bool StartDialwick();
    void StopDialwick();
    bool StartStickle();
    void StopStickle();
    bool IsStickleRunning() const;
    void OnStickleNewNote();
    void OnStickleShowAll();
    void OnStickleHideAll();
    void OnStickleSettings();
    void OnStickleList();
    void StartMoothall();
    void StartVistrel();

    // Windows the frame opens for other programs and for the server's
    // notices (CMainFrameOpeners.cpp).
    //
    // The one user picker of other programs: opened for `requester` (a
    // window of another program, or none), which gets the picked users; an
    // open picker only takes the new requester and is reloaded. The address
    // book and the call agent differ only in the title.
    void OpenLettanyPicker(platform::WindowHandle requester);
    void OpenCallAgentPicker(platform::WindowHandle requester);
    // Hides and forgets that picker, which is deleted once control is back in
    // the event loop; nothing when none is open.
    void ClosePicker();
    // The open picker of other programs, or null.
    CSelectUserDialog* GetPicker() const;
    // A file or note window that forwards the stored item at `forwardPath`
    // (none when empty) with the TAB-separated files attached, placed where
    // the kind's window last closed (centred when that is out of sight).
    // True only when a window was shown: the file window needs files, and a
    // window that could not be made or skinned is not shown.
    bool OpenSendFileWindow(const QString& forwardPath, const QString& tabSeparatedFiles);
    bool OpenSendMessageWindow(const QString& forwardPath, const QString& tabSeparatedFiles);
    // A note (Kind::Note) or file (Kind::File) window addressed to the one
    // user `userId`, placed like the windows above, with no refusal of its
    // own; true only when it was shown.
    bool OpenComposeWindowForUser(ComposeWindow::Kind kind, const QString& userId);
    // The received group message stored at `path`: an urgent one opens its
    // reading window (with the arrival animation when the player is
    // installed, else the urgent sound), any other raises a popup. A file
    // that is not a readable received group message is ignored.
    void OpenRecvGroupMessageWindow(const QString& path);
    // The reading window of a group message whose popup was clicked: opened
    // active where it last closed, without the urgent one's announcement; a
    // skin failure is told in a box owned by `boxOwner`.
    void OpenGroupMessageWindowOfPopup(const QString& path, QObject* boxOwner);

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // MainFrameActions and OfficePhoneCalls (CMainFrameActions.cpp)
    void StartWhisper(const QStringList& userIds) override;
    void StartWhisperCommand(const QStringList& userIds, int command) override;
    ComposeWindow* SendMessageToUsers(const QStringList& userIds) override;
    ComposeWindow* SendFileToUsers(const QStringList& userIds) override;
    ComposeWindow* SendGroupMessageToUsers(const QStringList& receivers, const QString& text,
                                           int number) override;
    ComposeWindow* SendGroupMessageWithFiles(const QStringList& paths) override;
    void SendSmsIfAvailable(int smsType, const QStringList& userIds) override;
    void ShowUserInfo(const QStringList& userIds) override;
    int OwnPhoneState() const override;
    void CallOfficePhone(const QStringList& userIds) override;
    void CallMobilePhone(const QStringList& userIds) override;
    void TransferToOfficePhone(const QStringList& userIds) override;
    void TransferToMobilePhone(const QStringList& userIds) override;
    void SendVoiceMailToUser(const QString& userId) override;
    void SetUserSortMethod(int method, bool save) override;
    void SetUserPresentationMethod(int method, bool save) override;

    // TrayFrame
    bool desktopHasTray() const override;
    void showTrayIcon(const QIcon& icon, const QString& tip) override;
    void showOwnState(int state) override;
    void showMainWindow() override;
    void openTrayMenu() override;
    int loginState() const override;
    bool isConnected() const override;
    bool isStickleRunning() const override;
    int myState() const override;
    void setMyState(int state) override;
    int previousState() const override;
    void setPreviousState(int state) override;
    bool sendPacket(const OutgoingPacket& packet) override;
    QString appName() const override;
    QIcon trayIconForState(int state) const override;
    QImage stateMenuBitmap(int state) const override;
    QString appSetting(const QString& key, const QString& fallback) const override;
    void writeAppSetting(const QString& key, const QString& value) override;
    QString serverValue(const QString& key) const override;

    // LoginPageHost
    bool isMainFrameCreated() const override;
    QRect activeLinkArea() const override;
    void openHomePage() override;
    void startFrameMove(const QPoint& screenPoint) override;
    void minimiseMainWindow() override;
    void closeMainWindow() override;
    void showSystemMenu() override;
    void openSkinSelectionWindow(const QRect& besideScreenRect) override;

    // MainViewHost (showSystemMenu and openSkinSelectionWindow above)
    void showStateMenu(const QPoint& screenPoint) override;
    void setTrayIconState(int state) override;
    void startIdleTimer() override;
    void setMyListFilter(bool onlineOnly) override;
    bool isWindowCaptionPresent(const QString& title) const override;
    void closeWindowsByCaption(const QString& title) override;
    void openMessageBox() override;
    void startMoothall() override;
    void startVistrel() override;
    void newStickleNote() override;
    void startDialwick() override;
    void startStickle() override;
    void sendSmsIfAvailable(int smsType, const QStringList& userIds) override;

    // MainWindowServices
    platform::WindowHandle mainFrame() override;
    platform::WindowHandle mainView() override;
    platform::WindowHandle loginView() override;
    platform::WindowHandle myListTree() override;
    platform::WindowHandle groupListTree() override;
    std::vector<platform::WindowHandle> whisperWindows() override;
    void showViewForState() override;

    // ContactListServices
    void relabelMyListTree() override;
    void relabelGroupListTree() override;

protected:
    bool CreateView() override;
    bool ReadSkinFrameWndInfo(SkinDocumentPtr document, const QString& skinName,
                              QString& errorText) override;
    void DestroyView() override;
    bool InitializeSkinInner(const QString& skinName, QString& errorText,
                             const CSkinManager* manager, bool skipView) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Parts;

    void OnCreate();
    void DragFromLinkArea(QMouseEvent* event);
    void OnDestroy();
    bool OnCommand(std::uintptr_t command);
    void OnTimer(std::uintptr_t timerId);
    void OnClose();
    void OnExit();
    void OnLogin();
    void OnCheckNewVersion();
    void OnOpenReceivedFilesFolder();
    void OnConnectionWatchdog();
    void OnDirectoryDownloadTimeOut();
    std::intptr_t OnQueryMessengerState(std::uintptr_t what) const;
    void CloseOtherWindows();
    void PlaceLoginPage();
    void ShowCaptionButtons(bool minimise, bool maximise, bool restore, bool close);
    void ApplySizing(const MainFrameStateSizing& sizing);
    void WriteWindowPosition();
    QString OtherAppCaption(const char* key, const QString& fallback = QString()) const;

    const QString& ConfigFilePath() const;
    const ClientCollaborators& Collaborators() const;
    // The openers' own parts (CMainFrameOpeners.cpp).
    void OpenOtherProgramPicker(platform::WindowHandle requester, const QString& titleSuffix);
    void DestroyPickerNow();
    bool OpenComposeWindowForOtherProgram(ComposeWindow::Kind kind, const QString& forwardPath,
                                          const QString& tabSeparatedFiles);
    // UM_OPEN_RECV_GROUP_MESSAGE: lParam points to the file path (QString).
    std::intptr_t OnOpenRecvGroupMessage(std::intptr_t lParam);
    // UM_POPUP_REQUEST: wParam and lParam point to the reader's id and the
    // receipt's text (QString).
    std::intptr_t OnPopupRequest(std::uintptr_t wParam, std::intptr_t lParam);
    // UM_POPUP_CLOSED: a new version is ready.
    std::intptr_t OnNewVersionReady();

    std::unique_ptr<Parts> m_parts;
    std::unique_ptr<TelephonyActions> m_telephony;
    QPointer<CSelectUserDialog> m_otherProgramPicker;
};
