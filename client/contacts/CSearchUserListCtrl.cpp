#include "client/contacts/CSearchUserListCtrl.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/CCustomTreeCtrl.h"
#include "client/contacts/CCustomTreeCtrlDropTarget.h"
#include "client/contacts/ContactViewSupport.h"
#include "client/contacts/MainFrameActions.h"
#include "client/contacts/UserTreeRules.h"
#include "client/popups/UserPictureMenu.h"
#include "controls/CMultiLineToolTipCtrl.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "core/DroppedUsers.h"
#include "core/SettingsKeys.h"
#include "platform/Cp949Codec.h"
#include "platform/ui/WindowAdapter.h"

namespace {

// A row's image and presence travel with the row as its item data.
constexpr quintptr kRowFactsMark = quintptr(1) << 16;

quintptr packRowFacts(int image, int presence) {
    return kRowFactsMark | (quintptr(presence & 0xFF) << 8) | quintptr(image & 0xFF);
}

int imageOfFacts(quintptr data) {
    return (data & kRowFactsMark) ? int(data & 0xFF) : 0;
}

int presenceOfFacts(quintptr data) {
    return (data & kRowFactsMark) ? int((data >> 8) & 0xFF) : 0;
}

// The menu follows the right button, as a context menu does; the flag is
// only passed on.
constexpr std::uint32_t kTrackRightButton = 0x0002;

QString configuration(const char* key) {
    return CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(key));
}

// Draws the row's status image before the name in column 0.
class SearchUserItemDelegate : public QStyledItemDelegate {
public:
    explicit SearchUserItemDelegate(CSearchUserListCtrl& list)
        : QStyledItemDelegate(&list), list_(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != CSearchUserListCtrl::NameColumn)
            return;
        const std::vector<QImage>& images = list_.GetStatusImageList();
        const int image = list_.GetRowImage(index.row());
        if (image < 0 || image >= int(images.size()) || images[std::size_t(image)].isNull())
            return;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(QPixmap::fromImage(images[std::size_t(image)]));
        option->decorationSize = images[std::size_t(image)].size();
    }

private:
    CSearchUserListCtrl& list_;
};

// The handle the window itself was given (not an ancestor's).
platform::WindowHandle ownHandleOf(const QWidget* window) {
    for (const auto& entry : platform::WindowAdapter::adaptedWindows()) {
        if (entry.window == window)
            return entry.handle;
    }
    return {};
}

}  // namespace

CSearchUserListCtrl::CSearchUserListCtrl(QWidget* parent) : CSortListCtrl(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new SearchUserItemDelegate(*this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);

    m_toolTip = contactview::newUserToolTip(this);

    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);

    ReportListModel& rows = Rows();
    const auto idsChanged = [this] {
        if (!m_appending)
            MarkIdsChanged();
    };
    connect(&rows, &QAbstractItemModel::rowsInserted, this, idsChanged);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, idsChanged);
    connect(&rows, &QAbstractItemModel::modelReset, this, idsChanged);
    connect(&rows, &QAbstractItemModel::dataChanged, this, idsChanged);
    LockIdColumn();
}

CSearchUserListCtrl::~CSearchUserListCtrl() {
    EndDrag();
}

platform::WindowHandle CSearchUserListCtrl::CommandWindow() const {
    if (m_commandWindow)
        return m_commandWindow;
    return CCustomTreeCtrl::WindowHandleOf(parentWidget());
}

// --- rows ----------------------------------------------------------------

void CSearchUserListCtrl::RebuildIdIndex() const {
    m_idRows.clear();
    for (int row = 0; row < GetItemCount(); ++row)
        ++m_idRows[GetItemText(row, IdColumn)];
    m_idsKnown = true;
}

void CSearchUserListCtrl::SetRowFacts(int row, int image, int presence) {
    SetItemData(row, packRowFacts(image, presence));
    const QModelIndex name = Rows().index(row, NameColumn);
    viewport()->update(visualRect(name));
}

ReportListModel::Item CSearchUserListCtrl::ItemOf(const SearchUserRow& user) {
    return {QStringList{user.displayName, user.id, user.phoneText, user.department},
            packRowFacts(user.image, user.presence)};
}

bool CSearchUserListCtrl::TakeNewId(const QString& userId) {
    if (FindColumnText(IdColumn, userId))
        return false;
    ++m_idRows[userId];
    return true;
}

