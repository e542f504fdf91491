#pragma once
// The skinned view that fills the main frame after login: the four tab
// pages, the user's own name, nickname and presence icon, the search box and
// the row of action buttons. It is a message target of its own: the packet
// worker sends it the main-view server events, and the frame hands it every
// command first.
//
// User-interface thread only; the packet worker reaches it through
// sendMessage, so its handlers run while the worker waits.

#include <array>
#include <cstdint>
#include <vector>

#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "client/compose/ComposeWindow.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/MainViewServerEvents.h"
#include "client/mainwnd/WhisperRegistry.h"
#include "client/popups/PopupFactory.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinSelectBitmapButton.h"
#include "skin/CSkinTabButton.h"
#include "skin/CSkinTextObj.h"

class CGroupListTreeCtrl;
struct BrowserWindowRequest;
class CMyListTreeCtrl;
class CSearchUserView;
class MainViewHost;
struct _tagServerPacket;

class CMainView : public CJSkinView, public platform::MessageTarget {
public:
    // Commands of the view's own buttons and of the presence menu.
    static constexpr std::uintptr_t kCommandFavorite = 21025;
    static constexpr std::uintptr_t kCommandOpenMessageBox = 21026;
    static constexpr std::uintptr_t kCommandMyStateArrow = 21030;
    static constexpr std::uintptr_t kCommandHome = 21031;
    static constexpr std::uintptr_t kCommandUserFilter = 21033;
    static constexpr std::uintptr_t kCommandSearch = 21034;
    static constexpr std::uintptr_t kCommandSearchKey = 21035;
    static constexpr std::uintptr_t kCommandSystemMenu = 21044;
    static constexpr std::uintptr_t kCommandSkinChange = 21046;
    static constexpr std::uintptr_t kCommandStartMoothall = 21047;
    static constexpr std::uintptr_t kCommandStartVistrel = 21048;
    static constexpr std::uintptr_t kCommandNewStickleNote = 21049;
    static constexpr std::uintptr_t kCommandFavoriteTab = 21061;
    static constexpr std::uintptr_t kCommandStartDialwick = 21095;
    static constexpr std::uintptr_t kCommandStateOnline = 32838;
    static constexpr std::uintptr_t kCommandStateAway = 32839;
    static constexpr std::uintptr_t kCommandStateMeeting = 32840;
    static constexpr std::uintptr_t kCommandStatePhone = 32841;
    static constexpr std::uintptr_t kCommandStateOther = 32842;
    static constexpr std::uintptr_t kCommandStateOffline = 32843;

    static constexpr std::uintptr_t kCommandStartWhisper = 21029;

    // From the options dialog: wParam the chat windows' transparency.
    static constexpr std::uint32_t UM_UPDATE_WINDOW_STYLE = platform::WM_USER + 914;

    static constexpr int kActionButtonCount = 9;
    static constexpr int kTabCount = 4;
    static constexpr int kPresenceIconCount = 6;
    static constexpr int kEdgePictureCount = 8;

    CMainView(MainViewHost& host, QString configFilePath, QWidget* parent = nullptr);
    ~CMainView() override;

    // The other families of the client the view reaches (chat frames, ...).
    void SetCollaborators(const ClientCollaborators& collaborators);

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    bool ReadSkinViewWndInfo(SkinDocumentPtr document, const QString& skinName,
                             QString& errorText) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

    platform::WindowHandle handle() const { return m_registration.handle(); }

    // True when the view handles the command; the frame asks it first. A
    // WM_COMMAND sent to the view's handle answers 1 for such a command.
    bool HandleCommand(std::uintptr_t command);
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    void ShowMyState(int state, bool notify);
    // A presence the user set here that the view did not send itself (the
    // frame's automatic away and its return): the own directory entry takes
    // it, and the tray, the name line, the trees and the open chats follow
    // at once, as for a change the server reports.
    void ShowOwnStateChange(int state);
    // The view's part of the login completion event: the tray icon and the
    // own presence icon online, the call agent button hidden, then
    // OnLoginCompleted.
    void OnLoginCompletionEvent();
    void OnLoginCompleted();
    // The view's part of the logout: the search page's results go (the
    // frame clears the trees itself).
    void ResetForLogout();
    void SetMyInfo(const QString& text);
    void UpdateUserStatus(const QString& userId, const QString& stateText,
                          const QString& presenceText);
    void SetNickName(const QString& nickName);
    void UpdateUserNickName(const QString& userId, const QString& nickName);
    void SetUserPhoneState(const QString& userId, int phoneState);
    void SetUserSortMethod(int method, bool save);
    // The state image list of the main frame for both trees; give it before
    // the first skin.
    void SetStatusImageList(const std::vector<QImage>& images);
    // The list last given, which the chat windows copy for their
    // participants; empty before.
    const std::vector<QImage>& GetStatusImageList() const { return m_statusImages; }
    // Asks every open chat window to close; one whose user keeps it open
    // stays registered.
    void CloseAllWhispers();

