#include "client/calls/RemoteControl.h"
#include "client/mainwnd/CMainFrame.h"

#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSearchUserListCtrl.h"
#include "client/contacts/CSearchUserView.h"
#include "client/mainwnd/CLoginView.h"
#include "client/mainwnd/CMainView.h"
#include "client/mainwnd/ClientMenus.h"
#include "client/mainwnd/IdlePresence.h"
#include "client/mainwnd/LinkAreaPress.h"
#include "client/mainwnd/MainFrameNotices.h"
#include "client/mainwnd/MainFramePictures.h"
#include "client/mainwnd/MainFramePlacement.h"
#include "client/mainwnd/SiblingPrograms.h"
#include "client/mainwnd/TelephonyActions.h"
#include "client/mainwnd/TrayIconState.h"
#include "client/mainwnd/TraySystemIcon.h"
#include "client/popups/CAboutDialog.h"
#include "client/popups/CConfiguretionDlg.h"
#include "client/popups/CSkinSelectionWnd.h"
#include "client/popups/CUserPictureAgent.h"
#include "client/popups/PopupFactory.h"
#include "client/popups/UserPictureDialog.h"
#include "client/transfer/CGroupMessageManager.h"
#include "client/transfer/CMFAllowDlg.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "controls/menu/CNewMenu.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CDormantWrapper.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUserStatusNotifyAgent.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "core/OutgoingPacket.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/DesktopOpener.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/SkinErrorBox.h"
#include "skin/SkinWindowConstants.h"

namespace {

namespace cmd = client_command;

const QString kAppInfo = QString::fromLatin1(settings::kMessengerAppInfo);
const QString kAppSetting = QStringLiteral("AppSetting");
const QString kOtherAppCaptionInfo = QStringLiteral("OtherAppCaptionInfo");

constexpr std::uint32_t kWatchdogLimitMs = 5000;
constexpr int kLoginPauseMs = 100;

// The prefix of the user pickers' titles ("사용자 선택 >> ..." and the hidden
// "사용자 선택_HIDE").
const QString kPickerCaption = QStringLiteral("사용자 선택");

// Power events that end the session, and the one that may start it again.
constexpr int kPowerEndingEvents[] = {0, 1, 4, 5};
constexpr int kPowerResume = 7;

const char* const kMissingViewText = "CJSkinView 윈도우가 생성되지 않았습니다.(생성 오류).";

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString titleOf(QObject* window) {
    if (auto* widget = qobject_cast<QWidget*>(window))
        return widget->windowTitle();
    if (auto* native = qobject_cast<QWindow*>(window))
        return native->title();
    return {};
}

bool titleMatches(const QString& title, const QString& caption, bool prefix) {
    return prefix ? title.startsWith(caption, Qt::CaseInsensitive)
                  : title.compare(caption, Qt::CaseInsensitive) == 0;
}

// The windows of other programs with the title; this program's own are
// looked at directly.
std::vector<platform::BusAddress> otherProgramsWindows(const platform::ProgramBus& bus,
                                                       const QString& caption, bool prefix,
                                                       std::uint32_t ownSlot) {
    platform::WindowQuery query;
    query.caption = caption;
    query.captionMatch = prefix ? platform::CaptionMatch::BeginsIgnoringCase
                                : platform::CaptionMatch::EqualIgnoringCase;
    std::vector<platform::BusAddress> found = bus.findWindows(query);
    std::erase_if(found, [ownSlot](const platform::BusAddress& window) {
        return window.handle.slot() == ownSlot;
    });
    return found;
}

// What the server's notices act on: the frame's logout, its login page and
// trees, and the collaborators handed in.
class FrameNoticeHost final : public MainFrameNoticeHost {
public:
    explicit FrameNoticeHost(CMainFrame& frame) : frame_(frame) {}

    int loginState() const override { return frame_.loginState(); }
    void logout(bool byUser, bool startCountdown) override {
        frame_.Logout(byUser, startCountdown);
    }
    void stopReconnect() override {
        if (CLoginView* login = frame_.GetLoginView())
            login->StopReconnect();
    }
    void setLoginStatusText(const QString& first, const QString& second) override {
        if (CLoginView* login = frame_.GetLoginView())
            login->SetStatusText(first, second);
    }
    QObject* promptOwner() override { return &frame_; }
    CGroupListTreeCtrl* groupListTree() override { return frame_.GetGroupListTree(); }
    CMyListTreeCtrl* myListTree() override { return frame_.GetMyListTree(); }
    void openReceivedGroupMessage(const QString& path) override {
        frame_.OpenRecvGroupMessageWindow(path);
    }
    const ClientCollaborators& collaborators() const override { return collaborators_; }
    void setCollaborators(const ClientCollaborators& collaborators) {
        collaborators_ = collaborators;
    }

private:
    CMainFrame& frame_;
    ClientCollaborators collaborators_;
};

}  // namespace

struct CMainFrame::Parts {
    Parts(CMainFrame& frame, platform::ProgramBus* programBus, QString path,
          LoginPagePasswordStore& store)
        : bus(programBus),
          configPath(std::move(path)),
          passwords(store),
          tray(frame),
          noticeHost(frame),
          notices(noticeHost),
          siblings(programBus, configPath, frame.GetWindowHandle(), &frame) {}

