#include "client/contacts/CSearchUserView.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include "client/contacts/CSearchUserDaemon.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/SearchWordRule.h"
#include "controls/CHeaderCtrlEx.h"
#include "controls/CIMM.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "core/SettingsKeys.h"
#include "platform/FontFaces.h"
#include "platform/Prompt.h"
#include "platform/WindowMessages.h"
#include "skin/SkinXPath.h"

using namespace contact_command;

namespace {

const char* const kSkinNodePath = "//tab_page[@name='search_user_view']";
const char* const kSkinReadError = "스킨 파일을 읽을 수 없습니다(분석 오류[CSearchUserView]).";
const char* const kSearchingText = "검색중입니다. 잠시 기다려 주십시오.";

// The window styles of the controls, as the skin reads them: child,
// visible and reached by Tab, each with its own kind's bits.
constexpr unsigned kSearchWordStyle = 0x50010080u;
constexpr unsigned kSearchKeyStyle = 0x50210203u;
constexpr unsigned kResultListStyle = 0x50110009u;

const char* const kTitlePictureNames[] = {"suvt_po_search_title_left", "suvt_po_search_title_right",
                                          "suvt_po_search_title_middle"};

struct ColumnSpec {
    const char* caption;
    int width;
};
constexpr ColumnSpec kColumns[] = {{"이름", 130}, {"아이디", 0}, {"통화상태", 80}, {"부서", 140}};

SkinRect toSkinRect(const QRect& rect) {
    return SkinRect{rect.left(), rect.top(), rect.left() + rect.width(),
                    rect.top() + rect.height()};
}

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

CSearchUserView::CSearchUserView(QString configFilePath, QWidget* parent)
    : QWidget(parent), m_configFilePath(std::move(configFilePath)) {
    m_searchingLabel = new CStaticTrans();
    m_searchingLabel->setParent(&m_resultList);
    m_searchingLabel->setAlignment(Qt::AlignCenter);
    m_searchingLabel->hide();
    m_listHeader = new CHeaderCtrlEx(&m_resultList);
    m_resultList.setHeader(m_listHeader);
    connect(&m_searchButton, &QAbstractButton::clicked, this,
            [this] { HandleCommand(kCommandSearch); });
    connect(&m_resultList, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClick(); });
    for (QObject* control : std::initializer_list<QObject*>{this, &m_searchWord, &m_searchKey,
                                                            &m_resultList, &m_searchButton})
        control->installEventFilter(this);
    m_registration = platform::MessageDispatcher::instance().registerTarget(*this);
    m_resultList.SetCommandWindow(handle());
    m_resultList.SetConfigFilePath(m_configFilePath);
}

CSearchUserView::~CSearchUserView() {
    for (QObject* control : std::initializer_list<QObject*>{this, &m_searchWord, &m_searchKey,
                                                            &m_resultList, &m_searchButton})
        control->removeEventFilter(this);
    platform::killTimer(handle(), kFocusTimer);
    platform::killTimer(handle(), kSearchEndTimer);
    if (m_searching)
        CClientSocketIOAgent::Instance().TakeSearchRequest(handle().toText());
    // The worker must not fill a list that is going.
    if (Daemon().IsSearching())
        Daemon().Reset();
}

void CSearchUserView::SetCommandTargets(const SearchUserCommands::Targets& targets) {
    m_commands.SetTargets(targets);
    m_resultList.SetMainFrameActions(targets.actions);
}

void CSearchUserView::SetStatusImageList(const std::vector<QImage>& images) {
    m_statusImages = images;
    if (m_skinInitialized)
        m_resultList.SetStatusImageList(m_statusImages);
}

void CSearchUserView::SetMainFrameActions(MainFrameActions* actions) {
    SearchUserCommands::Targets targets = m_commands.GetTargets();
    targets.actions = actions;
    SetCommandTargets(targets);
}

void CSearchUserView::SetBuddyGroupTargets(GroupDialogs* dialogs, CMyListTreeCtrl* myListTree) {
    SearchUserCommands::Targets targets = m_commands.GetTargets();
    targets.groupDialogs = dialogs;
    targets.myListTree = myListTree;
    m_commands.SetTargets(targets);
}

CSearchUserDaemon& CSearchUserView::Daemon() const {
    return m_daemon ? *m_daemon : CSearchUserDaemon::Instance();
}

// ---- skin ---------------------------------------------------------------