    // ---- Login alarms (MainViewLoginAlarm.cpp) ----
    // MessengerAppInfo switches, both "True" when absent: colleagues of the
    // own department, users of the own buddy groups.
    static constexpr const char* kUseLoginAlarmKey = "USE_LOGIN_ALARM";
    static constexpr const char* kUseLoginAlarmOtherKey = "USE_LOGIN_ALARM_OTHER";
    // A user has logged in: the pages mark him online and, unless he is the
    // own user, the login popup tells of him when a switch lets it.
    void OnUserLogin(const QString& userId);

    // ---- Sending notes, files and group messages (MainViewSending.cpp) ----
    static constexpr std::uintptr_t kCommandSendFile = 21027;
    static constexpr std::uintptr_t kCommandSendMessage = 21028;
    static constexpr std::uintptr_t kCommandSendSms = 21094;
    // The compose windows, placed as they were last closed and shown. Null
    // when the recipients are refused (the user is told why), when there is
    // no compose-window family, or when the window could not be made or
    // skinned; nothing is left open then. An empty list opens an empty
    // window.
    ComposeWindow* SendMessageToUsers(const QStringList& recipients);
    ComposeWindow* SendFileToUsers(const QStringList& recipients);
    ComposeWindow* OpenSendFileWindow();
    ComposeWindow* SendGroupMessageToUsers(const QStringList& receivers, const QString& text,
                                           int number);
    ComposeWindow* SendGroupMessageWithFiles(const QStringList& paths);
    // The same for the users selected on the tab in front.
    void SendMessageToSelection();
    ComposeWindow* SendFileToSelection();
    // The note, file and SMS buttons.
    void OnSendMessage();
    void OnSendFile();
    void OnSendSms();

    // The register of open chats, and the calls the chat frames and the
    // call managers make on the view.
    WhisperRegistry& Whispers() { return m_whispers; }
    const WhisperRegistry& Whispers() const { return m_whispers; }
    // Any thread.
    WhisperView* FindWhisperView(const QString& key) const {
        return m_whispers.FindWhisperView(key);
    }
    // A chat view that closes calls this with its key.
    void RemoveWhisperView(const WhisperFrame* frame) { m_whispers.RemoveWhisperView(frame); }

    // Outside browser windows for the pages the server configuration names,
    // and the favourites menu of the favourites button. Only http and https
    // addresses are ever opened; without browser windows in this program the
    // page is logged and skipped.
    //
    // Centred on the primary screen (a width and height of 0: maximised),
    // bars off, not resizable, on top.
    void OpenWebPage(const QString& url, int width, int height, bool refresh, bool visible);
    void OpenWebPageAt(const QString& url, int left, int top, int width, int height, bool refresh);
    // The address with the text as a form POST body (code page 949), or
    // with a GET when the text is empty; an empty address does nothing.
    void OpenHomePage(const QString& url, const QString& postData, bool maximized, int width,
                      int height, bool refresh, bool visible);
    void OpenHomePageAt(const QString& url, const QString& postData, bool maximized, int left,
                        int top, int width, int height, bool refresh);
    void OpenHomePageCommand(const QString& url, const QString& postData, int width, int height,
                             bool refresh);
    // The server's HOME page in an 800 by 600 window; nothing when HOME is empty.
    void OnHome();
    // The server's SMS page for the first recipient (type 1 from the SMS
    // button); nothing unless USE_SMS is "Y".
    void OpenSmsPage(int type, const QStringList& recipients);
    void OnFavorite();
    // Tracks the favourites menu at the cursor and carries out the choice.
    void ShowFavoriteMenu();

