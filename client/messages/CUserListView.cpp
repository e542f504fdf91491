#include "client/messages/CUserListView.h"

#include <algorithm>

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include "client/messages/RecipientListOwner.h"
#include "client/messages/RecipientProgressDelegate.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/DroppedUsers.h"
#include "core/FormatUserDisplayName.h"
#include "core/TreeData.h"
#include "platform/ui/WindowAdapter.h"

namespace {

const char* const kClassName = "Tessaly_UserListView";
const char* const kAddUserText = "사용자 추가(&A)\tCtrl + A";
const char* const kDeleteUserText = "사용자 삭제(&D)\tCtrl + D";
constexpr int kDisplayNameForm = 1;
constexpr int kColumnWidths[RecipientListModel::kColumnCount] = {0, 150, 150, 230};

// The department of a user: the first part of the department's own name
// text; none at the top of the chart.
QString DepartmentNameOf(const QString& departmentId) {
    if (departmentId.isEmpty() || departmentId == u"0" || departmentId == u"ZERO")
        return QString();
    QString name, second, third, fourth;
    GetUserDetailParts(CDBEmulator::Instance().GetUserName(departmentId), name, second, third,
                       fourth);
    return name;
}

}  // namespace

CUserListView::CUserListView(QWidget* parent)
    : QTableView(parent),
      m_model(new RecipientListModel(this)),
      m_delegate(new RecipientProgressDelegate(this)) {
    setModel(m_model);
    setItemDelegateForColumn(RecipientListModel::kStateColumn, m_delegate);
    m_adapter =
        std::make_unique<platform::WindowAdapter>(*this, *this, QString::fromLatin1(kClassName));
}

CUserListView::~CUserListView() {
    m_adapter.reset();
}

platform::WindowHandle CUserListView::handle() const {
    return m_adapter ? m_adapter->handle() : platform::WindowHandle();
}

void CUserListView::InitColumns() {
    // The trees find the list by its title, from the window under the
    // pointer: that is the list's viewport.
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    viewport()->setWindowTitle(QString::fromLatin1(kWindowTitle));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    verticalHeader()->hide();
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setEnabled(false);
    for (int column = 0; column < RecipientListModel::kColumnCount; ++column)
        setColumnWidth(column, kColumnWidths[column]);
    setColumnHidden(RecipientListModel::kIdColumn, true);
}

void CUserListView::AddRecipients(const QStringList& userIds) {
    const QString ownId = CMyInfo_::GetUserId();
    for (const QString& userId : userIds) {
        _tagTreeData entry;
        if (userId == ownId || !CDBEmulator::Instance().GetUserInfoAtOrganization(userId, entry))
            continue;
        AddRecipient(userId, entry.strName, entry.strParentID);
    }
}

int CUserListView::AddRecipient(const QString& userId, const QString& nameText,
                                const QString& departmentId) {
    return m_model->AppendRow(userId, FormatUserDisplayName(nameText, kDisplayNameForm),
                              DepartmentNameOf(departmentId));
}

bool CUserListView::ContainsUser(const QString& userId) const {
    return m_model->FindUser(userId) >= 0;
}

int CUserListView::GetRowCount() const {
    return m_model->rowCount();
}

QString CUserListView::GetRowUserId(int row) const {
    const RecipientListModel::Row* at = m_model->RowAt(row);
    return at != nullptr ? at->userId : QString();
}

QString CUserListView::GetRowDisplayName(int row) const {
    const RecipientListModel::Row* at = m_model->RowAt(row);
    return at != nullptr ? at->displayName : QString();
}

std::int64_t CUserListView::GetRowValue(int row) const {
    const RecipientListModel::Row* at = m_model->RowAt(row);
    return at != nullptr ? at->value : RecipientListModel::kNotDelivered;
}

void CUserListView::SetRowValue(int row, std::int64_t value) {
    m_model->SetValue(row, value);
}

