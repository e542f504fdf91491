// The user picker's trees, its user list, its searches and its answers.

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QMutexLocker>
#include <QTabBar>
#include <QTreeWidget>

#include "client/contacts/CSelectUserDialog.h"
#include "client/contacts/SearchWordRule.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/ClientMessages.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

namespace {

constexpr const char* kLoadingText = "불러들이는 중...";
constexpr const char* kMyDepartmentName = "내부서";
constexpr const char* kMyDepartmentId = "1";
constexpr const char* kHiddenParent = "HIDDEN";
constexpr const char* kEmptyWordText = "검색어를 입력하여 주세요!";
constexpr const char* kShortWordText = "검색어는 최소 두자 이상이어야 합니다.";
constexpr int kCollapsedImage = 6;
constexpr int kExpandedImage = 7;
constexpr char kFolderKind = 'O';
constexpr char kFavoriteKind = 'F';
constexpr char kUserKind = 'o';

bool isDepartmentState(int state) {
    return state == 6 || state == 7;
}

bool isUserState(int state) {
    return state >= 0 && state <= 5;
}

// "내부서" first, then favourite groups, then by sort key.
bool groupComesFirst(const _tagTreeData& left, const _tagTreeData& right) {
    const bool leftMine = left.strName == QString::fromUtf8(kMyDepartmentName);
    const bool rightMine = right.strName == QString::fromUtf8(kMyDepartmentName);
    if (leftMine != rightMine)
        return leftMine;
    const bool leftFavorite = left.chKind == kFavoriteKind;
    const bool rightFavorite = right.chKind == kFavoriteKind;
    if (leftFavorite != rightFavorite)
        return leftFavorite;
    return leadingDecimal(left.strSortOrder) < leadingDecimal(right.strSortOrder);
}

}  // namespace

const _tagTreeData* CSelectUserDialog::EntryOf(const QTreeWidgetItem* item) {
    if (!item)
        return nullptr;
    return reinterpret_cast<const _tagTreeData*>(item->data(0, kEntryRole).value<quintptr>());
}

QTreeWidgetItem* CSelectUserDialog::SelectedItem(const QTreeWidget& tree) {
    const QList<QTreeWidgetItem*> selected = tree.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void CSelectUserDialog::FreeItemData() {
    m_itemData.clear();
}

_tagTreeData* CSelectUserDialog::CopyEntry(const _tagTreeData& entry, char kind) {
    auto copy = std::make_unique<_tagTreeData>();
    copy->strID = entry.strID;
    copy->strName = entry.strName;
    copy->strAddress = entry.strAddress;
    copy->strParentID = entry.strParentID;
    copy->nState = entry.nState;
    copy->strSortOrder = entry.strSortOrder;
    copy->nDetail = entry.nDetail;
    copy->chKind = kind;
    m_itemData.push_back(std::move(copy));
    return m_itemData.back().get();
}

QTreeWidgetItem* CSelectUserDialog::AddTreeItem(QTreeWidgetItem* parent, const QString& label,
                                                const _tagTreeData* entry) {
    auto* item = new QTreeWidgetItem(parent, QStringList(label));
    item->setIcon(0, StatusIcon(kCollapsedImage));
    if (entry)
        item->setData(0, kEntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
    return item;
}

void CSelectUserDialog::SortChildren(QTreeWidgetItem* parent) {
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](const QTreeWidgetItem* left, const QTreeWidgetItem* right) {
                         const _tagTreeData* leftEntry = EntryOf(left);
                         const _tagTreeData* rightEntry = EntryOf(right);
                         if (!leftEntry || !rightEntry)
                             return leftEntry != nullptr && rightEntry == nullptr;
                         return groupComesFirst(*leftEntry, *rightEntry);
                     });
    parent->addChildren(children);
}

void CSelectUserDialog::ExpandDepartment(const QString& parentId, QTreeWidgetItem* parent) {
    std::vector<_tagTreeData> departments;
    CDBEmulator::Instance().GetChildDepartments(parentId, departments);
    const QString loading = QString::fromUtf8(kLoadingText);
    if (!departments.empty()) {
        for (int child = parent->childCount() - 1; child >= 0; --child) {
            if (parent->child(child)->text(0) == loading)
                delete parent->takeChild(child);
        }
    }
    for (const _tagTreeData& department : departments) {
        if (department.strParentID == QLatin1String(kHiddenParent))
            continue;
        const _tagTreeData* copy =
            CopyEntry(department, isDepartmentState(department.nState) ? kFolderKind : kUserKind);
        QTreeWidgetItem* item =
            AddTreeItem(parent, FormatUserDisplayName(department.strName, 0), copy);
        // Every department shows an expand button before its rows are known.
        AddTreeItem(item, loading, nullptr);
    }
    SortChildren(parent);
}