    platform::ProgramBus* bus;
    QString configPath;
    LoginPagePasswordStore& passwords;
    QPointer<CMainView> mainView;
    QPointer<CLoginView> loginView;
    CSkinPictureObj titlePicture;
    CSkinBitmapButton systemMenuButton;
    LinkAreaPress linkPress;
    MainFrameLayout layout;
    MainFramePictures pictures;
    TraySystemIcon tray;
    FrameNoticeHost noticeHost;
    MainFrameNotices notices;
    // Made at creation, once the idle provider is known.
    std::unique_ptr<IdlePresence> idle;
    SiblingPrograms siblings;
    bool skinReady = false;
    bool initialUpdateSeen = false;
    bool exitRequested = false;
    bool created = false;
    bool idleProviderFound = false;
    bool alwaysOnTop = false;
    bool systemMenuOpen = false;
    bool destroyed = false;
    bool firstLayoutRead = true;
    bool everSkinned = false;
};

CMainFrame::CMainFrame(platform::ProgramBus* bus, QString configFilePath,
                       LoginPagePasswordStore& passwords)
    : CJSkinFrameWnd(QString::fromLatin1(kWindowClassName), bus),
      m_parts(std::make_unique<Parts>(*this, bus, std::move(configFilePath), passwords)),
      m_telephony(std::make_unique<TelephonyActions>(this)) {
    setFocusPolicy(Qt::StrongFocus);
    // The title-bar menu button's click is the frame's command 5704, as the
    // caption buttons' clicks are their commands.
    connect(&m_parts->systemMenuButton, &QAbstractButton::clicked, this, [this] {
        platform::sendMessage(GetWindowHandle(), platform::WM_COMMAND, kSystemMenuButtonId, 0);
    });
    if (bus != nullptr) {
        bus->acceptFromOtherPrograms({platform::WM_COPYDATA, platform::WM_SYSCOMMAND,
                                      UM_QUERY_MESSENGER_STATE, UM_QUIT_MESSENGER,
                                      UM_REQUEST_SUBSCRIBED_STATUS, UM_UNSUBSCRIBE_STATUS,
                                      UM_UNSUBSCRIBE_WINDOW});
    }
    ClientServices::install(static_cast<MainWindowServices*>(this));
    ClientServices::install(static_cast<ContactListServices*>(this));
}

CMainFrame::~CMainFrame() {
    OnDestroy();
    if (&ClientServices::mainWindow() == static_cast<MainWindowServices*>(this))
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
    if (&ClientServices::contactLists() == static_cast<ContactListServices*>(this))
        ClientServices::install(static_cast<ContactListServices*>(nullptr));
    delete m_parts->loginView.data();
    delete m_parts->mainView.data();
}

CLoginView* CMainFrame::GetLoginView() {
    return m_parts->loginView.data();
}

CMainView* CMainFrame::GetMainView() {
    return m_parts->mainView.data();
}

CGroupListTreeCtrl* CMainFrame::GetGroupListTree() {
    return m_parts->mainView ? &m_parts->mainView->GroupListTree() : nullptr;
}

CMyListTreeCtrl* CMainFrame::GetMyListTree() {
    return m_parts->mainView ? &m_parts->mainView->MyListTree() : nullptr;
}

void CMainFrame::SetCollaborators(const ClientCollaborators& collaborators) {
    m_parts->noticeHost.setCollaborators(collaborators);
    if (m_parts->mainView)
        m_parts->mainView->SetCollaborators(collaborators);
}

const ClientCollaborators& CMainFrame::Collaborators() const {
    return m_parts->noticeHost.collaborators();
}

const QString& CMainFrame::ConfigFilePath() const {
    return m_parts->configPath;
}

// --- Creation and skin ---

// The frame's parts are made here, which the base's Create() runs: the main
// view, then the rest of the window's creation.
bool CMainFrame::CreateView() {
    auto* view = new CMainView(*this, m_parts->configPath, this);
    m_parts->mainView = view;
    view->MyListTree().SetOfficePhoneCalls(this);
    view->MyListTree().SetMainFrameActions(this);
    view->MyListTree().SetProgramBus(m_parts->bus);
    view->GroupListTree().SetOfficePhoneCalls(this);
    view->GroupListTree().SetMainFrameActions(this);
    view->GroupListTree().SetProgramBus(m_parts->bus);
    view->SearchUserView().SetMainFrameActions(this);
    view->SearchUserView().ResultList().SetProgramBus(m_parts->bus);
    SetSkinView(view);
    view->show();
    OnCreate();
    return true;
}

void CMainFrame::OnCreate() {
    setWindowTitle(appName());
    auto* login = new CLoginView(*this, m_parts->passwords, m_parts->configPath, this);
    login->hide();
    m_parts->loginView = login;
    m_parts->idleProviderFound = CDormantWrapper::Instance().Initialize();
    m_parts->idle = std::make_unique<IdlePresence>(*this, CDormantWrapper::Instance(),
                                                   m_parts->idleProviderFound);
    m_parts->alwaysOnTop =
        CIniReader(m_parts->configPath).GetBool(kAppInfo, QStringLiteral("TOP_MOST"), false);
    SetTopMost(m_parts->alwaysOnTop, false);
    setTrayIconState(0);
    m_parts->created = true;
}

void CMainFrame::DestroyView() {
    DestroyPickerNow();
    SetSkinView(nullptr);
}

