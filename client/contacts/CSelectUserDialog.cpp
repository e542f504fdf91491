#include "client/contacts/CSelectUserDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>

#include "controls/CIMM.h"
#include "controls/DialogUnits.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "platform/MessageDispatcher.h"
#include "platform/Prompt.h"
#include "platform/ui/WindowAdapter.h"
#include "skin/SkinErrorBox.h"

namespace {

constexpr const char* kHiddenTitleSuffix = "_HIDE";
constexpr const char* kFontFace = "돋움";
constexpr int kNameSearch = 0;
constexpr int kDepartmentSearch = 1;
// The window and its controls in dialog units.
constexpr int kWidthUnits = 211;
constexpr int kHeightUnits = 305;
struct ControlPlace {
    int x, y, width, height;
};
constexpr ControlPlace kTabsPlace{7, 7, 197, 12};
constexpr ControlPlace kTreePlace{7, 19, 197, 136};
constexpr ControlPlace kSearchKindPlace{7, 161, 45, 60};
constexpr ControlPlace kSearchEditPlace{55, 161, 104, 13};
constexpr ControlPlace kSearchButtonPlace{162, 160, 42, 14};
constexpr ControlPlace kListPlace{7, 179, 197, 100};
constexpr ControlPlace kSelectAllPlace{7, 284, 56, 14};
constexpr ControlPlace kAddUserPlace{88, 284, 64, 14};
constexpr ControlPlace kClosePlace{155, 284, 49, 14};

std::vector<QImage>& statusImages() {
    static std::vector<QImage> images;
    return images;
}

QString skinNameFrom(const QString& configFilePath) {
    return SkinNameSetting(configFilePath.isEmpty() ? ClientSettingsReader()
                                                    : CIniReader(configFilePath));
}

void place(QWidget& control, const DialogUnits& units, const ControlPlace& at) {
    control.setGeometry(units.rect(at.x, at.y, at.width, at.height));
}

QTreeWidget* makeTree(QWidget& parent) {
    auto* tree = new QTreeWidget(&parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    return tree;
}

}  // namespace

std::atomic<int> CSelectUserDialog::s_livePickers{0};

CSelectUserDialog::CSelectUserDialog(platform::WindowHandle target, QString titleSuffix,
                                     int answerFlag, bool forOtherProgram, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_nAnswerFlag(answerFlag),
      m_target(target),
      m_strTitleSuffix(std::move(titleSuffix)),
      m_bForOtherProgram(forOtherProgram) {
    s_livePickers.fetch_add(1);
    setModal(false);
    setWindowTitle(QString::fromUtf8(kTitle));
    CreateControls();
    ConnectControls();
    WatchKeys(*this);
    PlaceWindow();
    m_adapter = std::make_unique<platform::WindowAdapter>(static_cast<QWidget&>(*this), *this,
                                                          QStringLiteral("CSelectUserDialog"));
}

CSelectUserDialog::~CSelectUserDialog() {
    m_adapter.reset();
    // The trees' items point into the copies: the items go first, and
    // nothing is listed or asked for on the way out.
    const QSignalBlocker organizationBlocker(m_organizationTree);
    const QSignalBlocker myListBlocker(m_myListTree);
    m_organizationTree->clear();
    m_myListTree->clear();
    FreeItemData();
    s_livePickers.fetch_sub(1);
}

int CSelectUserDialog::LivePickerCount() {
    return s_livePickers.load();
}

void CSelectUserDialog::SetStatusImageList(const std::vector<QImage>& images) {
    statusImages() = images;
}

const std::vector<QImage>& CSelectUserDialog::StatusImageList() {
    return statusImages();
}

platform::WindowHandle CSelectUserDialog::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

void CSelectUserDialog::SetOwnerWindow(platform::WindowHandle target) {
    m_target = target;
}

platform::WindowHandle CSelectUserDialog::OwnerWindow() const {
    return m_target;
}

QStringList CSelectUserDialog::PendingDepartments() const {
    QMutexLocker locker(&m_lock);
    QStringList ids;
    for (const auto& [id, item] : m_pendingDepartments)
        ids.append(id);
    return ids;
}

std::intptr_t CSelectUserDialog::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t) {
    switch (message) {
        case UM_USER_STATUS_CHANGED:
            OnUserStatusChanged();
            break;
        case UM_SEARCH_USER_DONE:
            OnSearchDone();
            break;
        case UM_SEARCH_USER_RESULT_PICKER:
            OnDepartmentLoaded(reinterpret_cast<const _tagTreeData*>(wParam));
            break;
        case platform::WM_CLOSE:
            OnClose();
            break;
        case platform::WM_TIMER:
            if (wParam == kSearchEndTimer)
                EndPendingSearch("time-out");
            break;
        default:
            break;
    }
    return 0;
}

// The controls as the dialog's template lays them out, with the template's
// search kinds less the third ("아이디"), which the picker does not offer.
void CSelectUserDialog::CreateControls() {
    const DialogUnits units = DialogUnits::SetDialogFont(*this, QString::fromUtf8(kFontFace));
    resize(units.rect(0, 0, kWidthUnits, kHeightUnits).size());
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(true);
    place(*m_tabs, units, kTabsPlace);
    m_organizationTree = makeTree(*this);
    place(*m_organizationTree, units, kTreePlace);
    m_myListTree = makeTree(*this);
    place(*m_myListTree, units, kTreePlace);
    m_myListTree->hide();
    m_searchKind = new QComboBox(this);
    m_searchKind->addItem(QStringLiteral("이름"), kNameSearch);
    m_searchKind->addItem(QStringLiteral("부서"), kDepartmentSearch);
    place(*m_searchKind, units, kSearchKindPlace);
    m_searchKind->setFixedHeight(units.rect(0, 0, 0, kSearchEditPlace.height).height());
    m_searchEdit = new QLineEdit(this);
    place(*m_searchEdit, units, kSearchEditPlace);
    m_searchButton = new QPushButton(QStringLiteral("검색(&S)"), this);
    m_searchButton->setAutoDefault(false);
    m_searchButton->setEnabled(false);
    place(*m_searchButton, units, kSearchButtonPlace);
    m_userList = new QTreeWidget(this);
    m_userList->setRootIsDecorated(false);
    m_userList->setItemsExpandable(false);
    m_userList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_userList->header()->setMinimumSectionSize(0);
    m_userList->header()->setStretchLastSection(false);
    place(*m_userList, units, kListPlace);
    m_selectAllButton = new QPushButton(QStringLiteral("모두 선택(&A)"), this);
    place(*m_selectAllButton, units, kSelectAllPlace);
    m_addUserButton = new QPushButton(QStringLiteral("사용자 추가(&U)"), this);
    place(*m_addUserButton, units, kAddUserPlace);
    m_closeButton = new QPushButton(QStringLiteral("닫기(&C)"), this);
    place(*m_closeButton, units, kClosePlace);
    for (QPushButton* button : {m_selectAllButton, m_addUserButton, m_closeButton})
        button->setAutoDefault(false);
}

void CSelectUserDialog::ConnectControls() {
    connect(m_closeButton, &QPushButton::clicked, this, &CSelectUserDialog::OnClose);
    connect(m_searchButton, &QPushButton::clicked, this, &CSelectUserDialog::OnSearch);
    connect(m_addUserButton, &QPushButton::clicked, this, &CSelectUserDialog::OnAddUser);
    connect(m_selectAllButton, &QPushButton::clicked, this, &CSelectUserDialog::OnSelectAll);
    connect(m_searchEdit, &QLineEdit::textChanged, this,
            [this](const QString& word) { m_searchButton->setEnabled(!word.isEmpty()); });
    connect(m_tabs, &QTabBar::currentChanged, this, &CSelectUserDialog::OnTabSelChange);
    connect(m_organizationTree, &QTreeWidget::itemSelectionChanged, this,
            [this] { OnOrganizationSelChanged(SelectedItem(*m_organizationTree)); });
    // Expanding and collapsing both ask for the department again.
    connect(m_organizationTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        OnOrganizationItemExpanding(item);
        OnTreeItemExpanded(item, true);
    });
    connect(m_organizationTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        OnOrganizationItemExpanding(item);
        OnTreeItemExpanded(item, false);
    });
    connect(m_myListTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnTreeItemExpanded(item, true); });
    connect(m_myListTree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnTreeItemExpanded(item, false); });
    connect(m_myListTree, &QTreeWidget::itemSelectionChanged, this,
            [this] { ListMyListSelection(); });
    connect(m_userList, &QTreeWidget::itemDoubleClicked, this, [this] { OnAddUser(); });
    connect(m_userList, &QTreeWidget::itemSelectionChanged, this,
            &CSelectUserDialog::UpdateButtons);
}