int CSearchUserListCtrl::AppendItems(std::vector<ReportListModel::Item> items) {
    m_appending = true;
    const int first = Rows().AppendItems(std::move(items));
    m_appending = false;
    return first;
}

int CSearchUserListCtrl::AppendUserRow(const SearchUserRow& user) {
    if (!TakeNewId(user.id))
        return -1;
    std::vector<ReportListModel::Item> items;
    items.push_back(ItemOf(user));
    return AppendItems(std::move(items));
}

int CSearchUserListCtrl::AppendSearchRows(const std::vector<SearchUserRow>& rows) {
    std::vector<ReportListModel::Item> items;
    items.reserve(rows.size());
    for (const SearchUserRow& row : rows) {
        // Taken as it is kept, so a second row of the batch with the id is
        // dropped too.
        if (TakeNewId(row.id))
            items.push_back(ItemOf(row));
    }
    const int added = int(items.size());
    AppendItems(std::move(items));
    return added;
}

bool CSearchUserListCtrl::FindColumnText(int column, const QString& text) const {
    if (column == IdColumn) {
        if (!m_idsKnown)
            RebuildIdIndex();
        return m_idRows.value(text) > 0;
    }
    for (int row = 0; row < GetItemCount(); ++row) {
        if (GetItemText(row, column) == text)
            return true;
    }
    return false;
}

int CSearchUserListCtrl::FindUserRow(const QString& userId) const {
    if (!FindColumnText(IdColumn, userId))
        return -1;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (GetItemText(row, IdColumn) == userId)
            return row;
    }
    return -1;
}

int CSearchUserListCtrl::GetRowImage(int row) const {
    return imageOfFacts(GetItemData(row));
}

int CSearchUserListCtrl::GetRowPresence(int row) const {
    return presenceOfFacts(GetItemData(row));
}

bool CSearchUserListCtrl::UpdateUserStatus(const QString& userId, int state) {
    const int row = FindUserRow(userId);
    if (row < 0)
        return false;
    SetItemText(row, NameColumn, GetItemText(row, NameColumn));
    SetRowFacts(row, searchRowImage(state, CDBEmulator::Instance().GetDetailNumber(userId)), state);
    return true;
}

int CSearchUserListCtrl::SetUserPhoneState(const QString& userId, int phoneState) {
    if (!FindColumnText(IdColumn, userId))
        return 0;
    const QString text = searchPhoneStateText(phoneState);
    int changed = 0;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (GetItemText(row, IdColumn) == userId) {
            SetItemText(row, PhoneColumn, text);
            ++changed;
        }
    }
    return changed;
}

// --- selection -----------------------------------------------------------

std::vector<int> CSearchUserListCtrl::GetSelectedRows() const {
    std::vector<int> rows;
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return rows;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (selection->isRowSelected(row, QModelIndex()))
            rows.push_back(row);
    }
    return rows;
}

void CSearchUserListCtrl::GetSelectedUserIds(QStringList& ids) const {
    ids.clear();
    for (const int row : GetSelectedRows())
        ids.append(GetItemText(row, IdColumn));
}

QStringList CSearchUserListCtrl::GetSelectedUserIds() const {
    QStringList ids;
    GetSelectedUserIds(ids);
    return ids;
}