bool CMainFrame::ReadSkinFrameWndInfo(SkinDocumentPtr document, const QString& skinName,
                                      QString& errorText) {
    m_parts->pictures.Release();
    if (!CJSkinFrameWnd::ReadSkinFrameWndInfo(document, skinName, errorText))
        return false;
    // The skin draws its own caption text; other programs find the frame by
    // its title, APP_NAME.
    setWindowTitle(appName());
    m_parts->skinReady = false;
    errorText = MainFrameLayoutReader::ReadFailedText();
    const std::optional<MainFrameLayout> layout = MainFrameLayoutReader::Read(document, errorText);
    if (!layout)
        return false;
    m_parts->layout = *layout;
    if (!m_parts->initialUpdateSeen) {
        const StoredWindowPosition stored =
            ReadStoredWindowPosition(CIniReader(m_parts->configPath));
        setGeometry(OpeningGeometry(*layout, stored));
    }
    const QString imageFolder =
        platform::Folders::programFolder() + QStringLiteral("Skins/") + skinName + u'/';
    if (!m_parts->pictures.Load(*layout, imageFolder))
        return false;
    if (m_parts->mainView)
        m_parts->mainView->SetStatusImageList(m_parts->pictures.StateImageList());
    errorText.clear();
    m_parts->skinReady = true;
    if (m_parts->firstLayoutRead) {
        m_parts->firstLayoutRead = false;
        setTrayIconState(0);
    }
    return true;
}

bool CMainFrame::InitializeSkinInner(const QString& skinName, QString& errorText,
                                     const CSkinManager* manager, bool skipView) {
    m_parts->skinReady = false;
    CSkinManager ownManager;
    if (manager == nullptr) {
        if (!ownManager.Open(skinName, QStringLiteral("Messenger.xml"), errorText))
            return false;
        manager = &ownManager;
    }
    if (!CJSkinFrameWnd::InitializeSkinInner(skinName, errorText, manager, true))
        return false;
    if (!m_parts->titlePicture.SetSkin(*manager, QStringLiteral("mainwnd_po_title_text"),
                                       errorText))
        return false;
    if (!m_parts->systemMenuButton.SetSkin(*manager, QStringLiteral("mainwnd_system_menu"), 0,
                                           int(kSystemMenuButtonId), this, this, errorText))
        return false;
    if (m_parts->loginView == nullptr ||
        !m_parts->loginView->InitializeSkin(skinName, errorText, manager))
        return false;
    if (skipView)
        return true;
    if (m_parts->mainView == nullptr) {
        errorText = utf8(kMissingViewText);
        return false;
    }
    if (!InitializeSkinView(skinName, errorText, manager))
        return false;
    m_parts->skinReady = true;
    m_parts->everSkinned = true;
    SetSkinInitialized(true);
    OnSkinSize(width(), height());
    PlaceLoginPage();
    OnSkinInitialUpdate();
    return true;
}

void CMainFrame::OnSkinInitialUpdate() {
    CJSkinFrameWnd::OnSkinInitialUpdate();
    if (windowTitle().isEmpty())
        setWindowTitle(appName());
    if (m_parts->initialUpdateSeen && loginState() == CQuarrowMessengerApp::kLoggedOut)
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
    m_parts->initialUpdateSeen = true;
}

void CMainFrame::SkinObjectDraw(QPainter& painter) {
    CJSkinFrameWnd::SkinObjectDraw(painter);
    m_parts->titlePicture.Draw(painter, skinRectFromQRect(rect()));
}

void CMainFrame::SkinControlAdjustPosition() {
    if (!m_parts->skinReady)
        return;
    CJSkinFrameWnd::SkinControlAdjustPosition();
    m_parts->systemMenuButton.OnParentResize(this, skinRectFromQRect(rect()));
    if (m_parts->loginView)
        m_parts->loginView->AdjustControlPositions();
}

// --- Pages ---

void CMainFrame::ShowViewForState() {
    const int state = loginState();
    CMainView* view = m_parts->mainView.data();
    CLoginView* login = m_parts->loginView.data();
    if (state == CQuarrowMessengerApp::kLoggedIn) {
        ShowCaptionButtons(true, true, false, true);
        if (login)
            login->hide();
        if (view)
            view->show();
        ApplySizing(m_parts->layout.loggedIn);
        const MainFrameStateSizing& sizing = m_parts->layout.loggedIn;
        if (sizing.width != 0 && sizing.height != 0)
            resize(sizing.width, sizing.height);
    } else {
        ShowCaptionButtons(false, false, false, false);
        if (view)
            view->hide();
        // The page covers the whole frame, the frame's own menu button too:
        // the page has buttons of its own in that corner.
        if (login) {
            login->show();
            login->raise();
        }
        ApplySizing(m_parts->layout.loggedOut);
        const MainFrameStateSizing& sizing = m_parts->layout.loggedOut;
        if (state == CQuarrowMessengerApp::kLoggedOut && sizing.width != 0 && sizing.height != 0) {
            if (!isVisible())
                ShowMainWindow();
            resize(sizing.width, sizing.height);
            OnSkinSize(width(), height());
            PlaceLoginPage();
        }
    }
    if (login)
        login->UpdateForLoginState(state);
    update();
}

void CMainFrame::ShowCaptionButtons(bool minimise, bool maximise, bool restore, bool close) {
    for (CSkinBitmapButton* button :
         findChildren<CSkinBitmapButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        switch (button->GetControlId()) {
            case skin::kCommandMinimize:
                button->setVisible(minimise);
                break;
            case skin::kCommandMaximize:
                button->setVisible(maximise);
                break;
            case skin::kCommandRestore:
                button->setVisible(restore);
                break;
            case skin::kCommandClose:
                button->setVisible(close);
                break;
            default:
                break;
        }
    }
}

void CMainFrame::ApplySizing(const MainFrameStateSizing& sizing) {
    SetSupportResizing(sizing.resizingAllowed);
    SetSupportMinimized(sizing.minimizingAllowed);
    SetSupportMaximized(sizing.maximizingAllowed);
}