    // What the view shows, for the frame and for checks.
    QString NameLineText() const { return m_nameLine.GetText(); }
    QString NickNameLineText() const { return m_nickNameLine.GetText(); }
    // The index into the presence icons (online, phone, meeting, absent,
    // other, offline) that is visible; -1 when none is.
    int VisiblePresenceIcon() const;
    // The presence change area in the view's coordinates; empty while the
    // skin does not use it.
    QRect MyStateChangeArea() const;
    QRect TabPageRect() const;
    // The page of each tab, in the order buddy, group, search, favourites.
    QWidget* TabPage(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
    CMyListTreeCtrl& MyListTree() const { return *m_myListTree; }
    CGroupListTreeCtrl& GroupListTree() const { return *m_groupListTree; }
    CSearchUserView& SearchUserView() const { return *m_searchUserView; }
    CSkinTabButton& TabButton(int index) { return m_tabButtons[static_cast<std::size_t>(index)]; }
    QLineEdit& SearchWordEdit() { return m_searchWord; }
    QComboBox& SearchKeyCombo() { return m_searchKey; }
    const QFont& ControlFont() const { return m_controlFont; }
    CSkinBitmapButton& ActionButton(int index) {
        return m_actionButtons[static_cast<std::size_t>(index)];
    }
    CSkinSelectBitmapButton& UserFilterButton() { return m_userFilterButton; }
    bool IsTabEndPictureShown(int index) const {
        return m_tabEndPictures[static_cast<std::size_t>(index)].IsObjectVisible();
    }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The buddy, organisation and search pages show a user's new state, and
    // the user pickers open at the time are told to look again.
    void ShowUserState(const QString& userId, int state, const QString& presenceText);
    // Posts UM_USER_STATUS_CHANGED to every user picker of this program.
    void NotifyUserPickers();
    bool BindSkinElements(const CSkinManager& manager, QString& errorText);
    void ConnectCommandButtons();
    void SelectInitialTab();
    void HostFavoritePage(QWidget& page);
    void PrepareSearchControls();
    void OnStateOffline();
    void OnMyStateArrow();
    // Flips the buddy tree's online-only filter; the button and the user's
    // saved options follow it.
    void OnToggleUserFilter();
    void OnSearch();
    void StartWhisperWithSelection();
    void OnTimer(std::uintptr_t timerId);
    std::intptr_t OnTabSelected(std::intptr_t tabOrder);
    std::intptr_t OnNotifyPacketWhisperInfo(std::uintptr_t event, std::intptr_t lParam);
    // The receiving side's notices (sent by the transfer threads, which wait
    // meanwhile): wParam points to a QString (the sender's id, or the target
    // path of a stored item), lParam to the socket, both valid during the
    // call only; the view keeps neither, only ids and window handles.
    std::intptr_t OnNotifyReceiving(bool file, std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t OnStartReceiveReserved(bool file, std::uintptr_t wParam, std::intptr_t lParam);
    // The progress popup of an arriving item, from the popup service when
    // the client has one.
    platform::WindowHandle ShowReceivingPopup(bool file, const PopupFactory::ReceivingItem& item);
    std::intptr_t OnAskAccept(int kind, std::uintptr_t wParam, std::intptr_t lParam);
    // The address in a browser window when it is http or https and the
    // program has browser windows; false (logged) otherwise.
    bool OpenBrowserWindow(const QString& address, BrowserWindowRequest request);
    // The favourites menu's choice: add, edit, or the favourite of that
    // number (1 the first) opened in the desktop's browser.
    void RunFavoriteCommand(std::intptr_t command, const QStringList& addresses);
    void AddFavorite();
    void ShowNameLine(int state);
    // A presence command: the state is kept and sent, then shown everywhere.
    void ChangeMyState(int state);
    // The login popup for a user the organisation holds; nothing otherwise.
    void ShowLoginAlarm(const QString& userId);
    // Sending (MainViewSending.cpp): the tab in front among the buddy,
    // organisation and search tabs, -1 for another; the users selected on it
    // (people only when `peopleOnly`); one compose window opened, skinned,
    // placed and shown.
    int SendingTab() const;
    QStringList SelectedUsersOfTab(int tab, bool peopleOnly) const;
    ComposeWindow* OpenComposeWindow(ComposeWindow::Kind kind, const QStringList& recipients,
                                     const QString& text, int number, const QStringList& files);
    void LogDirectorySize() const;

    MainViewHost& m_host;
    QString m_configFilePath;
    ClientCollaborators m_collaborators;

    std::array<CSkinPictureObj, kEdgePictureCount> m_edgePictures;
    QFont m_controlFont;
    CSkinBitmapButton m_searchButton;
    CSkinControlCustomT<QLineEdit> m_searchWord;
    CSkinControlCustomT<QComboBox> m_searchKey;
    std::array<CSkinPictureObj, kPresenceIconCount> m_presenceIcons;
    CSkinBitmapButton m_systemMenuButton;
    CSkinBitmapButton m_skinChangeButton;
    CSkinBitmapButton m_homeButton;
    CSkinSelectBitmapButton m_userFilterButton;
    CSkinBitmapButton m_favoriteButton;
    CSkinBitmapButton m_myStateArrowButton;
    CSkinTextObj m_nameLine;
    CSkinTextObj m_nickNameLine;
    std::array<CSkinBitmapButton, kActionButtonCount> m_actionButtons;
    std::array<CSkinTabButton, kTabCount> m_tabButtons;
    std::array<CSkinPictureObj, 2> m_tabEndPictures;
    QPoint m_tabPageOffsetLeftTop;
    QPoint m_tabPageOffsetRightBottom;
    QString m_initialTabName;
    QString m_myDisplayName;
    // The buddy tree, the organisation tree, the search page and an empty
    // page until the favourites page takes its place; owned by the view as
    // its children.
    CMyListTreeCtrl* m_myListTree = nullptr;
    CGroupListTreeCtrl* m_groupListTree = nullptr;
    CSearchUserView* m_searchUserView = nullptr;
    std::array<QWidget*, kTabCount> m_pages{};
    bool m_useMyStateChangeArea = false;
    QPoint m_myStateChangeOffsetLeftTop;
    QPoint m_myStateChangeOffsetRightBottom;

    std::vector<QImage> m_statusImages;
    WhisperRegistry m_whispers;
    MainViewServerEvents m_serverEvents{*this, m_whispers, m_collaborators};
    platform::WindowRegistration m_registration;
};
