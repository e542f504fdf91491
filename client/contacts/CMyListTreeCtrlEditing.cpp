// The edits of the user's own groups. Each keeps three things in step: the
// items and records, the directory's my-folder rows, and the server, which
// gets one my-list packet per change. The tree and the rows change first;
// the lock is given up before the packet goes out.

#include <algorithm>

#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/UserTreeRules.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"

namespace {

CClientSocketIOAgent& server() {
    return CClientSocketIOAgent::Instance();
}

}  // namespace

bool CMyListTreeCtrl::AddUsersToGroup(const QString& key, const QString& userId) {
    Lock hold(m_lock);
    const TreeItem group = GetGroupItem(key);
    if (!group || HasUserUnderGroup(group, userId) || !GetItemData(group))
        return false;
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString name = directory.GetUserName(userId);
    const int state = directory.GetUserState(userId);
    if (state > 7 || name.isEmpty())
        return false;
    if (m_groupFilter != 1 || state != 0) {
        _tagTreeData* record = FindRecord(m_users, userId);
        if (!record)
            record = CreateUserRecord(m_users, userId, directory.GetDetailNumber(userId), 'm');
        const TreeItem item = InsertUserItem(*record, group, false);
        UpdateGroupLabel(group);
        SortChildren(group);
        Expand(group, TVE_EXPAND);
        SelectItem(item);
    } else {
        SelectItem(group);
    }
    directory.AddMyFolder(userId, key, name, QString::number(state));
    hold.unlock();
    server().SendUserAdd(userId, key, name);
    return true;
}

// A new group has no order of its own in the directory. It takes the
// largest order number among the groups beside it: inserted last and sorted
// stably, it stays after them instead of moving before every group whose
// order is above zero.
TreeItem CMyListTreeCtrl::AddGroup(TreeItem parent, const QString& name) {
    Lock hold(m_lock);
    if (name.isEmpty())
        return 0;
    QString parentKey = kRootKey;
    if (parent != kTreeRoot) {
        const _tagTreeData* parentRecord = GetItemData(parent);
        if (!parentRecord || !IsGroupItem(parent))
            return 0;
        parentKey = parentRecord->strID;
    }
    int siblingOrder = 0;
    for (TreeItem child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
        const _tagTreeData* sibling = GetItemData(child);
        if (IsGroupItem(child) && sibling)
            siblingOrder = std::max(siblingOrder, leadingDecimal(sibling->strSortOrder));
    }
    ++m_highestGroupKey;
    const QString key = QString::number(static_cast<unsigned long>(m_highestGroupKey));

    _tagTreeData row;
    row.strID = key;
    row.strParentID = parentKey;
    row.strName = name;
    row.strSortOrder = QString::number(siblingOrder);
    row.nState = 6;
    row.nDetail = 0;
    _tagTreeData* record = CreateGroupRecord(row, 'M');
    const TreeItem item =
        InsertItem(QStringLiteral("%1 (0/0)").arg(name), usertree::kGroupClosedImage,
                   usertree::kGroupClosedImage, record, parent, kInsertLast);
    AddRecordItem(*record, item);
    m_groupItems[key] = item;

    CDBEmulator::Instance().AddMyFolder(key, parentKey, name, QStringLiteral("6"));
    SortChildren(parent);
    Expand(parent, TVE_EXPAND);
    SelectItem(item);
    hold.unlock();
    server().SendGroupAdd(key, parentKey, name);
    return item;
}

// Both leave the locking to AddGroup, which gives the lock up for its packet.
TreeItem CMyListTreeCtrl::AddTopGroup(const QString& name) {
    return AddGroup(kTreeRoot, name);
}

TreeItem CMyListTreeCtrl::AddSubGroup(const QString& parentKey, const QString& name) {
    const TreeItem parent = GetGroupItem(parentKey);
    return parent ? AddGroup(parent, name) : TreeItem{0};
}

bool CMyListTreeCtrl::RemoveUserFromGroup(TreeItem userItem) {
    Lock hold(m_lock);
    if (!IsUserItem(userItem))
        return false;
    _tagTreeData* record = GetItemData(userItem);
    const TreeItem group = GetParentItem(userItem);
    const _tagTreeData* groupRecord = group ? GetItemData(group) : nullptr;
    if (!record || !groupRecord)
        return false;
    const QString userId = record->strID;
    const QString key = groupRecord->strID;
    CDBEmulator::Instance().RemoveMyFolderEntry(userId, key);
    DeleteItem(userItem);
    RemoveRecordItem(*record, userItem);
    UpdateGroupLabel(group);
    hold.unlock();
    server().SendUserDel(userId, key);
    return true;
}