void CMainFrame::PlaceLoginPage() {
    if (m_parts->loginView)
        m_parts->loginView->setGeometry(0, 0, width(), height());
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    CJSkinFrameWnd::resizeEvent(event);
    PlaceLoginPage();
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
    CJSkinFrameWnd::focusInEvent(event);
    QWidget* page = loginState() == CQuarrowMessengerApp::kLoggedIn
                        ? static_cast<QWidget*>(m_parts->mainView.data())
                        : static_cast<QWidget*>(m_parts->loginView.data());
    if (page)
        page->setFocus();
}

// --- Window state ---

void CMainFrame::ShowMainWindow() {
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CMainFrame::SetTopMost(bool on, bool save) {
    m_parts->alwaysOnTop = on;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        // Changing the flags of a shown window hides it.
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (shown)
            show();
    }
    if (save)
        writeAppSetting(QStringLiteral("TOP_MOST"),
                        on ? QStringLiteral("True") : QStringLiteral("False"));
}

bool CMainFrame::IsCreated() const {
    return m_parts->created;
}

bool CMainFrame::IsExitRequested() const {
    return m_parts->exitRequested;
}

bool CMainFrame::IsLinkAreaActive() const {
    return ::IsLinkAreaActive(m_parts->layout.linkMethod, m_parts->layout.linkArea,
                              loginState() == CQuarrowMessengerApp::kLoggedIn);
}

QRect CMainFrame::GetLinkAreaRect() const {
    if (!IsLinkAreaActive())
        return {};
    const SkinRect& area = m_parts->layout.linkArea;
    return QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1));
}

// --- Messages ---

std::intptr_t CMainFrame::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t lParam) {
    switch (message) {
        case platform::WM_COMMAND:
            if (OnCommand(wParam & 0xFFFF))
                return 1;
            break;
        case platform::WM_TIMER:
            OnTimer(wParam);
            return 0;
        case platform::WM_CLOSE:
            OnClose();
            return 0;
        case platform::WM_SYSCOMMAND:
            if (wParam == kScClose) {
                platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
                return 0;
            }
            if (wParam == platform::SC_RESTORE) {
                ShowMainWindow();
                return 0;
            }
            return 0;
        case UM_LOGIN_STATE_CHANGED:
            Logout(true, true);
            return 0;
        case UM_QUERY_MESSENGER_STATE:
            return OnQueryMessengerState(wParam);
        case UM_QUIT_MESSENGER:
            OnExit();
            return 0;
        case transfer::UM_OPEN_RECV_GROUP_MESSAGE:
            return OnOpenRecvGroupMessage(lParam);
        case UM_POPUP_REQUEST:
            return OnPopupRequest(wParam, lParam);
        case UM_POPUP_CLOSED:
            return OnNewVersionReady();
        case UM_NOTIFY_RECEIVE_PACKET:
            if (wParam != MainFrameNotices::kRequestConnect)
                return m_parts->notices.OnNotifyReceivePacket(wParam, lParam);
            // "RequestConnect": a sender waits at the relay under this
            // number; the item comes in through a connection of our own.
            CUpDownManager::Instance().AddP2PService(mainView(),
                                                     static_cast<std::uint32_t>(lParam));
            return 0;
        case UM_REQUEST_SUBSCRIBED_STATUS:
        case UM_UNSUBSCRIBE_STATUS:
        case UM_UNSUBSCRIBE_WINDOW:
            if (loginState() == CQuarrowMessengerApp::kLoggedIn)
                CUserStatusNotifyAgent::Instance().OnSubscriptionMessage(message, wParam, lParam);
            return 0;
        case platform::WM_COPYDATA:
            return OnCopyData(platform::WindowHandle::fromWide(wParam),
                              platform::copyDataFrom(lParam));
        default:
            break;
    }
    return CJSkinFrameWnd::handleMessage(message, wParam, lParam);
}

// The main view is offered every command first.
bool CMainFrame::OnCommand(std::uintptr_t command) {
    if (m_parts->mainView && m_parts->mainView->HandleCommand(command))
        return true;
    switch (command) {
        case kSystemMenuButtonId:
            showSystemMenu();
            return true;
        case cmd::Login:
            OnLogin();
            return true;
        case cmd::Logout:
            Logout(true, false);
            return true;
        case cmd::OpenMessenger:
            ShowMainWindow();
            return true;
        case cmd::Exit:
        case cmd::QuitMessenger:
            OnExit();
            return true;
        case cmd::AlwaysOnTop:
            SetTopMost(!m_parts->alwaysOnTop, true);
            return true;
        case cmd::CheckNewVersion:
            OnCheckNewVersion();
            return true;
        case cmd::OpenReceivedFilesFolder:
            OnOpenReceivedFilesFolder();
            return true;
        case cmd::Help:
            return true;
        case cmd::About:
            // Like its menu item, the box is there only for a user logged in.
            if (loginState() == CQuarrowMessengerApp::kLoggedIn)
                CAboutDialog().DoModal();
            return true;
        case cmd::MessageBox:
            OpenMessageBox();
            return true;
        case cmd::MeetingRoom:
            StartMoothall();
            return true;
        case cmd::VideoMeetingRoom:
            StartVistrel();
            return true;
        case cmd::NewMemo:
            OnStickleNewNote();
            return true;
        case cmd::ShowAllMemos:
            OnStickleShowAll();
            return true;
        case cmd::HideAllMemos:
            OnStickleHideAll();
            return true;
        case cmd::MemoSettings:
            OnStickleSettings();
            return true;
        case cmd::MemoList:
            OnStickleList();
            return true;
        case cmd::ChangePhoto:
            UserPictureDialog::Run(nullptr);
            return true;
        case cmd::Settings: {
            CConfiguretionDlg options(CConfiguretionDlg::kGeneralPage);
            options.exec();
            return true;
        }
        case cmd::SetNickName: {
            CConfiguretionDlg options(CConfiguretionDlg::kPersonalPage);
            options.exec();
            return true;
        }
        default:
            return false;
    }
}