void CSelectUserDialog::FillMyFolders(const QString& folderId, QTreeWidgetItem* parent) {
    std::vector<_tagTreeData> entries;
    CDBEmulator::Instance().GetMyFolderItems(folderId, entries);
    for (const _tagTreeData& entry : entries) {
        if (isUserState(entry.nState) || entry.strParentID == QLatin1String(kHiddenParent))
            continue;
        const _tagTreeData* copy = CopyEntry(entry, kFolderKind);
        QTreeWidgetItem* item = AddTreeItem(parent, entry.strName, copy);
        FillMyFolders(entry.strID, item);
    }
    SortChildren(parent);
}

void CSelectUserDialog::FillFavoriteGroups(const QString& folderId, QTreeWidgetItem* parent) {
    std::vector<_tagTreeData> entries;
    CDBEmulator::Instance().GetFavoriteItems(folderId, entries);
    for (const _tagTreeData& entry : entries) {
        if (isUserState(entry.nState))
            continue;
        const _tagTreeData* copy = CopyEntry(entry, kFavoriteKind);
        QTreeWidgetItem* item = AddTreeItem(parent, entry.strName, copy);
        FillFavoriteGroups(entry.strID, item);
    }
    SortChildren(parent);
}

void CSelectUserDialog::DeleteAllRows() {
    m_userList->clear();
}

void CSelectUserDialog::FillUserList(const std::vector<_tagTreeData>& entries) {
    m_userList->setUpdatesEnabled(false);
    DeleteAllRows();
    CDBEmulator& directory = CDBEmulator::Instance();
    QSet<QString> listed;
    QList<QTreeWidgetItem*> rows;
    for (const _tagTreeData& entry : entries) {
        if (isDepartmentState(entry.nState) || listed.contains(entry.strID))
            continue;
        if (directory.GetParentId(entry.strID).isEmpty())
            continue;
        listed.insert(entry.strID);
        const QString nameText = directory.GetUserName(entry.strID);
        // The label the search tab gives the user, not the raw name text.
        const QString displayName = FormatUserDisplayName(nameText, 0);
        const QString department = selectUserDepartmentName(entry.strID);
        auto* row = new QTreeWidgetItem();
        row->setIcon(0, UserIcon(entry));
        row->setData(0, kSortKeyRole, leadingDecimal(entry.strSortOrder));
        row->setData(0, kPickedNameRole, displayName);
        row->setData(0, kPickedDepartmentRole, department);
        if (m_layout.configured) {
            const QStringList details = selectUserDetailParts(nameText);
            row->setText(0, entry.strID);
            for (size_t column = 1; column < m_layout.columns.size(); ++column) {
                row->setText(int(column), selectUserColumnValue(m_layout.columns[column].code,
                                                                entry.strID, details, department));
            }
        } else {
            row->setText(0, displayName);
            row->setText(1, department);
            row->setText(2, entry.strID);
        }
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem* left, QTreeWidgetItem* right) {
        return left->data(0, kSortKeyRole).toInt() < right->data(0, kSortKeyRole).toInt();
    });
    m_userList->addTopLevelItems(rows);
    m_userList->setUpdatesEnabled(true);
    m_userList->viewport()->update();
    UpdateButtons();
}

void CSelectUserDialog::ListOrganizationSelection() {
    const _tagTreeData* entry = EntryOf(SelectedItem(*m_organizationTree));
    if (entry)
        ListDepartmentUsers(entry->strID);
    else
        DeleteAllRows();
    UpdateButtons();
}

void CSelectUserDialog::ListMyListSelection() {
    const _tagTreeData* entry = EntryOf(SelectedItem(*m_myListTree));
    if (entry)
        ListGroupUsers(entry->strID, entry->chKind);
    else
        DeleteAllRows();
    UpdateButtons();
}

void CSelectUserDialog::ListDepartmentUsers(const QString& departmentId) {
    CancelPendingSearch();
    EnableSearch(true);
    std::vector<_tagTreeData> users;
    CDBEmulator::Instance().GetChildUsers(departmentId, users);
    FillUserList(users);
}

void CSelectUserDialog::ListGroupUsers(const QString& groupId, char kind) {
    CancelPendingSearch();
    EnableSearch(true);
    CDBEmulator& directory = CDBEmulator::Instance();
    std::vector<_tagTreeData> users;
    if (groupId == QLatin1String(kMyDepartmentId))
        directory.GetMyDepartmentMembers(users);
    else if (kind == kFavoriteKind)
        directory.GetFavoriteItems(groupId, users);
    else
        directory.GetMyFolderItems(groupId, users);
    FillUserList(users);
}

void CSelectUserDialog::ListSearchResult(int kind, const QString& word) {
    std::vector<_tagTreeData> users;
    if (CDBEmulator::Instance().SearchOrganization(kind, word, users))
        FillUserList(users);
}