// Enter anywhere in the picker starts a search.
void CSelectUserDialog::WatchKeys(QObject& object) {
    object.installEventFilter(this);
    for (QObject* child : object.findChildren<QObject*>())
        child->installEventFilter(this);
}

bool CSelectUserDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == m_userList->viewport())
        return ShowLabelTip(*static_cast<QHelpEvent*>(event));
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnSearch();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CSelectUserDialog::ShowLabelTip(const QHelpEvent& event) {
    const QModelIndex cell = m_userList->indexAt(event.pos());
    const QString text = cell.data(Qt::DisplayRole).toString();
    const QRect rect = m_userList->visualRect(cell);
    const int textWidth = m_userList->fontMetrics().horizontalAdvance(text);
    const int iconWidth = cell.column() == 0 ? m_userList->iconSize().width() : 0;
    // The cell's margins and icon take part of its width.
    const int margins = 2 * m_userList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
    if (!cell.isValid() || text.isEmpty() || textWidth + iconWidth + margins <= rect.width()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event.globalPos(), text, m_userList->viewport(), rect);
    return true;
}

// A picker for another program sits left of the requesting window, bottoms
// aligned; every other picker is centred. A requester of another program
// has no geometry here, so its picker is centred too.
void CSelectUserDialog::PlaceWindow() {
    QWidget* requester = parentWidget() ? parentWidget()->window() : nullptr;
    // The frame's margins are known once the window exists.
    create();
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QRect frame(QPoint(0, 0), size().grownBy(margins));
    if (m_bForOtherProgram && requester) {
        const QRect beside = requester->frameGeometry();
        frame.moveBottomRight(QPoint(beside.left() - 1, beside.bottom()));
    } else {
        const QScreen* screen = requester ? requester->screen() : QGuiApplication::primaryScreen();
        const QRect around = requester ? requester->frameGeometry()
                                       : (screen ? screen->availableGeometry() : QRect());
        frame.moveCenter(around.center());
    }
    move(frame.topLeft());
}

void CSelectUserDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QString title = QString::fromUtf8(kTitle);
    setWindowTitle(m_strTitleSuffix.isEmpty()
                       ? title
                       : QStringLiteral("%1 >> %2").arg(title, m_strTitleSuffix));
    CIMM::SetNativeMode(m_searchEdit);
}

void CSelectUserDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    setWindowTitle(QString::fromUtf8(kTitle) + QLatin1String(kHiddenTitleSuffix));
}

void CSelectUserDialog::closeEvent(QCloseEvent* event) {
    // The close box only hides the picker; its opener destroys it.
    event->ignore();
    OnClose();
}

bool CSelectUserDialog::InitializeSkin(const QString& skinName, QString& errorText,
                                       const CSkinManager* manager, bool skipLayout) {
    CSkinManager ownManager;
    if (!manager) {
        if (!ownManager.Open(skinName, QString::fromLatin1(kSkinFileName), errorText))
            return false;
        manager = &ownManager;
    }
    if (!ReadSkinDialogInfo(manager->GetDocument(), skinName, errorText))
        return false;
    if (!skipLayout) {
        m_bSkinApplied = true;
        ArrangeControls();
        if (!m_bControlsInitialized) {
            InitializeControls();
            m_bControlsInitialized = true;
        }
    }
    return true;
}

// The picker's look is its template's: the skin file is opened only to
// check that the skin holds it.
bool CSelectUserDialog::ReadSkinDialogInfo(SkinDocumentPtr, const QString&, QString&) {
    return true;
}

void CSelectUserDialog::ArrangeControls() {}

