#include "client/mainwnd/CMainView.h"

#include <exception>
#include <set>
#include <utility>
#include <vector>

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTime>

#include "client/calls/RemoteControl.h"
#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSearchUserView.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/mainwnd/FavoritePage.h"
#include "client/mainwnd/MainViewHost.h"
#include "client/popups/PopupFactory.h"
#include "client/popups/CPopupWndFactory.h"
#include "client/popups/CUserPictureAgent.h"
#include "client/transfer/CMFAllowDlg.h"
#include "client/transfer/CReceiveReservedSocket.h"
#include "client/transfer/CServiceASyncSocket.h"
#include "client/transfer/TransferConstants.h"
#include "controls/CIMM.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/CUserConfigurationAgent.h"
#include "core/CUserStatusNotifyAgent.h"
#include "core/ClientMessages.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "core/ServerPacket.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/FontFaces.h"
#include "platform/Prompt.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/SkinTabMessages.h"
#include "skin/SkinWindowConstants.h"
#include "skin/SkinXPath.h"

namespace {

const char* const kManagerNotOpenText = "스킨 파일을 읽을 수 없습니다(분석 오류[0x0003]).";
const char* const kViewReadFailedText = "스킨 파일을 읽을 수 없습니다(분석 오류[CMainView]).";
const char* const kEmptySearchWordText = "검색어가 입력되지 않았습니다. 검색어를 입력하여 주세요.";
const char* const kOfflineQuestionText =
    "오프라인 표시 상태로 변경하는 경우 열려있는 대화창 및 회의실, 화상회의실이 닫힙니다.";
const char* const kEmptyNickNameText = "대화명을입력하세요";
const char* const kWhisperTabText = "대화가 가능한 탭으로 이동합니다.";
const char* const kOtherAppCaptionSection = "OtherAppCaptionInfo";
const char* const kOtherAppCaptionKeys[] = {"CHAT_CLIENT_CAPTION_TEXT", "VIDEO_CHAT_CAPTION_TEXT",
                                            "WHITEBOARD_CAPTION_TEXT"};
const char* const kUserSortMethodKey = "USER_SORT_METHOD";

const char* const kEdgePictureNames[] = {
    "mvmp_po_top_left",     "mvmp_po_top_right",   "mvmp_po_top_middle",   "mvmp_po_middle_left",
    "mvmp_po_middle_right", "mvmp_po_bottom_left", "mvmp_po_bottom_right", "mvmp_po_bottom_middle"};
const char* const kPresenceIconNames[] = {
    "mvmp_po_my_state_icon_online", "mvmp_po_my_state_icon_phone", "mvmp_po_my_state_icon_meeting",
    "mvmp_po_my_state_icon_absent", "mvmp_po_my_state_icon_other", "mvmp_po_my_state_icon_offline"};
const char* const kActionButtonNames[] = {
    "mvmp_btn_whisper",         "mvmp_btn_send_file",
    "mvmp_btn_send_message",    "mvmp_btn_execute_message_box",
    "mvmp_btn_conference_room", "mvmp_btn_video_conference_room",
    "mvmp_btn_new_stickle",     "mvmp_btn_sms",
    "mvmp_btn_ondrelagent"};
const int kActionButtonCommands[] = {21029, 21027, 21028, 21026, 21047, 21048, 21049, 21094, 21095};
constexpr int kCallAgentButton = 8;
const char* const kTabButtonNames[] = {"tb_my_list", "tb_group_list", "tb_user_search",
                                       "tb_favorite_html_view"};
const int kTabButtonCommands[] = {0, 0, 0, static_cast<int>(CMainView::kCommandFavoriteTab)};
constexpr int kBuddyTab = 0;
constexpr int kGroupTab = 1;
constexpr int kSearchTab = 2;
constexpr int kFavoriteTab = 3;

constexpr std::uint32_t kKeepAliveIntervalMs = 60000;
constexpr std::uint32_t kKeepAliveIdleMs = 420000;

constexpr unsigned kEditStyle = skin::kStyleChild | skin::kStyleVisible | skin::kStyleTabStop;
constexpr unsigned kComboStyle = skin::kStyleChild | skin::kStyleVisible | skin::kStyleTabStop;

// The icon of each presence state among the six (online, phone, meeting,
// absent, other, offline); -1 for states without one.
int PresenceIconOfState(int state) {
    static const int kIconOfState[] = {5, 0, 3, 2, 1, 4};
    return state >= 0 && state < 6 ? kIconOfState[state] : -1;
}

QString TextOf(std::uintptr_t wParam) {
    const auto* text = reinterpret_cast<const QString*>(wParam);
    return text ? *text : QString();
}

// The sender as the directory names it (fetched from the server first when
// it is not known yet); the id itself when the directory has no name.
QString SenderDisplayName(const QString& id, int form) {
    const QString name = FormatUserDisplayName(CDBEmulator::Instance().GetUserName(id), form);
    return name.isEmpty() ? id : name;
}

const char* const kStoredItemSender = "[메신저 서버]";

SkinRect ToSkinRect(const QRect& rect) {
    return SkinRect{rect.left(), rect.top(), rect.left() + rect.width(),
                    rect.top() + rect.height()};
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// "a:b" gives a and b; "a" alone gives a and "".
std::pair<QString, QString> SplitNamePair(const QString& item) {
    const qsizetype colon = item.indexOf(u':');
    if (colon < 0)
        return {item, QString()};
    return {item.left(colon), item.mid(colon + 1)};
}

}  // namespace

CMainView::CMainView(MainViewHost& host, QString configFilePath, QWidget* parent)
    : CJSkinView(parent),
      m_host(host),
      m_configFilePath(std::move(configFilePath)),
      m_whispers(*this, m_configFilePath) {
    m_myListTree = new CMyListTreeCtrl(this);
    m_groupListTree = new CGroupListTreeCtrl(this);
    m_groupListTree->SetMyListTree(m_myListTree);
    m_searchUserView = new CSearchUserView(m_configFilePath, this);
    m_pages[kBuddyTab] = m_myListTree;
    m_pages[kGroupTab] = m_groupListTree;
    m_pages[kSearchTab] = m_searchUserView;
    for (QWidget*& page : m_pages) {
        if (page == nullptr)
            page = new QWidget(this);
        page->hide();
    }
    setMouseTracking(true);
    ConnectCommandButtons();
    connect(&m_searchWord, &QLineEdit::returnPressed, this, [this] { OnSearch(); });
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
}

CMainView::~CMainView() {
    // The favourites page belongs to the program, which may hand it to a
    // later view.
    if (FavoritePage* page = m_collaborators.favoritePage)
        page->PageWidget()->setParent(nullptr);
    platform::killTimer(handle(), TIMER_KEEP_ALIVE);
    if (PopupFactory* popups = m_collaborators.popups)
        popups->CloseAll();
    CloseAllWhispers();
    m_whispers.DeleteRemainingWhispers();
}

void CMainView::SetCollaborators(const ClientCollaborators& collaborators) {
    m_collaborators = collaborators;
    m_whispers.SetFrameFactory(collaborators.whisperFrames);
    m_myListTree->SetGroupDialogs(collaborators.groupDialogs);
    m_groupListTree->SetGroupDialogs(collaborators.groupDialogs);
    m_searchUserView->SetBuddyGroupTargets(collaborators.groupDialogs, m_myListTree);
    if (collaborators.favoritePage != nullptr)
        HostFavoritePage(*collaborators.favoritePage->PageWidget());
}

// The page takes the place of the empty one the view was made with, hidden
// until its tab is chosen.
void CMainView::HostFavoritePage(QWidget& page) {
    QWidget*& slot = m_pages[kFavoriteTab];
    if (slot == &page)
        return;
    const bool shown = slot->isVisible();
    delete slot;
    slot = &page;
    page.setParent(this);
    page.setGeometry(TabPageRect());
    page.setVisible(shown);
    m_tabButtons[kFavoriteTab].SetTabPageWnd(&page);
}

void CMainView::ConnectCommandButtons() {
    const auto command = [this](CSkinBitmapButton& button, std::uintptr_t id) {
        connect(&button, &QAbstractButton::clicked, this, [this, id] { HandleCommand(id); });
    };
    command(m_searchButton, kCommandSearch);
    command(m_systemMenuButton, kCommandSystemMenu);
    command(m_skinChangeButton, kCommandSkinChange);
    command(m_homeButton, kCommandHome);
    command(m_userFilterButton, kCommandUserFilter);
    command(m_favoriteButton, kCommandFavorite);
    command(m_myStateArrowButton, kCommandMyStateArrow);
    for (int i = 0; i < kActionButtonCount; ++i)
        command(m_actionButtons[i], static_cast<std::uintptr_t>(kActionButtonCommands[i]));
}

bool CMainView::InitializeSkin(const QString& skinName, QString& errorText,
                               const CSkinManager* manager, bool defer) {
    SetSkinInitialized(false);
    if (manager == nullptr || !manager->IsOpen()) {
        errorText = Utf8(kManagerNotOpenText);
        return false;
    }
    if (!CJSkinView::InitializeSkin(skinName, errorText, manager, true))
        return false;
    if (!BindSkinElements(*manager, errorText))
        return false;
    if (!m_myListTree->InitializeSkin(skinName, errorText, manager, false) ||
        !m_groupListTree->InitializeSkin(skinName, errorText, manager, false) ||
        !m_searchUserView->InitializeSkin(skinName, errorText, manager, false))
        return false;
    if (!defer)
        SetSkinInitialized(true);
    return true;
}

bool CMainView::BindSkinElements(const CSkinManager& manager, QString& errorText) {
    const auto control = [&](CSkinControlBase& item, const char* name, unsigned style, int id) {
        return item.SetSkin(manager, QString::fromLatin1(name), style, id, this, this, errorText);
    };
    const auto object = [&](CSkinObjectBase& item, const char* name) {
        return item.SetSkin(manager, QString::fromLatin1(name), errorText);
    };
    for (int i = 0; i < kTabCount; ++i) {
        if (!control(m_tabButtons[i], kTabButtonNames[i], 0, kTabButtonCommands[i]))
            return false;
    }
    if (!object(m_tabEndPictures[0], "mvmp_po_tab_button_finish1") ||
        !object(m_tabEndPictures[1], "mvmp_po_tab_button_finish2") ||
        !control(m_systemMenuButton, "mvmp_system_menu", 0, kCommandSystemMenu) ||
        !control(m_skinChangeButton, "mvmp_skin_change", 0, kCommandSkinChange) ||
        !control(m_favoriteButton, "mvmp_btn_favorite", 0, kCommandFavorite) ||
        !control(m_myStateArrowButton, "mvmp_btn_my_state_arrow", 0, kCommandMyStateArrow))
        return false;
    for (int i = 0; i < kActionButtonCount; ++i) {
        if (!control(m_actionButtons[i], kActionButtonNames[i], 0, kActionButtonCommands[i]))
            return false;
    }
    if (!control(m_homeButton, "mvmp_btn_home", 0, kCommandHome) ||
        !control(m_userFilterButton, "mvmp_btn_visible_onoff_user", 0, kCommandUserFilter) ||
        !control(m_searchButton, "mvmp_btn_search", 0, kCommandSearch) ||
        !control(m_searchKey, "mvmp_custom_search_key", kComboStyle, kCommandSearchKey) ||
        !control(m_searchWord, "mvmp_custom_search_word", kEditStyle, 0))
        return false;
    for (int i = 0; i < kEdgePictureCount; ++i) {
        if (!object(m_edgePictures[i], kEdgePictureNames[i]))
            return false;
    }
    for (int i = 0; i < kPresenceIconCount; ++i) {
        if (!object(m_presenceIcons[i], kPresenceIconNames[i]))
            return false;
    }
    return object(m_nameLine, "mvmp_to_user_name_info") &&
           object(m_nickNameLine, "mvmp_to_user_nick_name");
}

bool CMainView::ReadSkinViewWndInfo(SkinDocumentPtr document, const QString& skinName,
                                    QString& errorText) {
    if (!CJSkinView::ReadSkinViewWndInfo(document, skinName, errorText))
        return false;
    errorText = Utf8(kViewReadFailedText);
    if (!document)
        return false;
    const auto property = [](const char* name) {
        return SkinXPath::PropertyEx(QString::fromLatin1(name));
    };
    QPoint pageLeftTop;
    QPoint pageRightBottom;
    if (!CSkinManager::GetSinglePropertyValue(document, property("mvmp_tab_page_offset_lt"),
                                              pageLeftTop) ||
        !CSkinManager::GetSinglePropertyValue(document, property("mvmp_tab_page_offset_rb"),
                                              pageRightBottom))
        return false;
    m_tabPageOffsetLeftTop = pageLeftTop;
    m_tabPageOffsetRightBottom = pageRightBottom;

    bool useArea = false;
    QPoint areaLeftTop;
    QPoint areaRightBottom;
    const bool areaRead =
        CSkinManager::GetSinglePropertyValue(document, property("mvmp_use_my_state_change_area"),
                                             useArea) &&
        CSkinManager::GetSinglePropertyValue(
            document, property("mvmp_my_state_arrow_change_offset_lt"), areaLeftTop) &&
        CSkinManager::GetSinglePropertyValue(
            document, property("mvmp_my_state_arrow_change_offset_rb"), areaRightBottom);
    m_useMyStateChangeArea = areaRead && useArea;
    if (areaRead) {
        m_myStateChangeOffsetLeftTop = areaLeftTop;
        m_myStateChangeOffsetRightBottom = areaRightBottom;
    }
    CSkinManager::GetSinglePropertyValue(document, property("mvmp_initial_selected_tab_button"),
                                         m_initialTabName);
    errorText.clear();
    return true;
}

void CMainView::OnSkinInitialUpdate() {
    CJSkinView::OnSkinInitialUpdate();
    if (CQuarrowMessengerApp::Instance().GetLoginState() == CQuarrowMessengerApp::kLoggedIn) {
        ShowMyState(CMyInfo_::GetMyState(), true);
        m_userFilterButton.SetSelected(CUserConfigurationAgent::Instance().GetListFilter());
        SelectInitialTab();
        return;
    }
    for (int i = 0; i < kTabCount; ++i)
        m_tabButtons[i].SetTabPageWnd(m_pages[i]);
    m_nameLine.SetText(QString());
    m_nickNameLine.SetText(QString());
    update();
    PrepareSearchControls();
}

void CMainView::PrepareSearchControls() {
    m_searchKey.clear();
    m_searchKey.addItem(QStringLiteral("이름"), 0);
    m_searchKey.addItem(QStringLiteral("부서"), 1);
    m_searchKey.setCurrentIndex(0);
    m_controlFont = QFont();
    m_controlFont.setFamilies(platform::withKoreanFallbacks(QStringLiteral("굴림체")));
    m_controlFont.setPixelSize(12);
    m_controlFont.setWeight(QFont::Normal);
    m_searchKey.setFont(m_controlFont);
    m_searchWord.setFont(m_controlFont);
    m_myListTree->setFont(m_controlFont);
    m_groupListTree->setFont(m_controlFont);
}

void CMainView::SelectInitialTab() {
    int tab = kBuddyTab;
    for (int i = 1; i < kTabCount; ++i) {
        if (m_initialTabName == QLatin1String(kTabButtonNames[i]))
            tab = i;
    }
    m_tabButtons[tab].click();
}

void CMainView::SkinObjectDraw(QPainter& painter) {
    CJSkinView::SkinObjectDraw(painter);
    const SkinRect area = ToSkinRect(rect());
    for (CSkinPictureObj& picture : m_edgePictures)
        picture.Draw(painter, area);
    for (CSkinPictureObj& icon : m_presenceIcons)
        icon.Draw(painter, area);
    for (CSkinPictureObj& picture : m_tabEndPictures)
        picture.Draw(painter, area);
    m_nameLine.Draw(painter, area);
    m_nickNameLine.Draw(painter, area);
}

void CMainView::SkinControlAdjustPosition() {
    if (!IsSkinInitialized())
        return;
    CJSkinView::SkinControlAdjustPosition();
    const SkinRect area = ToSkinRect(rect());
    m_favoriteButton.OnParentResize(this, area);
    m_systemMenuButton.OnParentResize(this, area);
    m_skinChangeButton.OnParentResize(this, area);
    m_myStateArrowButton.OnParentResize(this, area);
    for (CSkinTabButton& tab : m_tabButtons)
        tab.OnParentResize(this, area);
    for (CSkinBitmapButton& button : m_actionButtons)
        button.OnParentResize(this, area);
    m_homeButton.OnParentResize(this, area);
    m_userFilterButton.OnParentResize(this, area);
    m_searchKey.OnParentResize(this, area);
    m_searchWord.OnParentResize(this, area);
    m_searchButton.OnParentResize(this, area);
    m_searchUserView->AdjustLayout();
}

QRect CMainView::TabPageRect() const {
    return QRect(QPoint(m_tabPageOffsetLeftTop.x(), m_tabPageOffsetLeftTop.y()),
                 QPoint(width() - m_tabPageOffsetRightBottom.x() - 1,
                        height() - m_tabPageOffsetRightBottom.y() - 1));
}

void CMainView::resizeEvent(QResizeEvent* event) {
    CJSkinView::resizeEvent(event);
    const QRect pages = TabPageRect();
    for (QWidget* page : m_pages)
        page->setGeometry(pages);
    SkinControlAdjustPosition();
    update();
}

QRect CMainView::MyStateChangeArea() const {
    if (!m_useMyStateChangeArea)
        return QRect();
    const int l = m_myStateChangeOffsetLeftTop.x();
    const int t = m_myStateChangeOffsetLeftTop.y();
    const int r = m_myStateChangeOffsetRightBottom.x();
    const int b = m_myStateChangeOffsetRightBottom.y();
    // Negative offsets count from the opposite edge, as skin regions do.
    const int left = l >= 0 ? l : width() + l;
    const int top = t >= 0 ? t : height() + t;
    const int right = r >= 0 ? width() - r : -r;
    const int bottom = b >= 0 ? height() - b : -b;
    // As a point test on the rectangle would, an area with crossed edges
    // takes no point at all.
    if (right <= left || bottom <= top)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void CMainView::mouseMoveEvent(QMouseEvent* event) {
    if (MyStateChangeArea().contains(event->position().toPoint())) {
        setCursor(Qt::PointingHandCursor);
        return;
    }
    unsetCursor();
    CJSkinView::mouseMoveEvent(event);
}

void CMainView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        MyStateChangeArea().contains(event->position().toPoint()))
        OnMyStateArrow();
    CJSkinView::mouseReleaseEvent(event);
}