void CMainFrame::OnTimer(std::uintptr_t timerId) {
    if (timerId == TIMER_CONNECTION_WATCHDOG)
        OnConnectionWatchdog();
    else if (timerId == TIMER_DIRECTORY_DOWNLOAD)
        OnDirectoryDownloadTimeOut();
}

std::intptr_t CMainFrame::OnQueryMessengerState(std::uintptr_t what) const {
    if (what == 1)
        return loginState() == CQuarrowMessengerApp::kLoggedIn ? kAnswerYes : 0;
    if (what == 2)
        return serverValue(QStringLiteral("GM_AVAILABLE")) == QLatin1String("Y") ? kAnswerYes : 0;
    return 0;
}

// Closing only hides the window to the tray; without a tray it is
// minimised instead, so that it can always be found again. A frame whose
// skin never loaded cannot be shown and really closes.
void CMainFrame::OnClose() {
    if (m_parts->exitRequested || !m_parts->everSkinned) {
        close();
        return;
    }
    if (desktopHasTray())
        hide();
    else
        showMinimized();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!m_parts->exitRequested && m_parts->everSkinned) {
        event->ignore();
        OnClose();
        return;
    }
    OnDestroy();
    CJSkinFrameWnd::closeEvent(event);
}

void CMainFrame::OnExit() {
    m_parts->exitRequested = true;
    if (loginState() == CQuarrowMessengerApp::kLoggedIn)
        platform::sendMessage(GetWindowHandle(), platform::WM_COMMAND, cmd::Logout, 0);
    platform::sendMessage(GetWindowHandle(), platform::WM_CLOSE, 0, 0);
}

void CMainFrame::OnLogin() {
    ShowMainWindow();
    platform::clock().sleepFor(kLoginPauseMs);
    if (m_parts->loginView)
        m_parts->loginView->Login(false);
}

void CMainFrame::OnCheckNewVersion() {
    platform::PromptRequest request;
    request.caption = appName();
    request.text = utf8(
        "메신저를 업그레이드 합니다. \r\n업그레이드를 위해서는 메신저를 종료해야합니다. "
        "\r\n\r\n메신저를 종료하시겠습니까?");
    request.icon = platform::PromptIcon::Question;
    request.buttons = platform::PromptButtons::YesNo;
    request.owner = this;
    if (platform::prompt().ask(request) != platform::PromptAnswer::Yes)
        return;
    CQuarrowMessengerApp::Instance().BuildRestartArgs(true);
    OnExit();
}

void CMainFrame::OnOpenReceivedFilesFolder() {
    platform::DesktopOpener::openFile(CQuarrowMessengerApp::Instance().GetReceivedFilesFolder());
}

void CMainFrame::OnConnectionWatchdog() {
    if (loginState() != CQuarrowMessengerApp::kConnecting)
        return;
    const std::uint32_t sent = CClientSocketIOAgent::Instance().GetPendingSendTime();
    if (sent == 0)
        return;
    const std::uint32_t waited = platform::clock().tickCount() - sent;
    if (waited > kWatchdogLimitMs)
        Logout(false, false);
}

void CMainFrame::OnDirectoryDownloadTimeOut() {
    platform::killTimer(GetWindowHandle(), TIMER_DIRECTORY_DOWNLOAD);
    if (m_parts->loginView)
        m_parts->loginView->SetStatusText(utf8("조직도를 전송받는 작업이 실패하였습니다."),
                                          utf8("서버에 연결할수 없습니다."));
    Logout(false, false);
}

void CMainFrame::OnPowerEvent(int pbtCode) {
    for (int ending : kPowerEndingEvents) {
        if (pbtCode == ending) {
            platform::sendMessage(GetWindowHandle(), platform::WM_COMMAND, cmd::Logout, 0);
            return;
        }
    }
    if (pbtCode == kPowerResume && loginState() == CQuarrowMessengerApp::kLoggedOut &&
        IsLoginFlagOn(appSetting(QStringLiteral("AUTO_LOGIN"), QString())) &&
        m_parts->loginView)
        m_parts->loginView->Login(true);
}

// --- Logout and exit ---