bool CSearchUserView::InitializeSkin(const QString& skinName, QString& errorText,
                                     const CSkinManager* manager, bool checkOnly) {
    m_skinApplied = false;
    CSkinManager own;
    if (!manager) {
        if (!own.Open(skinName, QString(), errorText))
            return false;
        manager = &own;
    }
    if (!ReadSkinViewWndInfo(manager->GetDocument(), skinName, errorText))
        return false;
    for (std::size_t i = 0; i < m_titlePictures.size(); ++i) {
        if (!m_titlePictures[i].SetSkin(*manager, QString::fromLatin1(kTitlePictureNames[i]),
                                        errorText))
            return false;
    }
    const auto control = [&](CSkinControlBase& item, const char* name, unsigned style, int id) {
        return item.SetSkin(*manager, QString::fromLatin1(name), style, id, this, this, errorText);
    };
    if (!control(m_searchButton, "suvt_btn_search", 0, int(kCommandSearch)) ||
        !control(m_resultList, "suvt_custom_search_user_list", kResultListStyle, kResultListId) ||
        !control(m_searchKey, "suvt_custom_search_key", kSearchKeyStyle, kSearchKeyId) ||
        !control(m_searchWord, "suvt_custom_search_word", kSearchWordStyle, 0) ||
        !control(m_searchWordLabel, "suvt_static_name_text", 0, 0) ||
        !control(m_searchItemLabel, "suvt_static_org_text", 0, 0))
        return false;
    if (!checkOnly) {
        m_skinApplied = true;
        if (!m_skinInitialized) {
            OnSkinInitialUpdate();
            m_skinInitialized = true;
        }
        SkinControlAdjustPosition();
    }
    return true;
}

bool CSearchUserView::ReadSkinViewWndInfo(const SkinDocumentPtr& document, const QString& skinName,
                                          QString& errorText) {
    (void)skinName;
    errorText = utf8(kSkinReadError);
    if (!document)
        return false;
    SkinLookup lookup = SkinLookup::NotFound;
    const pugi::xml_node node = SkinXPath(kSkinNodePath).SelectElement(*document, lookup);
    if (lookup != SkinLookup::Found)
        return false;
    SkinColorRef colour = SkinRgb(255, 255, 255);
    for (const pugi::xml_node property : node.children("property")) {
        if (std::string_view(property.attribute("name").value()) != "suvt_background_color")
            continue;
        CSkinManager::ParseColor(QString::fromUtf8(property.attribute("value").value()), colour);
    }
    m_background = SkinColorToQColor(colour);
    update();
    errorText.clear();
    return true;
}

void CSearchUserView::OnSkinInitialUpdate() {
    m_searchItemLabel.setText(QStringLiteral("검색항목"));
    m_searchWordLabel.setText(QStringLiteral("검 색 어"));
    m_font = QFont();
    m_font.setFamilies(platform::withKoreanFallbacks(QStringLiteral("굴림체")));
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Normal);
    m_searchKey.setCurrentIndex(0);
    m_searchKey.setFont(m_font);
    m_searchWord.setFont(m_font);
    m_searchingLabel->setFont(m_font);
    m_searchingLabel->SetTextColor(SkinRgb(0, 0, 0));
    m_searchingLabel->setText(QString());
    m_searchingLabel->UpdateCtrl();
    ClearList(true);
    m_resultList.SetStatusImageList(m_statusImages);
}

void CSearchUserView::SkinControlAdjustPosition() {
    if (!m_skinApplied)
        return;
    const SkinRect area = toSkinRect(rect());
    m_resultList.OnParentResize(this, area);
    m_searchItemLabel.OnParentResize(this, area);
    m_searchWordLabel.OnParentResize(this, area);
    m_searchKey.OnParentResize(this, area);
    m_searchWord.OnParentResize(this, area);
    m_searchButton.OnParentResize(this, area);
    PlaceSearchingLabel();
}

void CSearchUserView::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const SkinRect area = toSkinRect(rect());
    for (CSkinPictureObj& picture : m_titlePictures)
        picture.Draw(painter, area);
}

void CSearchUserView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SkinControlAdjustPosition();
    PlaceSearchingLabel();
}

// ---- the list ----------------------------------------------------------

void CSearchUserView::ClearList(bool rebuildColumns) {
    m_resultList.DeleteAllItems();
    if (!rebuildColumns)
        return;
    const int columns = int(std::size(kColumns));
    for (int column = m_resultList.GetColumnCount(); column < columns; ++column)
        m_resultList.InsertColumn(column, utf8(kColumns[column].caption));
    for (int column = 0; column < columns; ++column)
        m_resultList.setColumnWidth(column, kColumns[column].width);
}

QRect CSearchUserView::SearchingLabelRect(const QSize& listClient, int headerHeight) {
    const int height = listClient.height() - headerHeight;
    const int y = height / 2 - 50;
    return QRect(0, y, listClient.width(), y + 15);
}