bool CMainView::HandleCommand(std::uintptr_t command) {
    switch (command) {
        case kCommandStateOnline:
            ChangeMyState(1);
            return true;
        case kCommandStateAway:
            ChangeMyState(2);
            return true;
        case kCommandStateMeeting:
            ChangeMyState(3);
            return true;
        case kCommandStatePhone:
            ChangeMyState(4);
            return true;
        case kCommandStateOther:
            ChangeMyState(5);
            return true;
        case kCommandStateOffline:
            OnStateOffline();
            return true;
        case kCommandMyStateArrow:
            OnMyStateArrow();
            return true;
        case kCommandSystemMenu:
            m_host.showSystemMenu();
            return true;
        case kCommandSkinChange:
            m_host.openSkinSelectionWindow(
                QRect(m_skinChangeButton.mapToGlobal(QPoint(0, 0)), m_skinChangeButton.size()));
            return true;
        case kCommandOpenMessageBox:
            m_host.openMessageBox();
            return true;
        case kCommandStartMoothall:
            m_host.startMoothall();
            return true;
        case kCommandStartVistrel:
            m_host.startVistrel();
            return true;
        case kCommandNewStickleNote:
            m_host.newStickleNote();
            return true;
        case kCommandStartDialwick:
            m_host.startDialwick();
            return true;
        case kCommandSearch:
            OnSearch();
            return true;
        case kCommandStartWhisper:
            StartWhisperWithSelection();
            return true;
        case kCommandSendMessage:
            OnSendMessage();
            return true;
        case kCommandSendFile:
            OnSendFile();
            return true;
        case kCommandSendSms:
            OnSendSms();
            return true;
        case kCommandHome:
            OnHome();
            return true;
        case kCommandUserFilter:
            OnToggleUserFilter();
            return true;
        case kCommandFavorite:
            OnFavorite();
            return true;
        default:
            return false;
    }
}