bool CMyListTreeCtrl::DeleteGroup(TreeItem groupItem) {
    Lock hold(m_lock);
    if (!IsGroupItem(groupItem) || !GetItemData(groupItem))
        return false;
    // Always the current first child, each removal telling the server of its
    // own part before the group's "GroupDel".
    while (const TreeItem child = GetChildItem(groupItem)) {
        const _tagTreeData* childRecord = GetItemData(child);
        const bool user = childRecord && childRecord->nState >= 0 && childRecord->nState <= 5;
        hold.unlock();
        const bool removed = user ? RemoveUserFromGroup(child) : DeleteGroup(child);
        hold.lock();
        // A child that neither removal takes (it has no record) would stop
        // the walk for good: it leaves the tree without a packet.
        if (!removed && GetChildItem(groupItem) == child) {
            ForgetSubtreeItems(child);
            if (_tagTreeData* childData = GetItemData(child))
                RemoveRecordItem(*childData, child);
            DeleteItem(child);
        }
    }
    _tagTreeData* record = GetItemData(groupItem);
    if (!record)
        return false;
    const QString key = record->strID;
    if (m_groupFilter == 1) {
        // While filtering, the group's offline users have no item, yet they
        // are below it as much as the shown ones: their rows go too, each
        // told to the server, before the group's own "GroupDel".
        CDBEmulator& directory = CDBEmulator::Instance();
        std::vector<_tagTreeData> rows;
        directory.GetMyFolderItems(key, rows);
        for (const _tagTreeData& row : rows) {
            if (row.nState == 6 || row.nState == 7 || directory.GetParentId(row.strID).isEmpty())
                continue;
            directory.RemoveMyFolderEntry(row.strID, key);
            hold.unlock();
            server().SendUserDel(row.strID, key);
            hold.lock();
        }
        record = GetItemData(groupItem);
        if (!record)
            return false;
    }
    const QString parentKey = GroupKeyOf(GetParentItem(groupItem));
    DeleteItem(groupItem);
    const auto mapped = m_groupItems.find(key);
    if (mapped != m_groupItems.end() && mapped->second == groupItem)
        m_groupItems.erase(mapped);
    CDBEmulator::Instance().RemoveMyFolderEntry(key, parentKey);
    EraseGroupRecord(record);
    hold.unlock();
    server().SendGroupDel(key, parentKey);
    return true;
}

bool CMyListTreeCtrl::MoveUserToGroup(TreeItem userItem, TreeItem groupItem) {
    Lock hold(m_lock);
    _tagTreeData* record = GetItemData(userItem);
    const TreeItem oldGroup = userItem ? GetParentItem(userItem) : 0;
    if (!IsUserItem(userItem) || !record || !oldGroup || !IsGroupItem(oldGroup) ||
        !IsGroupItem(groupItem))
        return false;
    DeleteItem(userItem);
    RemoveRecordItem(*record, userItem);
    UpdateGroupLabel(oldGroup);
    const TreeItem item = InsertUserItem(*record, groupItem, false);
    UpdateGroupLabel(groupItem);
    SortChildren(groupItem);
    Expand(groupItem, TVE_EXPAND);
    SelectItem(item);
    const QString oldKey = GroupKeyOf(oldGroup);
    const _tagTreeData* target = GetItemData(groupItem);
    if (!target)
        return true;
    const QString userId = record->strID;
    const QString newKey = target->strID;
    CDBEmulator::Instance().MoveMyFolderEntry(userId, oldKey, newKey);
    hold.unlock();
    server().SendUserMove(userId, oldKey, newKey);
    return true;
}

bool CMyListTreeCtrl::CommitGroupRename(TreeItem groupItem, const QString& name) {
    Lock hold(m_lock);
    const _tagTreeData* itemRecord = GetItemData(groupItem);
    if (!IsGroupItem(groupItem) || !itemRecord)
        return false;
    const QString key = itemRecord->strID;
    const QString parentKey = GroupKeyOf(GetParentItem(groupItem));
    CDBEmulator::Instance().ModifyMyFolderRow(key, parentKey, name, QStringLiteral("6"));
    for (const auto& record : m_groupRecords) {
        if (record->strID == key) {
            record->strName = name;
            break;
        }
    }
    hold.unlock();
    server().SendGroupMod(key, parentKey, name);
    return true;
}

void CMyListTreeCtrl::ForgetSubtreeItems(TreeItem item) {
    Lock hold(m_lock);
    for (TreeItem child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        ForgetSubtreeItems(child);
        if (_tagTreeData* record = GetItemData(child))
            RemoveRecordItem(*record, child);
    }
}

void CMyListTreeCtrl::MoveGroup(TreeItem groupItem, TreeItem target) {
    Lock hold(m_lock);
    _tagTreeData* record = GetItemData(groupItem);
    if (!IsGroupItem(groupItem) || !record)
        return;
    if (target != kTreeRoot && (!IsGroupItem(target) || !GetItemData(target)))
        return;
    // A group cannot move into itself: its subtree, target included, is
    // deleted before the new item is made.
    for (TreeItem above = target; above; above = GetParentItem(above)) {
        if (above == groupItem)
            return;
    }
    const QString key = record->strID;
    const TreeItem oldParent = GetParentItem(groupItem);
    const QString oldParentKey = GroupKeyOf(oldParent);
    const QString newParentKey = GroupKeyOf(target);

    // The sub-groups are built again from the directory with records of
    // their own; the old ones would stay behind as doubles.
    std::vector<const _tagTreeData*> subGroups;
    for (const TreeItem below : Model().subtree(groupItem)) {
        const _tagTreeData* belowRecord = GetItemData(below);
        if (below != groupItem && IsGroupItem(below) && belowRecord)
            subGroups.push_back(belowRecord);
    }
    ForgetSubtreeItems(groupItem);
    RemoveRecordItem(*record, groupItem);
    DeleteItem(groupItem);
    for (const _tagTreeData* subGroup : subGroups)
        EraseGroupRecord(subGroup);
    UpdateGroupLabel(oldParent);

    const TreeItem item = InsertItem(FormatUserDisplayName(record->strName, 1), record->nState,
                                     record->nState, nullptr, target, kInsertLast);
    AddRecordItem(*record, item);
    m_groupItems[key] = item;
    record->strParentID = newParentKey;
    BuildFolderLevel(key, item);
    SetItemData(item, record);

    Expand(target, TVE_EXPAND);
    SelectItem(item);
    UpdateGroupLabel(target);
    CDBEmulator::Instance().MoveMyFolderEntry(key, oldParentKey, newParentKey);
    SortChildren(target);
    hold.unlock();
    Refresh();
    // A group moves with the packet of a user move, its key in the user's place.
    server().SendUserMove(key, oldParentKey, newParentKey);
}