void CSelectUserDialog::InitializeControls() {
    m_treeImages = statusImages();
    m_listImages = statusImages();
    m_tabs->addTab(QStringLiteral("조직도"));
    m_tabs->addTab(QStringLiteral("내목록"));
    m_tabs->setGeometry(m_tabs->geometry().adjusted(0, 0, 0, -1));
    CDBEmulator& directory = CDBEmulator::Instance();
    m_layout =
        selectUserLayout(directory.GetConfigurationInfo(QStringLiteral("SELECTUSER_INDEX_USE")),
                         directory.GetConfigurationInfo(QStringLiteral("SELECTUSER_INDEX")));
    const int columns = int(m_layout.columns.size());
    m_userList->setColumnCount(columns);
    QStringList headers;
    for (const SelectUserColumn& column : m_layout.columns)
        headers.append(column.header);
    m_userList->setHeaderLabels(headers);
    for (int column = 0; column < columns; ++column) {
        m_userList->setColumnWidth(column, m_layout.columns[size_t(column)].width);
        m_userList->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The id column keeps its width; the others may be resized.
    m_userList->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_userList->header()->setSectionResizeMode(m_layout.idColumn, QHeaderView::Fixed);
    m_userList->setAllColumnsShowFocus(true);
    m_searchKind->setCurrentIndex(0);
    m_searchEdit->setFocus();
    UpdateButtons();
}

int CSelectUserDialog::IdColumn() const {
    return m_layout.idColumn;
}

QString CSelectUserDialog::RowId(const QTreeWidgetItem& row) const {
    return row.text(IdColumn());
}

QIcon CSelectUserDialog::StatusIcon(int index) const {
    if (index < 0 || size_t(index) >= m_listImages.size())
        return QIcon();
    return QIcon(QPixmap::fromImage(m_listImages[size_t(index)]));
}

QIcon CSelectUserDialog::UserIcon(const _tagTreeData& entry) const {
    return StatusIcon(entry.nState + (entry.nDetail == 1 ? 8 : 0));
}

void CSelectUserDialog::UpdateButtons() {
    const bool hasRows = m_userList->topLevelItemCount() > 0;
    m_selectAllButton->setEnabled(hasRows);
    m_addUserButton->setEnabled(hasRows && !m_userList->selectedItems().isEmpty());
}

void CSelectUserDialog::EnableSearch(bool enable) {
    m_searchKind->setEnabled(enable);
    m_searchEdit->setEnabled(enable);
    m_searchButton->setEnabled(enable && !m_searchEdit->text().isEmpty());
}

void CSelectUserDialog::CancelPendingSearch() {
    m_bSearchPending = false;
    m_strPendingSearchWord.clear();
    m_nPendingSearchKind = 0;
    ShowSearchCursor();
}

// Back to idle without the search's end; a late end is nobody's.
void CSelectUserDialog::EndPendingSearch(const char* reason) {
    platform::killTimer(handle(), kSearchEndTimer);
    if (!m_bSearchPending)
        return;
    CLogFile::Instance().Write(
        "[ WARNING ] CSelectUserDialog - the search ends without its end (%s).", reason);
    CClientSocketIOAgent::Instance().TakeSearchRequest(handle().toText());
    CancelPendingSearch();
    EnableSearch(true);
}

// The wait cursor over the list tells of a search under way.
void CSelectUserDialog::ShowSearchCursor() {
    if (m_bSearchPending)
        m_userList->viewport()->setCursor(Qt::WaitCursor);
    else
        m_userList->viewport()->unsetCursor();
}

void CSelectUserDialog::ShowSearchMessage(const char* text) {
    platform::PromptRequest request;
    request.caption = CQuarrowMessengerApp::Instance().GetAppName();
    request.text = QString::fromUtf8(text);
    request.icon = platform::PromptIcon::Information;
    request.owner = this;
    // A close asked for by another program may come while the box is open;
    // the picker then goes only once the box's own event loop has ended.
    ++m_nOpenBoxes;
    platform::prompt().ask(request);
    --m_nOpenBoxes;
    if (m_bDiscarded) {
        if (m_nOpenBoxes == 0)
            deleteLater();
        return;
    }
    m_searchEdit->setFocus();
}

void CSelectUserDialog::Discard() {
    hide();
    m_bDiscarded = true;
    if (m_nOpenBoxes == 0)
        deleteLater();
}

void CSelectUserDialog::OnSelectAll() {
    m_userList->selectAll();
    m_userList->setFocus();
}

// A closed picker keeps no search: its word is gone, its list is emptied
// when it opens again, and the logout that closes it ends the link the end
// would have come by.
void CSelectUserDialog::OnClose() {
    DeleteAllRows();
    m_searchEdit->clear();
    EndPendingSearch("closed");
    UpdateButtons();
    hide();
}

void CSelectUserDialog::ReloadTrees(bool rebuild) {
    if (rebuild) {
        {
            QMutexLocker locker(&m_lock);
            m_pendingDepartments.clear();
        }
        // Clearing a tree changes its current item: the listing below is
        // the one that counts.
        const QSignalBlocker organizationBlocker(m_organizationTree);
        const QSignalBlocker myListBlocker(m_myListTree);
        m_organizationTree->clear();
        m_myListTree->clear();
        FreeItemData();
        ExpandDepartment(QStringLiteral("0"), m_organizationTree->invisibleRootItem());
        FillMyFolders(QStringLiteral("0"), m_myListTree->invisibleRootItem());
        FillFavoriteGroups(QStringLiteral("0"), m_myListTree->invisibleRootItem());
    }
    if (m_tabs->currentIndex() == 1)
        ListMyListSelection();
    else
        ListOrganizationSelection();
}

CSelectUserDialog* OpenSelectUserDialog(QPointer<CSelectUserDialog>& picker,
                                        const SelectUserDialogRequest& request) {
    if (!picker) {
        auto* made = new CSelectUserDialog(request.target, request.titleSuffix, request.answerFlag,
                                           request.forOtherProgram, request.parent);
        QString errorText;
        if (!made->InitializeSkin(skinNameFrom(request.configFilePath), errorText)) {
            ShowSkinErrorBox(request.boxOwner != nullptr ? request.boxOwner
                                                         : static_cast<QObject*>(request.parent),
                             errorText);
            delete made;
            picker = nullptr;
            return nullptr;
        }
        picker = made;
    }
    picker->ReloadTrees(true);
    picker->show();
    picker->raise();
    picker->activateWindow();
    return picker;
}