std::intptr_t CMainView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
    switch (message) {
        case platform::WM_COMMAND:
            return HandleCommand(wParam & 0xFFFFu) ? 1 : 0;
        case platform::WM_TIMER:
            OnTimer(wParam);
            return 0;
        case skin::kMessageTabSelected:
            return OnTabSelected(lParam);
        case skin::kMessageTabUnselected:
            return 0;
        case UM_UPDATE_WINDOW_STYLE:
            m_whispers.OnUpdateWindowStyle(static_cast<int>(wParam));
            return 0;
        case transfer::UM_WHISPER_DATA:
            return m_whispers.OnWhisperData(reinterpret_cast<_tagTFOWReceivePath*>(lParam));
        case UM_NOTIFY_PACKET_WHISPER_INFO:
            return OnNotifyPacketWhisperInfo(wParam, lParam);
        case transfer::UM_NOTIFY_RECEIVING_FILE:
            return OnNotifyReceiving(true, wParam, lParam);
        case transfer::UM_NOTIFY_RECEIVING_MESSAGE:
            return OnNotifyReceiving(false, wParam, lParam);
        case transfer::UM_NOTIFY_START_RECEIVE_RESERVED_FILE_MD:
            return OnStartReceiveReserved(true, wParam, lParam);
        case transfer::UM_NOTIFY_START_RECEIVE_RESERVED_MESSAGE_MD:
            return OnStartReceiveReserved(false, wParam, lParam);
        case transfer::UM_ASK_ACCEPT_MESSAGE:
            return OnAskAccept(CMFAllowDlg::kKindNote, wParam, lParam);
        case transfer::UM_ASK_ACCEPT_FILE:
            return OnAskAccept(CMFAllowDlg::kKindFile, wParam, lParam);
        default:
            return 0;
    }
}