void CMainFrame::Logout(bool byUser, bool startCountdown) {
    // Open consent questions are refused before the transfers go; then the
    // attachment downloads are cancelled and the transfers of this login end
    // (no listener, no stored-items fetch while nobody is logged in).
    CloseAllMFAllowDlgs();
    // The user's own logout (and a lost connection) keep which buddy
    // groups were open for the next login.
    if (CMyListTreeCtrl* buddies = GetMyListTree(); buddies && byUser)
        buddies->SaveGroupExpandStates();
    CGroupMessageManager::Instance().CancelAllDownloads();
    CUpDownManager::Instance().cleanup();
    CUserStatusNotifyAgent::Instance().RemoveAll();
    // No picture download of this login goes on, and no picture of it stays.
    CUserPictureAgent::Instance().StopAll();
    // Toasts of this login would point at transfers and users that are gone.
    if (PopupFactory* popups = m_parts->noticeHost.collaborators().popups)
        popups->CloseAll();
    // The remote-control programs of this login connect on its behalf.
    if (RemoteControl* remoteControl = m_parts->noticeHost.collaborators().remoteControl)
        remoteControl->Stop();
    CloseOtherWindows();
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
    CLoginView* login = m_parts->loginView.data();
    if (login && appSetting(QStringLiteral("SAVE_PASSWORD"), QString()) != QLatin1String("1"))
        login->ClearPassword();
    if (login) {
        login->SetStatusText(utf8("로그인을 하여 주시기 바랍니다."), QString());
        login->show();
    }
    repaint();
    if (login)
        login->repaint();
    if (m_parts->mainView)
        m_parts->mainView->ResetForLogout();
    // The trees forget every record before the directory they copy goes.
    if (CMyListTreeCtrl* buddies = GetMyListTree())
        buddies->ResetState(true);
    if (CGroupListTreeCtrl* organisation = GetGroupListTree())
        organisation->ResetState();
    CDBEmulator::Instance().Clear();
    setTrayIconState(0);
    if ((!byUser || startCountdown) && login)
        login->StartReconnect();
}

QString CMainFrame::OtherAppCaption(const char* key, const QString& fallback) const {
    return CIniReader(m_parts->configPath)
        .GetString(kOtherAppCaptionInfo, QString::fromLatin1(key), fallback);
}

void CMainFrame::CloseOtherWindows() {
    const QString letterWell = OtherAppCaption("LETTERWELL_CAPTION_TEXT");
    if (IsWindowCaptionPresent(letterWell))
        CloseWindowsByCaption(letterWell);
    StopDialwick();
    StopStickle();
    const QString receivedGroupMessage =
        OtherAppCaption("RCV_GROUP_MESSAGE_DLG_CAPTION_TEXT", utf8("동보 메시지 수신"));
    const QString captions[] = {
        OtherAppCaption("CHAT_CLIENT_CAPTION_TEXT"),
        OtherAppCaption("VIDEO_CHAT_CAPTION_TEXT"),
        kPickerCaption,
        utf8("기상정보"),
        OtherAppCaption("RCV_MSG_DLG_CAPTION_TEXT"),
        OtherAppCaption("SEND_MSG_DLG_CAPTION_TEXT"),
        OtherAppCaption("SEND_FILE_DLG_CAPTION_TEXT"),
        OtherAppCaption("RCV_FILE_DLG_CAPTION_TEXT"),
        OtherAppCaption("SEND_GROUP_MESSAGE_DLG_CAPTION_TEXT", utf8("동보 메시지 전송")),
        receivedGroupMessage,
        receivedGroupMessage + utf8(" (긴급메시지)"),
    };
    for (const QString& caption : captions)
        CloseWindowsByCaption(caption);
    if (m_parts->mainView)
        m_parts->mainView->CloseAllWhispers();
    CloseWindowsByCaption(OtherAppCaption("NOTIFY_ED_MSG_DLG_CAPTION_TEXT"));
}

void CMainFrame::OnDestroy() {
    if (m_parts->destroyed)
        return;
    m_parts->destroyed = true;
    DestroyPickerNow();
    WriteWindowPosition();
    m_parts->tray.remove();
    if (m_parts->idleProviderFound)
        CDormantWrapper::Instance().Release();
    if (m_parts->idle)
        m_parts->idle->stop();
    CClientSocketIOAgent::Instance().Stop();
    m_parts->pictures.Release();
}

void CMainFrame::WriteWindowPosition() {
    const QRect place = frameGeometry();
    if (isMinimized() || place.left() < 0 || place.top() < 0)
        return;
    const CIniWriter settings(m_parts->configPath);
    settings.WriteInt(kAppSetting, QStringLiteral("MAINWND_POSITION_X"), place.left());
    settings.WriteInt(kAppSetting, QStringLiteral("MAINWND_POSITION_Y"), place.top());
}

// --- Sibling programs ---

void CMainFrame::OpenMessageBox() {
    m_parts->siblings.OpenMessageBox();
}

void CMainFrame::SendVoiceMailToUser(const QString& userId) {
    m_parts->siblings.SendVoiceMailToUser(userId);
}

bool CMainFrame::StartDialwick() {
    return m_parts->siblings.StartDialwick();
}

void CMainFrame::StopDialwick() {
    m_parts->siblings.StopDialwick();
}

bool CMainFrame::StartStickle() {
    return m_parts->siblings.StartStickle();
}

void CMainFrame::StopStickle() {
    m_parts->siblings.StopStickle();
}

bool CMainFrame::IsStickleRunning() const {
    return m_parts->siblings.IsStickleRunning();
}

void CMainFrame::OnStickleNewNote() {
    m_parts->siblings.OnStickleNewNote();
}

void CMainFrame::OnStickleShowAll() {
    m_parts->siblings.OnStickleShowAll();
}

void CMainFrame::OnStickleHideAll() {
    m_parts->siblings.OnStickleHideAll();
}

void CMainFrame::OnStickleSettings() {
    m_parts->siblings.OnStickleSettings();
}

void CMainFrame::OnStickleList() {
    m_parts->siblings.OnStickleList();
}

void CMainFrame::StartMoothall() {
    m_parts->siblings.StartMoothall();
}

void CMainFrame::StartVistrel() {
    m_parts->siblings.StartVistrel();
}

// --- Other windows by title ---