void CSelectUserDialog::OnTabSelChange(int index) {
    const bool organization = index == 0;
    m_organizationTree->setVisible(organization);
    m_myListTree->setVisible(!organization);
    if (organization)
        ListOrganizationSelection();
    else
        ListMyListSelection();
}

void CSelectUserDialog::OnOrganizationSelChanged(QTreeWidgetItem* item) {
    if (const _tagTreeData* entry = EntryOf(item))
        CClientSocketIOAgent::Instance().SendUSR_Window(entry->strID, handle());
}

void CSelectUserDialog::OnOrganizationItemExpanding(QTreeWidgetItem* item) {
    const _tagTreeData* entry = EntryOf(item);
    if (!entry || item->childCount() == 0)
        return;
    CClientSocketIOAgent::Instance().SendUSR_Window(entry->strID, handle());
    QMutexLocker locker(&m_lock);
    m_pendingDepartments.emplace(entry->strID, item);
}

void CSelectUserDialog::OnTreeItemExpanded(QTreeWidgetItem* item, bool expanded) {
    item->setIcon(0, StatusIcon(expanded ? kExpandedImage : kCollapsedImage));
}

void CSelectUserDialog::OnDepartmentLoaded(const _tagTreeData* department) {
    QTreeWidgetItem* item = nullptr;
    if (department) {
        QMutexLocker locker(&m_lock);
        const auto found = m_pendingDepartments.find(department->strID);
        if (found != m_pendingDepartments.end()) {
            item = found->second;
            m_pendingDepartments.erase(found);
        }
    }
    if (item && item->childCount() > 0 &&
        item->child(0)->text(0) == QString::fromUtf8(kLoadingText)) {
        delete item->takeChild(0);
        if (const _tagTreeData* entry = EntryOf(item))
            ExpandDepartment(entry->strID, item);
    }
    ListOrganizationSelection();
}

void CSelectUserDialog::OnSearch() {
    DeleteAllRows();
    UpdateButtons();
    const QString word = m_searchEdit->text();
    if (word.isEmpty()) {
        ShowSearchMessage(kEmptyWordText);
        return;
    }
    if (search_word::codePageCharacterCount(word) < search_word::kMinimumCharacters) {
        ShowSearchMessage(kShortWordText);
        return;
    }
    const int kind = m_searchKind->currentData().toInt();
    if (!CClientSocketIOAgent::Instance().SendUSEARCH(kind, word, handle())) {
        // Nothing went out (the link is down, or the word holds a character
        // a request cannot carry), so no end will come: the picker stays idle.
        CLogFile::Instance().Write("[ ERROR ] CSelectUserDialog - the search could not be sent.");
        return;
    }
    m_bSearchPending = true;
    m_nPendingSearchKind = kind;
    m_strPendingSearchWord = word;
    ShowSearchCursor();
    EnableSearch(false);
    platform::setTimer(handle(), kSearchEndTimer, kSearchEndTimeoutMs);
}

void CSelectUserDialog::OnSearchDone() {
    platform::killTimer(handle(), kSearchEndTimer);
    if (m_bSearchPending)
        ListSearchResult(m_nPendingSearchKind, m_strPendingSearchWord);
    CancelPendingSearch();
    EnableSearch(true);
}

void CSelectUserDialog::OnUserStatusChanged() {
    CDBEmulator& directory = CDBEmulator::Instance();
    for (int index = 0; index < m_userList->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = m_userList->topLevelItem(index);
        _tagTreeData entry;
        if (directory.GetUserInfoAtOrganization(RowId(*row), entry))
            row->setIcon(0, UserIcon(entry));
    }
}

// The rows selected, top first, go to the target: their ids to a window of
// this program, a "name:id:department;" text to another program.
void CSelectUserDialog::OnAddUser() {
    m_pickedIds.clear();
    std::vector<PickedUser> picked;
    for (int index = 0; index < m_userList->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = m_userList->topLevelItem(index);
        if (!row->isSelected())
            continue;
        m_pickedIds.append(RowId(*row));
        picked.push_back({row->data(0, kPickedNameRole).toString(), RowId(*row),
                          row->data(0, kPickedDepartmentRole).toString()});
    }
    if (m_bForOtherProgram) {
        const platform::CopyData record{CD_PICKED_USERS,
                                        platform::Cp949Codec::encode(pickedUsersText(picked))};
        platform::sendMessage(m_target, platform::WM_COPYDATA,
                              static_cast<std::uintptr_t>(handle().value()),
                              platform::copyDataParam(record));
    } else {
        platform::sendMessage(m_target, UM_DROP_USERS,
                              reinterpret_cast<std::uintptr_t>(&m_pickedIds), m_nAnswerFlag);
    }
}