int CMainView::VisiblePresenceIcon() const {
    for (int i = 0; i < kPresenceIconCount; ++i) {
        if (m_presenceIcons[i].IsObjectVisible())
            return i;
    }
    return -1;
}

void CMainView::ShowMyState(int state, bool notify) {
    for (CSkinPictureObj& icon : m_presenceIcons)
        icon.SetObjectVisible(false);
    const int icon = PresenceIconOfState(state);
    if (icon >= 0)
        m_presenceIcons[icon].SetObjectVisible(true);
    update();
    if (notify) {
        CMyInfo_::SetMyState(state);
        CClientSocketIOAgent::Instance().SendIcon(state);
    }
}

void CMainView::ChangeMyState(int state) {
    ShowMyState(state, true);
    ShowOwnStateChange(state);
}

void CMainView::ShowOwnStateChange(int state) {
    const QString ownId = CMyInfo_::GetUserId();
    CDBEmulator::Instance().SetUserState(ownId, state, QString());
    UpdateUserStatus(ownId, QString::number(state), QString());
}

void CMainView::ShowNameLine(int state) {
    m_nameLine.SetText(
        QStringLiteral("%1 (%2)").arg(m_myDisplayName, CDBEmulator::GetStatusText(state)));
    update();
}

void CMainView::OnStateOffline() {
    const CIniReader settings(m_configFilePath);
    QStringList captions;
    for (const char* key : kOtherAppCaptionKeys)
        captions.append(settings.GetString(Utf8(kOtherAppCaptionSection), Utf8(key), QString()));
    bool windowsOpen = !m_whispers.IsEmpty();
    for (const QString& caption : captions)
        windowsOpen = windowsOpen || m_host.isWindowCaptionPresent(caption);
    if (windowsOpen) {
        platform::PromptRequest request;
        request.caption = CQuarrowMessengerApp::Instance().GetAppName();
        request.text = Utf8(kOfflineQuestionText);
        request.icon = platform::PromptIcon::Information;
        request.buttons = platform::PromptButtons::YesNo;
        request.owner = this;
        if (platform::prompt().ask(request) != platform::PromptAnswer::Yes)
            return;
        CloseAllWhispers();
        for (const QString& caption : captions)
            m_host.closeWindowsByCaption(caption);
    }
    ChangeMyState(0);
}