// This program's windows are asked directly: those with a handle by WM_CLOSE,
// plain widgets by close(), both after the caller's turn as a posted close
// would be. Other programs' windows are reached through the bus.
void CMainFrame::CloseWindowsByCaption(const QString& caption) {
    if (caption.isEmpty())
        return;
    const bool prefix = caption == kPickerCaption;
    QSet<QObject*> adapted;
    for (const platform::WindowAdapter::AdaptedWindow& window :
         platform::WindowAdapter::adaptedWindows()) {
        adapted.insert(window.window.data());
        if (window.handle != GetWindowHandle() &&
            titleMatches(titleOf(window.window.data()), caption, prefix))
            platform::postMessage(window.handle, platform::WM_CLOSE);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this && !adapted.contains(widget) &&
            titleMatches(widget->windowTitle(), caption, prefix))
            QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
    }
    if (m_parts->bus == nullptr)
        return;
    for (const platform::BusAddress& window :
         otherProgramsWindows(*m_parts->bus, caption, prefix, GetWindowHandle().slot()))
        m_parts->bus->post(window, platform::WM_CLOSE, 0, 0);
}

bool CMainFrame::IsWindowCaptionPresent(const QString& caption) const {
    if (caption.isEmpty())
        return false;
    for (const platform::WindowAdapter::AdaptedWindow& window :
         platform::WindowAdapter::adaptedWindows())
        if (window.window != this && titleMatches(titleOf(window.window.data()), caption, false))
            return true;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && titleMatches(widget->windowTitle(), caption, false))
            return true;
    if (m_parts->bus == nullptr)
        return false;
    return !otherProgramsWindows(*m_parts->bus, caption, false, GetWindowHandle().slot()).empty();
}

// --- Link area ---

void CMainFrame::mouseMoveEvent(QMouseEvent* event) {
    if (IsMovingItself()) {
        CJSkinFrameWnd::mouseMoveEvent(event);
        return;
    }
    if (event->buttons().testFlag(Qt::LeftButton) &&
        m_parts->linkPress.dragStartsAt(event->globalPosition().toPoint())) {
        DragFromLinkArea(event);
        return;
    }
    const FrameCursor cursor =
        CursorForPosition(m_parts->systemMenuOpen, IsLinkAreaActive(), m_parts->layout.linkArea,
                          event->position().toPoint());
    if (cursor == FrameCursor::Hand) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    if (cursor == FrameCursor::Arrow) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    CJSkinFrameWnd::mouseMoveEvent(event);
}

// The title of the caption lies under the link area: a press there that
// travels moves the window as the rest of the caption would have at once.
void CMainFrame::DragFromLinkArea(QMouseEvent* event) {
    const QPoint pressed = m_parts->linkPress.pressPoint();
    if (isMaximized() || !IsCaptionBarArea(mapFromGlobal(pressed)))
        return;
    StartCaptionMove(pressed);
    CJSkinFrameWnd::mouseMoveEvent(event);
}

void CMainFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && IsLinkAreaActive() &&
        GetLinkAreaRect().contains(event->position().toPoint())) {
        m_parts->linkPress.press(event->globalPosition().toPoint());
        QWidget::mousePressEvent(event);
        return;
    }
    CJSkinFrameWnd::mousePressEvent(event);
}

// A release that ends a move of the window (from the link area, the
// caption or the login page) is no click on the link.
void CMainFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const bool dragged = m_parts->linkPress.releaseEndsDrag() || IsMovingItself();
        if (!dragged && IsLinkAreaActive() &&
            GetLinkAreaRect().contains(event->position().toPoint()))
            openHomePage();
    }
    CJSkinFrameWnd::mouseReleaseEvent(event);
}

// --- TrayFrame ---

bool CMainFrame::desktopHasTray() const {
    return m_parts->tray.available();
}

// Until the skin's first read there is no picture to show; that read shows
// the offline icon.
void CMainFrame::showTrayIcon(const QIcon& icon, const QString& tip) {
    if (!icon.isNull())
        m_parts->tray.show(icon, tip);
}

void CMainFrame::showOwnState(int state) {
    if (m_parts->mainView)
        m_parts->mainView->ShowOwnStateChange(state);
    else
        setTrayIconState(state);
}

void CMainFrame::showMainWindow() {
    ShowMainWindow();
}

void CMainFrame::openTrayMenu() {
    const QPoint cursor = QCursor::pos();
    activateWindow();
    CNewMenu root;
    if (CNewMenu* menu = buildTrayMenu(root, *this))
        menu->TrackPopupMenu(0, cursor, GetWindowHandle());
    root.DestroyMenuData();
}

int CMainFrame::loginState() const {
    return CQuarrowMessengerApp::Instance().GetLoginState();
}

bool CMainFrame::isConnected() const {
    return CClientSocketIOAgent::Instance().IsConnected();
}

bool CMainFrame::isStickleRunning() const {
    return IsStickleRunning();
}

int CMainFrame::myState() const {
    return CMyInfo_::GetMyState();
}

void CMainFrame::setMyState(int state) {
    CMyInfo_::SetMyState(state);
}

int CMainFrame::previousState() const {
    return CMyInfo_::GetMyValue2();
}

void CMainFrame::setPreviousState(int state) {
    CMyInfo_::SetMyValue2(state);
}

bool CMainFrame::sendPacket(const OutgoingPacket& packet) {
    if (!packet.isValid())
        return false;
    return CClientSocketIOAgent::Instance().Send(QString::fromUtf8(packet.bytes()));
}

QString CMainFrame::appName() const {
    return CQuarrowMessengerApp::Instance().GetAppName();
}