void CSearchUserView::PlaceSearchingLabel() {
    const QRect client = m_resultList.contentsRect();
    const QHeaderView* header = m_resultList.header();
    const int headerHeight = header && !header->isHidden() ? header->height() : 0;
    const QRect place =
        SearchingLabelRect(client.size(), headerHeight).translated(client.topLeft());
    // A list too low for the label leaves it without height.
    m_searchingLabel->setGeometry(place.x(), place.y(), place.width(), std::max(place.height(), 0));
}

std::vector<SearchSelectedRow> CSearchUserView::SelectedRows() const {
    std::vector<SearchSelectedRow> rows;
    for (int row : m_resultList.GetSelectedRows()) {
        rows.push_back({m_resultList.GetItemText(row, CSearchUserListCtrl::IdColumn),
                        m_resultList.GetItemText(row, CSearchUserListCtrl::NameColumn),
                        m_resultList.GetRowPresence(row)});
    }
    return rows;
}

void CSearchUserView::UpdateUserStatus(const QString& userId, int state) {
    m_resultList.UpdateUserStatus(userId, state);
}

void CSearchUserView::SetUserPhoneState(const QString& userId, int phoneState) {
    m_resultList.SetUserPhoneState(userId, phoneState);
}

// ---- the main view's calls -------------------------------------------

void CSearchUserView::SetSearchWord(int keyIndex, const QString& word) {
    m_searchKey.setCurrentIndex(keyIndex);
    m_searchWord.setText(word);
    StartSearch();
}

void CSearchUserView::ResetColumns() {
    m_searchKey.clear();
    m_searchKey.addItem(QStringLiteral("이름"), 0);
    m_searchKey.addItem(QStringLiteral("부서"), 1);
    m_searchKey.setCurrentIndex(0);
}

void CSearchUserView::ClearResults() {
    m_searchKey.clear();
    ClearList(true);
    m_searchWord.clear();
    if (m_searching)
        EndSearching("logout");
}

// ---- searching ---------------------------------------------------------

void CSearchUserView::StartSearch() {
    if (m_searching) {
        Tell(QStringLiteral("현재 검색을 진행중입니다. 잠시만 기다려 주세요."),
             platform::PromptIcon::Warning);
        return;
    }
    CSearchUserDaemon& daemon = Daemon();
    if (daemon.IsSearching()) {
        daemon.Reset();
        Tell(QStringLiteral("이전에 요청하신 검색 작업이 중지되었습니다."),
             platform::PromptIcon::Information);
        return;
    }
    const QString word = search_word::wordToSend(m_searchWord.text());
    if (!search_word::isLongEnough(word)) {
        Tell(QStringLiteral("검색어는 최소 두 자 이상 입력하셔야 합니다. 다시 입력해 주세요."),
             platform::PromptIcon::Warning);
        m_searchWord.setFocus();
        m_searchWord.selectAll();
        return;
    }
    const int kind = m_searchKey.currentData().toInt();
    m_resultList.setUpdatesEnabled(false);
    ClearList(false);
    m_resultList.setUpdatesEnabled(true);
    m_resultList.viewport()->repaint();
    if (!CClientSocketIOAgent::Instance().SendUSEARCH(kind, word, handle())) {
        // Nothing went out, so no end notice will come: the tab stays idle.
        CLogFile::Instance().Write("[ ERROR ] CSearchUserView - the search could not be sent.");
        return;
    }
    PlaceSearchingLabel();
    SetSearchingLook(true);
    m_searching = true;
    m_searchKind = kind;
    m_keptWord = word;
    platform::setTimer(handle(), kSearchEndTimer, kSearchEndTimeoutMs);
}

void CSearchUserView::SetSearchingLook(bool searching) {
    m_searchKey.setEnabled(!searching);
    m_searchWord.setEnabled(!searching);
    m_searchingLabel->setText(searching ? utf8(kSearchingText) : QString());
    m_searchingLabel->setVisible(searching);
    if (searching)
        m_searchingLabel->raise();
    m_searchingLabel->UpdateCtrl();
    if (searching)
        m_resultList.viewport()->setCursor(Qt::WaitCursor);
    else
        m_resultList.viewport()->unsetCursor();
}

std::intptr_t CSearchUserView::OnSearchUserDone() {
    if (!m_searching) {
        CLogFile::Instance().Write(
            "[ WARNING ] CSearchUserView - a search end came while no search ran; ignored.");
        return 0;
    }
    platform::killTimer(handle(), kSearchEndTimer);
    SetSearchingLook(false);
    Daemon().RequestSearch(&m_resultList, m_searchKind, m_keptWord, handle());
    m_resultList.ResetToolTip();
    m_keptWord.clear();
    m_searching = false;
    m_searchKind = 0;
    return 0;
}