void CMainView::OnMyStateArrow() {
    const QRect button(m_myStateArrowButton.mapToGlobal(QPoint(0, 0)), m_myStateArrowButton.size());
    m_host.showStateMenu(
        QPoint(button.left() + button.width() / 2, button.top() + button.height() / 2));
}

void CMainView::OnToggleUserFilter() {
    m_host.setMyListFilter(m_myListTree->GetGroupFilter() == 0);
    const bool onlineOnly = m_myListTree->GetGroupFilter() != 0;
    m_userFilterButton.SetSelected(onlineOnly);
    CUserConfigurationAgent& options = CUserConfigurationAgent::Instance();
    options.SetListFilter(onlineOnly);
    if (!options.Save())
        CLogFile::Instance().Write(
            "[ ERROR ] CMainView::OnToggleUserFilter - the user's options were not saved.");
}

void CMainView::OnSearch() {
    if (m_searchWord.text().isEmpty()) {
        platform::PromptRequest request;
        request.caption = CQuarrowMessengerApp::Instance().GetAppName();
        request.text = Utf8(kEmptySearchWordText);
        request.icon = platform::PromptIcon::Warning;
        request.owner = this;
        platform::prompt().ask(request);
        return;
    }
    m_pages[kSearchTab]->show();
    m_tabButtons[kSearchTab].click();
    m_searchUserView->SetSearchWord(m_searchKey.currentData().toInt(), m_searchWord.text());
    m_searchWord.clear();
}