void CUserListView::SetRowProgress(int row, int position, bool showPercent) {
    if (m_model->SetProgress(row, position, showPercent))
        viewport()->repaint(visualRect(m_model->index(row, RecipientListModel::kStateColumn)));
}

void CUserListView::SetRowStateText(int row, const QString& text) {
    m_model->SetStateText(row, text);
}

const CProgressCtrlEx* CUserListView::GetRowProgress(int row) const {
    const RecipientListModel::Row* at = m_model->RowAt(row);
    return at != nullptr ? &at->progress : nullptr;
}

QString CUserListView::GetItemText(int row, int column) const {
    return column == kUserIdColumn ? GetRowUserId(row) : GetRowDisplayName(row);
}

void CUserListView::DeleteRow(int row) {
    m_model->RemoveRow(row);
}

bool CUserListView::IsOwnerSending() const {
    return m_owner != nullptr && m_owner->IsSending();
}

void CUserListView::DeleteSelectedRows() {
    if (IsOwnerSending())
        return;
    std::vector<int> rows;
    for (const QModelIndex& selected : selectionModel()->selectedRows())
        rows.push_back(selected.row());
    // From the highest row down, so that each row still stands where it was
    // selected when its turn comes.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_model->RemoveRow(row);
    if (m_owner != nullptr)
        m_owner->UpdateRecipientCount();
}

void CUserListView::OnAddUserCommand() {
    if (IsOwnerSending() || m_owner == nullptr)
        return;
    m_owner->ShowUserPicker();
}

bool CUserListView::RunCommand(int command) {
    if (command == kAddUserCommand) {
        OnAddUserCommand();
        return true;
    }
    if (command == kDeleteUserCommand) {
        DeleteSelectedRows();
        return true;
    }
    return false;
}

std::unique_ptr<QMenu> CUserListView::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>(QStringLiteral("USERLIST"));
    QAction* add = menu->addAction(QString::fromUtf8(kAddUserText));
    add->setData(kAddUserCommand);
    QAction* remove = menu->addAction(QString::fromUtf8(kDeleteUserText));
    remove->setData(kDeleteUserCommand);
    remove->setEnabled(selectionModel()->hasSelection());
    return menu;
}

void CUserListView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (IsOwnerSending())
        return;
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    const QAction* chosen = menu->exec(event->globalPos());
    if (chosen != nullptr)
        RunCommand(chosen->data().toInt());
}

// Only the letters count with Ctrl: the number-pad keys that share their
// lower-case codes do nothing here.
void CUserListView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers().testFlag(Qt::ControlModifier) &&
        !event->modifiers().testFlag(Qt::KeypadModifier)) {
        const int command = event->key() == Qt::Key_A   ? kAddUserCommand
                            : event->key() == Qt::Key_D ? kDeleteUserCommand
                                                        : 0;
        if (command != 0) {
            RunCommand(command);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

RecipientListOwner* CUserListView::DropTarget() const {
    return m_owner != nullptr && !m_owner->IsSending() ? m_owner : nullptr;
}

// Each dropped user goes to the owner on its own, the owner asked anew each
// time, as the owner's own add of one user decides about each.
std::intptr_t CUserListView::OnDropUsers(std::uintptr_t wParam, std::intptr_t lParam) {
    const DroppedUsers* users = droppedUsersOf(wParam, lParam);
    if (users == nullptr)
        return 0;
    for (const _tagTreeData& user : *users) {
        RecipientListOwner* target = DropTarget();
        if (target == nullptr)
            continue;
        const DroppedUsers one{user};
        platform::sendMessage(target->DropTargetWindow(), UM_ADD_USERS, droppedUsersParam(one),
                              kDroppedUsersList);
    }
    return 0;
}

std::intptr_t CUserListView::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
    if (message == UM_ADD_USERS)
        return OnDropUsers(wParam, lParam);
    if (message == platform::WM_COMMAND) {
        const int command = static_cast<int>(wParam & 0xFFFF);
        return RunCommand(command) ? 1 : 0;
    }
    return 0;
}