void CSearchUserListCtrl::SetRowSelected(int row, bool selected) {
    if (row < 0 || row >= GetItemCount() || !selectionModel())
        return;
    const QModelIndex index = Rows().index(row, 0);
    selectionModel()->select(
        index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                   QItemSelectionModel::Rows);
    if (!selected && selectionModel()->currentIndex().row() == row)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int CSearchUserListCtrl::RowAt(const QPoint& viewportPoint) const {
    const QModelIndex index = indexAt(viewportPoint);
    return index.isValid() ? index.row() : -1;
}

// --- the id column -------------------------------------------------------

void CSearchUserListCtrl::LockIdColumn() {
    QHeaderView* columns = header();
    if (!columns)
        return;
    columns->setSectionsClickable(true);
    if (columns->count() > IdColumn && columns->sectionResizeMode(IdColumn) != QHeaderView::Fixed)
        columns->setSectionResizeMode(IdColumn, QHeaderView::Fixed);
    if (columns->property("searchListClicks").toBool())
        return;
    columns->setProperty("searchListClicks", true);
    connect(columns, &QHeaderView::sectionClicked, this, &CSearchUserListCtrl::OnColumnClick);
}

void CSearchUserListCtrl::updateGeometries() {
    // The view may replace the header and creates the columns later: the
    // id column is locked (and clicks sort) whatever header shows them.
    LockIdColumn();
    CSortListCtrl::updateGeometries();
}

// --- sorting -------------------------------------------------------------

void CSearchUserListCtrl::OnColumnClick(int column) {
    const std::vector<int> selected = GetSelectedRows();
    if (selected.size() == 1) {
        SetRowSelected(selected.front(), false);
        if (selectionModel())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (column != m_sortedColumn)
        m_sortAscending = true;
    SortColumn(column, m_sortAscending);
    m_sortedColumn = column;
    m_sortAscending = !m_sortAscending;
}

// --- tooltip -------------------------------------------------------------

void CSearchUserListCtrl::ResetToolTip() {
    m_toolTipRow = -1;
    m_toolTipText.clear();
}

void CSearchUserListCtrl::OnToolTipMouseMove(const QPoint& viewportPoint) {
    const int row = RowAt(viewportPoint);
    if (row < 0) {
        m_toolTip->DelTool(viewport());
        ResetToolTip();
        return;
    }
    if (row == m_toolTipRow)
        return;
    m_toolTip->DelTool(viewport());
    m_toolTipText.clear();
    CDBEmulator& directory = CDBEmulator::Instance();
    _tagTreeData entry;
    if (directory.GetUserInfoAtOrganization(GetItemText(row, IdColumn), entry)) {
        m_toolTipText = contactview::directoryUserToolTip(entry);
        m_toolTip->AddTool(viewport(), m_toolTipText);
    }
    m_toolTipRow = row;
}

bool CSearchUserListCtrl::viewportEvent(QEvent* event) {
    // The list shows its own tooltip; the view's item tooltips stay off.
    if (event->type() == QEvent::ToolTip)
        return true;
    return CSortListCtrl::viewportEvent(event);
}

// --- context menu --------------------------------------------------------

SearchListMenuFacts CSearchUserListCtrl::ContextMenuFacts() const {
    SearchListMenuFacts facts;
    const std::vector<int> selected = GetSelectedRows();
    facts.selectedCount = int(selected.size());
    facts.selectionHasOffline = std::any_of(selected.begin(), selected.end(),
                                            [this](int row) { return IsRowOffline(row); });
    if (selected.size() == 1)
        facts.singleSelectedId = GetItemText(selected.front(), IdColumn);
    facts.ownPresence = CMyInfo_::GetMyState();
    facts.useSms = configuration("USE_SMS") == u"Y";
    facts.useUc = configuration("USE_UC") == u"Y";
    facts.phoneLabel = configuration("PHONELABEL");
    const CIniReader settings =
        m_configFilePath.isEmpty() ? ClientSettingsReader() : CIniReader(m_configFilePath);
    facts.hideUserInfo = settings.GetString(QString::fromLatin1(settings::kMessengerAppInfo),
                                            QStringLiteral("HIDE_USER_INFO"), QString()) == u"1";
    return facts;
}

void CSearchUserListCtrl::ShowContextMenu(const QPoint& globalPos) {
    const SearchListMenuFacts facts = ContextMenuFacts();
    // The picture rows show the one selected user's picture while the menu
    // is open; without them no picture is bound.
    const QString pictureUser =
        searchListMenuHasPictureRows(facts) ? facts.singleSelectedId : QString();
    TrackUserPictureMenu(composeSearchListMenu(facts), pictureUser, QString(), kTrackRightButton,
                         globalPos, CommandWindow());
}

void CSearchUserListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    ShowContextMenu(event->globalPos());
    event->accept();
}

// --- dragging users out --------------------------------------------------

bool CSearchUserListCtrl::BeginDrag(const QPoint& globalPos) {
    if (m_dragging)
        return false;
    const std::vector<int> selected = GetSelectedRows();
    QRect bounds;
    for (const int row : selected) {
        const QRect rect =
            visualRect(Rows().index(row, 0)) | visualRect(Rows().index(row, GetColumnCount() - 1));
        bounds |= rect.intersected(viewport()->rect());
    }
    if (bounds.isEmpty())
        return false;
    QPixmap image(bounds.size());
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        for (const int row : selected) {
            const QRect rect = (visualRect(Rows().index(row, 0)) |
                                visualRect(Rows().index(row, GetColumnCount() - 1)))
                                   .intersected(viewport()->rect());
            if (!rect.isEmpty())
                painter.drawPixmap(rect.topLeft() - bounds.topLeft(), viewport()->grab(rect));
        }
    }
    QLabel* label = contactview::newDragImage(image);
    label->resize(image.size());
    const QPoint hotSpot = viewport()->mapFromGlobal(globalPos) - bounds.topLeft();
    label->setProperty("hotSpot", hotSpot);
    label->move(globalPos - hotSpot);
    label->show();
    m_dragImage = label;
    m_callAgents.clear();
    if (m_bus)
        m_callAgents = m_bus->findWindows(platform::WindowQuery{searchlist::kCallAgentClass, {}});
    m_dragging = true;
    OnDragMouseMove(globalPos);
    return true;
}