// The selection of the tab in front: the buddy tree's or the organisation
// tree's selected id, or every selected row of the search page.
void CMainView::StartWhisperWithSelection() {
    QStringList invitees;
    if (m_tabButtons[kBuddyTab].IsSelected()) {
        invitees.append(m_myListTree->GetSelectedUserId());
    } else if (m_tabButtons[kGroupTab].IsSelected()) {
        invitees.append(m_groupListTree->GetSelectedUserId());
    } else if (m_tabButtons[kSearchTab].IsSelected()) {
        invitees = m_searchUserView->GetSelectedUserIds();
    } else {
        platform::PromptRequest request;
        request.caption = CQuarrowMessengerApp::Instance().GetAppName();
        request.text = Utf8(kWhisperTabText);
        request.icon = platform::PromptIcon::Information;
        request.owner = this;
        platform::prompt().ask(request);
        m_tabButtons[kBuddyTab].click();
        return;
    }
    m_whispers.StartWhisper(invitees);
}

void CMainView::OnTimer(std::uintptr_t timerId) {
    if (timerId != TIMER_KEEP_ALIVE)
        return;
    if (CQuarrowMessengerApp::Instance().GetLoginState() != CQuarrowMessengerApp::kLoggedIn)
        return;
    CClientSocketIOAgent& link = CClientSocketIOAgent::Instance();
    const std::uint32_t lastIO = link.GetLastIOTime();
    if (lastIO == 0)
        return;
    platform::Clock& clock = platform::clock();
    // Tick counts wrap at 2^32; the unsigned difference stays right across it.
    if (clock.tickCount() - lastIO < kKeepAliveIdleMs)
        return;
    const QTime now = clock.now().time();
    link.SendCommand(
        QStringLiteral("Con\t%1%2%3").arg(now.hour()).arg(now.minute()).arg(now.second()));
}

std::intptr_t CMainView::OnTabSelected(std::intptr_t tabOrder) {
    const bool last = tabOrder == m_tabButtons[kBuddyTab].GetMaxTabButtonOrder();
    m_tabEndPictures[0].SetObjectVisible(!last);
    m_tabEndPictures[1].SetObjectVisible(last);
    update();
    return 0;
}

std::intptr_t CMainView::OnNotifyPacketWhisperInfo(std::uintptr_t event, std::intptr_t lParam) {
    return m_serverEvents.OnNotifyPacketWhisperInfo(event, lParam);
}

void CMainView::OnLoginCompletionEvent() {
    m_host.setTrayIconState(1);
    m_host.startStickle();
    m_actionButtons[kCallAgentButton].hide();
    ShowMyState(1, false);
    OnLoginCompleted();
}