QIcon CMainFrame::trayIconForState(int state) const {
    return m_parts->pictures.TrayIconForState(state);
}

QImage CMainFrame::stateMenuBitmap(int state) const {
    static constexpr StatePicture kByState[] = {StatePicture::Offline, StatePicture::Online,
                                                StatePicture::Absent,  StatePicture::Meeting,
                                                StatePicture::Phone,   StatePicture::Other};
    if (state < 0 || state > 5)
        return {};
    return m_parts->pictures.StatePictureImage(kByState[state]);
}

QString CMainFrame::appSetting(const QString& key, const QString& fallback) const {
    return CIniReader(m_parts->configPath).GetString(kAppInfo, key, fallback);
}

void CMainFrame::writeAppSetting(const QString& key, const QString& value) {
    CIniWriter(m_parts->configPath).WriteString(kAppInfo, key, value);
}

QString CMainFrame::serverValue(const QString& key) const {
    return CDBEmulator::Instance().GetConfigurationInfo(key);
}

// --- LoginPageHost ---

bool CMainFrame::isMainFrameCreated() const {
    return IsCreated();
}

QRect CMainFrame::activeLinkArea() const {
    return GetLinkAreaRect();
}

void CMainFrame::openHomePage() {
    platform::postMessage(ClientServices::mainWindow().mainView(), platform::WM_COMMAND,
                          kHomePageCommand, 0);
}

void CMainFrame::startFrameMove(const QPoint& screenPoint) {
    if (!isMaximized())
        StartCaptionMove(screenPoint);
}

void CMainFrame::minimiseMainWindow() {
    showMinimized();
}

void CMainFrame::closeMainWindow() {
    platform::postMessage(GetWindowHandle(), platform::WM_CLOSE);
}

void CMainFrame::showSystemMenu() {
    CNewMenu root;
    if (CNewMenu* menu = buildSystemMenu(root, *this, m_parts->alwaysOnTop)) {
        m_parts->systemMenuOpen = true;
        menu->TrackPopupMenu(0, QCursor::pos(), GetWindowHandle());
        m_parts->systemMenuOpen = false;
    }
    root.DestroyMenuData();
}

void CMainFrame::openSkinSelectionWindow(const QRect& besideScreenRect) {
    SkinChangeTargets targets;
    targets.mainWindow = this;
    targets.loginPage = m_parts->loginView.data();
    targets.configFilePath = m_parts->configPath;
    targets.bus = m_parts->bus;
    targets.popups = m_parts->noticeHost.collaborators().popups;
    auto* chooser = new CSkinSelectionWnd(std::move(targets));
    if (!chooser->Create()) {
        delete chooser;
        return;
    }
    QString errorText;
    if (!chooser->InitializeSkin(SkinNameSetting(CIniReader(m_parts->configPath)), errorText,
                                 nullptr, false)) {
        // The chooser closes itself after a failed first skin.
        ShowSkinErrorBox(this, errorText);
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->geometry().width() : 0;
    chooser->move(CSkinSelectionWnd::PlaceBeside(besideScreenRect, chooser->size(), screenWidth));
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

// --- MainViewHost ---

void CMainFrame::showStateMenu(const QPoint& screenPoint) {
    activateWindow();
    CNewMenu root;
    if (CNewMenu* menu = buildStateMenu(root, *this))
        menu->TrackPopupMenu(0, screenPoint, GetWindowHandle());
    root.DestroyMenuData();
}

void CMainFrame::setTrayIconState(int state) {
    showTrayState(*this, state);
}

void CMainFrame::startIdleTimer() {
    if (m_parts->idle)
        m_parts->idle->start();
}

bool CMainFrame::isWindowCaptionPresent(const QString& title) const {
    return IsWindowCaptionPresent(title);
}

void CMainFrame::closeWindowsByCaption(const QString& title) {
    CloseWindowsByCaption(title);
}

void CMainFrame::openMessageBox() {
    OpenMessageBox();
}

void CMainFrame::startMoothall() {
    StartMoothall();
}

void CMainFrame::startVistrel() {
    StartVistrel();
}

void CMainFrame::newStickleNote() {
    OnStickleNewNote();
}

// A phone console or sticky notes that fail to start are not reported.
void CMainFrame::startDialwick() {
    StartDialwick();
}

void CMainFrame::startStickle() {
    StartStickle();
}

void CMainFrame::sendSmsIfAvailable(int smsType, const QStringList& userIds) {
    SendSmsIfAvailable(smsType, userIds);
}

// --- MainWindowServices ---

platform::WindowHandle CMainFrame::mainFrame() {
    return GetWindowHandle();
}

platform::WindowHandle CMainFrame::mainView() {
    return m_parts->mainView ? m_parts->mainView->handle() : platform::WindowHandle();
}

platform::WindowHandle CMainFrame::loginView() {
    return m_parts->loginView ? m_parts->loginView->handle() : platform::WindowHandle();
}

platform::WindowHandle CMainFrame::myListTree() {
    return m_parts->mainView ? m_parts->mainView->MyListTree().handle() : platform::WindowHandle();
}

platform::WindowHandle CMainFrame::groupListTree() {
    return m_parts->mainView ? m_parts->mainView->GroupListTree().handle()
                             : platform::WindowHandle();
}

std::vector<platform::WindowHandle> CMainFrame::whisperWindows() {
    return m_parts->mainView ? m_parts->mainView->Whispers().GetWhisperWindows()
                             : std::vector<platform::WindowHandle>();
}

void CMainFrame::showViewForState() {
    ShowViewForState();
}