QWidget* CSearchUserListCtrl::WindowAt(const QPoint& globalPos) const {
    return contactview::widgetUnderDragImage(m_dragImage, globalPos);
}

std::vector<platform::BusAddress> CSearchUserListCtrl::CallAgentWindows() const {
    if (m_dragging || !m_bus)
        return m_callAgents;
    return m_bus->findWindows(platform::WindowQuery{searchlist::kCallAgentClass, {}});
}

std::vector<DropWindowFacts> CSearchUserListCtrl::DropChainOf(
    QWidget* window, const std::vector<platform::BusAddress>& agents,
    std::vector<DropChainLink>* links) const {
    std::vector<DropWindowFacts> chain;
    // Only windows tied to the message layer are windows to the rule; the
    // widgets inside them are their parts.
    for (QWidget* at = window; at; at = at->parentWidget()) {
        const platform::WindowHandle handle = ownHandleOf(at);
        if (!handle)
            continue;
        DropWindowFacts facts;
        facts.title = at->windowTitle();
        DropChainLink link{at, {}};
        for (const platform::BusAddress& agent : agents) {
            if (agent.handle == handle) {
                facts.className = searchlist::kCallAgentClass;
                link.address = agent;
            }
        }
        chain.push_back(facts);
        if (links)
            links->push_back(link);
    }
    return chain;
}

SearchDropTarget CSearchUserListCtrl::DropTargetOf(QWidget* window) const {
    if (!window)
        return SearchDropTarget::None;
    return searchDropTargetOf(DropChainOf(window, CallAgentWindows(), nullptr));
}

void CSearchUserListCtrl::OnDragMouseMove(const QPoint& globalPos) {
    if (m_dragImage)
        m_dragImage->move(globalPos - m_dragImage->property("hotSpot").toPoint());
    const QCursor cursor = IsAcceptedDropWindow(WindowAt(globalPos)) ? QCursor(Qt::DragMoveCursor)
                                                                     : QCursor(Qt::ForbiddenCursor);
    if (m_overrideCursor) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        m_overrideCursor = true;
    }
}

void CSearchUserListCtrl::EndDrag() {
    if (m_dragImage)
        m_dragImage->close();
    m_dragImage = nullptr;
    m_dragging = false;
    m_callAgents.clear();
    if (m_overrideCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_overrideCursor = false;
    }
}

void CSearchUserListCtrl::DropAt(const QPoint& globalPos) {
    QWidget* window = WindowAt(globalPos);
    const std::vector<platform::BusAddress> agents = m_callAgents;
    EndDrag();
    DropUsersOn(window, agents);
}

void CSearchUserListCtrl::DropSelectedUsersOn(QWidget* window) {
    DropUsersOn(window, CallAgentWindows());
}

void CSearchUserListCtrl::DropUsersOn(QWidget* window,
                                      const std::vector<platform::BusAddress>& agents) {
    if (!window)
        return;
    std::vector<DropChainLink> links;
    int agentAt = -1;
    const SearchDropTarget target =
        searchDropTargetOf(DropChainOf(window, agents, &links), &agentAt);
    if (target == SearchDropTarget::None)
        return;
    CDBEmulator& directory = CDBEmulator::Instance();
    for (const QString& id : GetSelectedUserIds()) {
        _tagTreeData user;
        if (!directory.GetUserInfoAtOrganization(id, user))
            continue;
        if (target == SearchDropTarget::CallAgent) {
            SendCallId(links[std::size_t(agentAt)].address, user);
            return;
        }
        CCustomTreeCtrl::SendDroppedUsers(links.front().window, DroppedUsers{user});
    }
}