void CMainView::OnLoginCompleted() {
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    if (CMyInfo_::GetMyState() != 1)
        CMyInfo_::SetMyState(1);
    SelectInitialTab();
    m_host.startIdleTimer();
    m_searchUserView->ResetColumns();
    CIMM::SetNativeMode(&m_searchWord);
    platform::setTimer(handle(), TIMER_KEEP_ALIVE, kKeepAliveIntervalMs);
    m_userFilterButton.SetSelected(CUserConfigurationAgent::Instance().GetListFilter());
    SetUserSortMethod(CIniReader(m_configFilePath)
                          .GetInt(QString::fromLatin1(settings::kMessengerAppInfo),
                                  QString::fromLatin1(kUserSortMethodKey), 0),
                      false);
    SetNickName(CDBEmulator::Instance().GetNickName(CMyInfo_::GetUserId()));
    CUserStatusNotifyAgent::Instance().Reset();
    // Nothing of an earlier login's remote control carries over.
    if (RemoteControl* remoteControl = m_collaborators.remoteControl)
        remoteControl->Stop();
    if (FavoritePage* page = m_collaborators.favoritePage)
        page->NavigateUrl(CDBEmulator::Instance().GetDeskURL());
    // The relay server of this login serves the users' pictures.
    CUserPictureAgent::Instance().SetServerUrl(
        QStringLiteral("http://%1:%2/")
            .arg(CServerInfo_::GetRelayAddress())
            .arg(CServerInfo_::GetRelayPort()));
    LogDirectorySize();
}

void CMainView::LogDirectorySize() const {
    CDBEmulator& directory = CDBEmulator::Instance();
    int users = 0;
    int departments = 0;
    std::set<QString> seen;
    std::vector<QString> pending{QStringLiteral("0")};
    while (!pending.empty()) {
        const QString parent = pending.back();
        pending.pop_back();
        std::vector<_tagTreeData> members;
        directory.GetChildUsers(parent, members);
        users += static_cast<int>(members.size());
        std::vector<_tagTreeData> children;
        directory.GetChildDepartments(parent, children);
        for (const _tagTreeData& child : children) {
            if (!seen.insert(child.strID).second)
                continue;
            ++departments;
            pending.push_back(child.strID);
        }
    }
    CLogFile::Instance().Write("[ INFO ] Login completed: %d users in %d departments.", users,
                               departments);
}

void CMainView::ResetForLogout() {
    m_searchUserView->ClearResults();
}

void CMainView::SetMyInfo(const QString& text) {
    const QStringList items = text.split(u'#');
    const auto [first, firstDetail] = SplitNamePair(items.value(0));
    const auto [second, secondDetail] = SplitNamePair(items.value(1));
    m_myDisplayName = first;
    ShowNameLine(CDBEmulator::Instance().GetKnownUserState(CMyInfo_::GetUserId()));
    CMyInfo_::SetDisplayNames(first, firstDetail);
    CMyInfo_::SetDetailNames(second, secondDetail);
}

void CMainView::UpdateUserStatus(const QString& userId, const QString& stateText,
                                 const QString& presenceText) {
    const int state = leadingDecimal(stateText);
    ShowUserState(userId, state, presenceText);
    if (userId == CMyInfo_::GetUserId()) {
        ShowMyState(state, false);
        m_host.setTrayIconState(state);
        ShowNameLine(CDBEmulator::Instance().GetKnownUserState(userId));
    }
    m_whispers.NotifyUserPresence(userId, state);
}

void CMainView::SetNickName(const QString& nickName) {
    m_nickNameLine.SetText(nickName.isEmpty() ? Utf8(kEmptyNickNameText) : nickName);
    update();
}

void CMainView::UpdateUserNickName(const QString& userId, const QString& nickName) {
    if (userId == CMyInfo_::GetUserId())
        SetNickName(nickName);
    m_myListTree->SetUserNickname(userId, nickName);
    m_groupListTree->SetUserNickname(userId, nickName);
}

void CMainView::SetUserPhoneState(const QString& userId, int phoneState) {
    m_myListTree->SetUserPhoneState(userId, phoneState);
    m_groupListTree->SetUserPhoneState(userId, phoneState);
    m_searchUserView->SetUserPhoneState(userId, phoneState);
}

void CMainView::ShowUserState(const QString& userId, int state, const QString& presenceText) {
    m_myListTree->UpdateUserStatus(userId, state, presenceText);
    m_groupListTree->UpdateUserStatus(userId, state, presenceText);
    m_searchUserView->UpdateUserStatus(userId, state);
    if (CSelectUserDialog::LivePickerCount() > 0)
        NotifyUserPickers();
}

// Every picker's title begins with the picker title, shown or hidden.
void CMainView::NotifyUserPickers() {
    const QString pickerTitle = QString::fromUtf8(CSelectUserDialog::kTitle);
    for (const platform::WindowAdapter::AdaptedWindow& window :
         platform::WindowAdapter::adaptedWindows()) {
        const auto* widget = qobject_cast<const QWidget*>(window.window.data());
        if (widget && widget->isWindow() && widget->windowTitle().startsWith(pickerTitle))
            platform::postMessage(window.handle, UM_USER_STATUS_CHANGED, 0, 0);
    }
}