void CSearchUserView::EndSearching(const char* reason) {
    CLogFile::Instance().Write(
        "[ WARNING ] CSearchUserView - the search ends without its end (%s).", reason);
    platform::killTimer(handle(), kSearchEndTimer);
    // A late end of this search is nobody's.
    CClientSocketIOAgent::Instance().TakeSearchRequest(handle().toText());
    SetSearchingLook(false);
    m_keptWord.clear();
    m_searching = false;
    m_searchKind = 0;
}

std::intptr_t CSearchUserView::OnSearchUserResult(std::uintptr_t count) {
    if (count == 0)
        Tell(QStringLiteral("검색 조건에 맞는 사용자가 존재하지 않습니다."),
             platform::PromptIcon::Error);
    return 0;
}

// ---- messages and commands ---------------------------------------------

bool CSearchUserView::HandleCommand(std::uintptr_t command) {
    if (command == kCommandSearch) {
        StartSearch();
        return true;
    }
    return m_commands.Run(command, SelectedRows());
}

std::intptr_t CSearchUserView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    (void)lParam;
    switch (message) {
        case platform::WM_COMMAND:
            return HandleCommand(wParam & 0xFFFFu) ? 1 : 0;
        case platform::WM_TIMER:
            OnTimer(wParam);
            return 0;
        case UM_SEARCH_USER_PROGRESS:
            return 0;
        case UM_SEARCH_USER_DONE:
            return OnSearchUserDone();
        case UM_SEARCH_USER_RESULT:
            return OnSearchUserResult(wParam);
        default:
            return 0;
    }
}

void CSearchUserView::OnTimer(std::uintptr_t timerId) {
    if (timerId == kFocusTimer) {
        platform::killTimer(handle(), kFocusTimer);
        m_searchWord.setFocus();
    } else if (timerId == kSearchEndTimer) {
        platform::killTimer(handle(), kSearchEndTimer);
        if (m_searching)
            EndSearching("time-out");
    }
}

// Only the page itself being shown or hidden counts: hiding the whole
// window (to the tray, for a new window flag) or minimising and restoring it
// leaves the tab's rows and word as they are.
bool CSearchUserView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ShowToParent)
        OnShowWindow(true);
    else if (event->type() == QEvent::HideToParent)
        OnShowWindow(false);
    return handled;
}

void CSearchUserView::OnShowWindow(bool show) {
    m_searchKey.setCurrentIndex(0);
    ClearList(false);
    m_searchWord.clear();
    if (show)
        platform::setTimer(handle(), kFocusTimer, kFocusDelayMs);
    CIMM::SetNativeMode(&m_searchWord);
}

void CSearchUserView::OnDoubleClick() {
    const QString action = AppSetting("USER_DBLCLK_ACTION", QStringLiteral("C"));
    if (const std::uintptr_t command = SearchUserCommands::DoubleClickCommand(action, UseSms()))
        HandleCommand(command);
}

bool CSearchUserView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (OnKeyPress(watched, key->key(), key->modifiers().testFlag(Qt::ControlModifier)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool CSearchUserView::OnKeyPress(QObject* watched, int key, bool control) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == &m_searchWord) {
        StartSearch();
        return true;
    }
    if (!control)
        return false;
    const auto run = [this](std::uintptr_t command) {
        HandleCommand(command);
        return true;
    };
    switch (key) {
        case Qt::Key_W:
            return run(Chat);
        case Qt::Key_M:
            return run(Note);
        case Qt::Key_F:
            return run(File);
        case Qt::Key_L:
            return run(AddToMyList);
        case Qt::Key_U:
            if (AppSetting("HIDE_USER_INFO", QString()) != QLatin1String("1"))
                HandleCommand(UserInfo);
            return true;
        case Qt::Key_C:
            m_searchWord.copy();
            return true;
        case Qt::Key_X:
            m_searchWord.cut();
            return true;
        case Qt::Key_V:
            m_searchWord.paste();
            return true;
        case Qt::Key_S:
            return run(VideoChat);
        case Qt::Key_K:
            return run(VoiceChat);
        case Qt::Key_O:
            return run(RemoteControl);
        case Qt::Key_P:
            return UseSms() && run(Sms);
        default:
            return false;
    }
}

// ---- helpers -----------------------------------------------------------

void CSearchUserView::Tell(const QString& text, platform::PromptIcon icon) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = text;
    request.icon = icon;
    request.owner = this;
    platform::prompt().ask(request);
}

QString CSearchUserView::AppSetting(const char* key, const QString& fallback) const {
    return CIniReader(m_configFilePath)
        .GetString(QString::fromLatin1(settings::kMessengerAppInfo), QString::fromLatin1(key),
                   fallback);
}

bool CSearchUserView::UseSms() {
    return CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("USE_SMS")) ==
           QLatin1String("Y");
}