void CSearchUserListCtrl::SendCallId(const platform::BusAddress& agent,
                                     const _tagTreeData& user) const {
    if (!m_bus)
        return;
    platform::CopyData record;
    record.code = CD_DROP_CALL_ID;
    record.data = platform::Cp949Codec::encode(contactview::callIdText(user.strID, user.strName));
    m_bus->send(agent, platform::WM_COPYDATA, std::uintptr_t(CommandWindow().toParam()),
                platform::copyDataParam(record), &record);
}

// --- mouse ---------------------------------------------------------------

void CSearchUserListCtrl::mousePressEvent(QMouseEvent* event) {
    m_pressOnSelection = false;
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = event->position().toPoint();
        m_dragAttempted = false;
        m_lastPressKeptSelection = false;
        const int row = RowAt(m_pressPoint);
        // A press on a selected row keeps the selection, so that all the
        // selected users can be dragged; the release alone selects the row.
        if (row >= 0 && event->modifiers() == Qt::NoModifier && selectionModel() &&
            selectionModel()->isRowSelected(row, QModelIndex())) {
            m_pressOnSelection = true;
            m_lastPressKeptSelection = true;
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
    }
    CSortListCtrl::mousePressEvent(event);
}

void CSearchUserListCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint globalPos = event->globalPosition().toPoint();
    if (m_dragging) {
        OnDragMouseMove(globalPos);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (event->buttons().testFlag(Qt::LeftButton)) {
        if (!m_dragAttempted && RowAt(m_pressPoint) >= 0 &&
            (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragAttempted = true;
            if (BeginDrag(globalPos))
                return;
        }
        if (m_dragAttempted)
            return;
    }
    OnToolTipMouseMove(point);
    CSortListCtrl::mouseMoveEvent(event);
}

void CSearchUserListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const bool dragAttempted = std::exchange(m_dragAttempted, false);
        const bool pressOnSelection = std::exchange(m_pressOnSelection, false);
        if (m_dragging) {
            DropAt(event->globalPosition().toPoint());
            return;
        }
        if (dragAttempted)
            return;
        if (pressOnSelection) {
            const int row = RowAt(m_pressPoint);
            if (row >= 0 && selectionModel()) {
                selectionModel()->setCurrentIndex(
                    Rows().index(row, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            event->accept();
            return;
        }
    }
    CSortListCtrl::mouseReleaseEvent(event);
}

void CSearchUserListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // After a press that kept the selection the base view does not know the
    // pressed row and would take the double-click for a new press: report
    // the double-click on the row here.
    if (event->button() == Qt::LeftButton && std::exchange(m_lastPressKeptSelection, false)) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            event->accept();
            emit doubleClicked(index);
            return;
        }
    }
    CSortListCtrl::mouseDoubleClickEvent(event);
}

// --- files from the desktop ----------------------------------------------

void CSearchUserListCtrl::SendFilesToSelectedUsers(const QStringList& files) {
    const QStringList ids = GetSelectedUserIds();
    if (ids.isEmpty())
        return;
    if (!m_actions) {
        CLogFile::Instance().Write("[ INFO ] No frame actions; %lld dropped files not sent.",
                                   static_cast<long long>(files.size()));
        return;
    }
    ComposeWindow* window = m_actions->SendFileToUsers(ids);
    if (window && !files.isEmpty())
        window->AddFiles(files);
}

bool CSearchUserListCtrl::DropFilesAt(const QMimeData& data, const QPoint& viewportPoint) {
    if (!CCustomTreeCtrlDropTarget::OffersFiles(data))
        return true;
    const int row = RowAt(viewportPoint);
    if (row < 0)
        return false;
    const QStringList files = CCustomTreeCtrlDropTarget::DroppedFiles(data);
    if (!files.isEmpty())
        SendFilesToSelectedUsers(files);
    return true;
}

void CSearchUserListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    m_fileDragSeen = true;
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CSearchUserListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    m_fileDragSeen = true;
    const QPoint point = event->position().toPoint();
    const int row = RowAt(point);
    if (row >= 0) {
        clearSelection();
        SetRowSelected(row, true);
    }
    contactview::scrollForFileDrag(*this, point);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CSearchUserListCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
}

void CSearchUserListCtrl::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    const bool seen = std::exchange(m_fileDragSeen, false);
    if (!seen || !data) {
        event->accept();
        return;
    }
    if (DropFilesAt(*data, event->position().toPoint())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}