void CMainView::SetStatusImageList(const std::vector<QImage>& images) {
    m_statusImages = images;
    m_myListTree->SetStatusImageList(images);
    m_groupListTree->SetStatusImageList(images);
    m_searchUserView->SetStatusImageList(images);
    CSelectUserDialog::SetStatusImageList(images);
}

void CMainView::SetUserSortMethod(int method, bool save) {
    if (save) {
        CIniWriter(m_configFilePath)
            .WriteInt(QString::fromLatin1(settings::kMessengerAppInfo),
                      QString::fromLatin1(kUserSortMethodKey), method);
    }
    if (CQuarrowMessengerApp::Instance().GetLoginState() != CQuarrowMessengerApp::kLoggedIn)
        return;
    m_myListTree->SetSortMethod(method);
    m_groupListTree->SetSortMethod(method);
}

void CMainView::CloseAllWhispers() {
    m_whispers.CloseAllWhispers();
}

std::intptr_t CMainView::OnNotifyReceiving(bool file, std::uintptr_t wParam, std::intptr_t lParam) {
    auto* socket = reinterpret_cast<CServiceASyncSocket*>(lParam);
    if (!socket)
        return 0;
    const QString name = SenderDisplayName(TextOf(wParam), 0);
    const QString body =
        Utf8(file ? "%1 님으로부터 파일을 받고 있습니다." : "%1 님으로부터 메시지를 받고 있습니다.")
            .arg(name);
    PopupFactory::ReceivingItem item;
    item.text = body;
    item.senderName = name;
    item.filePath = socket->GetSavePath();
    item.transferId = socket->GetTransferId();
    const platform::WindowHandle popup = ShowReceivingPopup(file, item);
    if (file)
        socket->SetFileProgressPopupId(popup);
    else
        socket->SetMessageProgressPopupId(popup);
    return 0;
}

std::intptr_t CMainView::OnStartReceiveReserved(bool file, std::uintptr_t wParam,
                                                std::intptr_t lParam) {
    auto* socket = reinterpret_cast<CReceiveReservedSocket*>(lParam);
    if (!socket)
        return 0;
    PopupFactory::ReceivingItem item;
    item.loggedOut = true;
    item.reserved = socket->IsReservedReceive();
    item.serverNotice = socket->IsServerNoticeReceive();
    const char* body = nullptr;
    if (item.reserved)
        body = file ? "예약 전송된 파일을 서버로부터 받고 있습니다."
                    : "예약 전송된 쪽지를 서버로부터 받고 있습니다.";
    else if (item.serverNotice)
        body = file ? "파일을 서버로부터 받고 있습니다." : "쪽지를 서버로부터 받고 있습니다.";
    else
        body = file ? "로그아웃시에 수신된 파일을 서버로부터 받고 있습니다."
                    : "로그아웃시에 수신된 쪽지를 서버로부터 받고 있습니다.";
    item.text = Utf8(body);
    item.clickable = false;
    item.hasCloseArea = false;
    item.senderName = Utf8(kStoredItemSender);
    item.filePath = TextOf(wParam);
    socket->SetProgressPopupId(ShowReceivingPopup(file, item));
    return 1;
}

platform::WindowHandle CMainView::ShowReceivingPopup(bool file,
                                                     const PopupFactory::ReceivingItem& item) {
    if (PopupFactory* popups = m_collaborators.popups)
        return file ? popups->ShowFilePopup(item) : popups->ShowMessagePopup(item);
    // Without a popup service of its own the view uses the process's one.
    CPopupWndFactory& factory = CPopupWndFactory::Instance();
    return file ? factory.ShowFilePopup(item) : factory.ShowMessagePopup(item);
}

// The dialog answers the transfer by its id; the socket itself may be gone
// by the time the user decides. It is made with the transfer's own kind, so
// that a file's question, once cancelled, speaks of a file.
std::intptr_t CMainView::OnAskAccept(int kind, std::uintptr_t wParam, std::intptr_t lParam) {
    auto* socket = reinterpret_cast<CServiceASyncSocket*>(lParam);
    if (!socket)
        return 0;
    const QString text =
        Utf8(kind == CMFAllowDlg::kKindNote
                 ? "%1 님이 쪽지를 전송하시려고 합니다.\r\n\r\n요청을 수락하시겠습니까?"
                 : "%1 님이 파일을 전송하시려고 합니다.\r\n\r\n요청을 수락하시겠습니까?")
            .arg(SenderDisplayName(TextOf(wParam), 1));
    // The socket thread waits in its send: a failure here answers 0 to it
    // instead of leaving the user-interface thread.
    try {
        const CMFAllowDlg* dialog = CreateMFAllowDlg(kind, text, socket->GetTransferId(), nullptr);
        return dialog ? static_cast<std::intptr_t>(dialog->handle().value()) : 0;
    } catch (const std::exception& error) {
        CLogFile::Instance().Write("[ ERROR ] CMainView::OnAskAccept - no consent dialog: %s",
                                   error.what());
        return 0;
    }
}
