// What the buddy tree decides when the user drags with the mouse; the base
// runs the drag itself. Inside the tree the user's own groups are edited:
// the checks and the question come first, each box shown with the lock
// given up, and after the answer the items are looked at again, since the
// tree may have changed while the box was open.

#include "client/contacts/CMyListTreeCtrl.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Prompt.h"

namespace {

platform::PromptAnswer askAboutDrop(QObject* owner, const QString& text, platform::PromptIcon icon,
                                    platform::PromptButtons buttons = platform::PromptButtons::Ok) {
    platform::PromptRequest box;
    box.caption = CQuarrowMessengerApp::Instance().GetAppName();
    box.text = text;
    box.icon = icon;
    box.buttons = buttons;
    box.owner = owner;
    return platform::prompt().ask(box);
}

QString missingRecordText(bool copy) {
    return copy ? QStringLiteral(
                      "사용자를 복사하는중에 오류가 발생하였습니다.\r\n사용자를 복사하실 수 "
                      "없습니다.")
                : QStringLiteral(
                      "사용자를 이동하는중에 오류가 발생하였습니다.\r\n사용자를 이동하실 수 "
                      "없습니다.");
}

}  // namespace

DroppedUsers CMyListTreeCtrl::CollectGroupUserRecords(TreeItem groupItem) {
    Lock hold(m_lock);
    return UserRecordsBelow(groupItem);
}

bool CMyListTreeCtrl::IsInsideTree(const QWidget* window) const {
    return window == this || isAncestorOf(window);
}

bool CMyListTreeCtrl::IsDropTargetWindow(QWidget* window) {
    if (!window)
        return false;
    if (IsUserListWindow(window))
        return true;
    if (IsInsideTree(window))
        return GetDropTargetItemNow() != 0;
    bool userDragged = false;
    {
        Lock hold(m_lock);
        userDragged = IsUserItem(GetDragItem());
    }
    return userDragged && CallAgentOf(window).has_value();
}

TreeItem CMyListTreeCtrl::GetDropTargetItem(TreeItem item) {
    Lock hold(m_lock);
    TreeItem group = item;
    while (group && !IsGroupItem(group))
        group = GetParentItem(group);
    if (group)
        SelectItem(group);
    return group;
}

void CMyListTreeCtrl::OnDropItem(QWidget* target, TreeItem dragItem, TreeItem dropItem) {
    if (!target || IsInsideTree(target))
        DropInsideTree(dragItem, dropItem, IsControlDown());
    else
        DropOnOtherWindow(target, dragItem);
}

void CMyListTreeCtrl::OnDropFiles(const QStringList& files) {
    SendToSelection(0, files);
}

// ---- Out of the tree ----

void CMyListTreeCtrl::DropOnOtherWindow(QWidget* target, TreeItem dragItem) {
    Lock hold(m_lock);
    if (IsUserItem(dragItem)) {
        const _tagTreeData* record = GetItemData(dragItem);
        if (!record)
            return;
        const _tagTreeData user = *record;
        hold.unlock();
        if (const std::optional<platform::BusAddress> agent = CallAgentOf(target)) {
            SendCallId(*agent, user);
            return;
        }
        // Sent, not posted: the receiver is done with the list when the call returns.
        SendDroppedUsers(target, DroppedUsers{user});
        return;
    }
    if (!IsGroupItem(dragItem))
        return;
    const DroppedUsers users = CollectGroupUserRecords(dragItem);
    hold.unlock();
    SendDroppedUsers(target, users);
}

// ---- Inside the tree ----

QString CMyListTreeCtrl::DropRefusal(TreeItem dragItem, TreeItem group, bool copy) {
    if (copy && IsGroupItem(dragItem))
        return QStringLiteral("그룹은 복사하실 수 없습니다.");
    if (IsInOwnDepartmentGroup(group))
        return copy ? QStringLiteral("[내부서]로는 복사하실 수 없습니다.")
                    : QStringLiteral("[내부서]로는 이동하실 수 없습니다.");
    if (IsFavoriteItem(group))
        return copy ? QStringLiteral("[즐겨찾기 그룹]으로는 복사하실 수 없습니다.")
                    : QStringLiteral("[즐겨찾기 그룹]으로는 이동하실 수 없습니다.");
    // Copying out of those groups is allowed.
    if (!copy && IsInOwnDepartmentGroup(dragItem))
        return QStringLiteral("[내부서] 사용자는 이동하실 수 없습니다.");
    if (!copy && IsFavoriteItem(dragItem))
        return QStringLiteral("[즐겨찾기 그룹] 사용자는 이동하실 수 없습니다.");
    for (TreeItem above = group; above; above = GetParentItem(above)) {
        if (above == dragItem)
            return QStringLiteral("자신의 하위 그룹으로는 이동하실 수 없습니다.");
    }
    return {};
}

QString CMyListTreeCtrl::DropQuestion(TreeItem dragItem, TreeItem group, bool copy,
                                      QString& notice) {
    // A drop on the group the item is in does nothing, not even tell that
    // the user is there already: a drop on a user aims at his own group.
    if (GetParentItem(dragItem) == group)
        return {};
    const _tagTreeData* record = GetItemData(dragItem);
    const QString groupName = StripCountSuffix(GetItemText(group));
    if (IsGroupItem(dragItem))
        return QStringLiteral("[%1] 그룹을 [%2] 그룹으로 이동하시겠습니까?")
            .arg(FormatUserDisplayName(record->strName, 1), groupName);
    if (HasUserUnderGroup(group, record->strID)) {
        notice = QStringLiteral("[%1] 그룹에 [%2] 사용자가 이미 추가되어 있습니다.")
                     .arg(groupName, FormatUserDisplayName(record->strName, 1));
        return {};
    }
    return (copy ? QStringLiteral("[%1] 사용자를 [%2] 그룹으로 복사하시겠습니까?")
                 : QStringLiteral("[%1] 사용자를 [%2] 그룹으로 이동하시겠습니까?"))
        .arg(GetItemText(dragItem), groupName);
}

void CMyListTreeCtrl::DropInsideTree(TreeItem dragItem, TreeItem group, bool copy) {
    if (!dragItem || !group || dragItem == group)
        return;
    Lock hold(m_lock);
    if (!IsGroupItem(group))
        return;
    const QString refusal = DropRefusal(dragItem, group, copy);
    if (!refusal.isEmpty()) {
        hold.unlock();
        askAboutDrop(this, refusal, platform::PromptIcon::Error);
        return;
    }
    if (!GetItemData(dragItem) || !GetItemData(group)) {
        hold.unlock();
        askAboutDrop(this, missingRecordText(copy), platform::PromptIcon::Error);
        return;
    }
    QString notice;
    const QString question = DropQuestion(dragItem, group, copy, notice);
    hold.unlock();
    if (!notice.isEmpty())
        askAboutDrop(this, notice, platform::PromptIcon::Information);
    if (question.isEmpty())
        return;
    if (askAboutDrop(this, question, platform::PromptIcon::Question,
                     platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes)
        return;

    hold.lock();
    // Unknown items have no data: a rebuild while the box was open ends it.
    if (!GetItemData(dragItem) || !GetItemData(group) || !IsGroupItem(group)) {
        hold.unlock();
        askAboutDrop(this, missingRecordText(copy), platform::PromptIcon::Error);
        return;
    }
    if (IsGroupItem(dragItem)) {
        // The move takes the lock itself and gives it up for its packet.
        hold.unlock();
        MoveGroup(dragItem, group);
        return;
    }
    PlaceDroppedUser(hold, dragItem, group, copy);
}

void CMyListTreeCtrl::PlaceDroppedUser(Lock& hold, TreeItem dragItem, TreeItem group, bool copy) {
    const _tagTreeData* dragged = GetItemData(dragItem);
    const QString userId = dragged->strID;
    const TreeItem oldGroup = GetParentItem(dragItem);
    const QString oldKey = GroupKeyOf(oldGroup);
    const QString groupKey = GroupKeyOf(group);
    // The own groups show a user through his record of the user map, also
    // when he was copied out of the favourites, which keep a record of
    // their own.
    _tagTreeData* record = FindRecord(m_users, userId);
    if (!record)
        record = CreateUserRecord(m_users, userId, dragged->nDetail, 'm');
    if (!copy) {
        if (_tagTreeData* shown = GetItemData(dragItem))
            RemoveRecordItem(*shown, dragItem);
        DeleteItem(dragItem);
        UpdateGroupLabel(oldGroup);
    }
    const TreeItem item = InsertUserItem(*record, group, false);
    Expand(group, TVE_EXPAND);
    SelectItem(item);
    UpdateGroupLabel(group);

    const QString nameText = record->strName;
    CDBEmulator& directory = CDBEmulator::Instance();
    if (copy)
        directory.AddMyFolder(userId, groupKey, nameText, QString::number(record->nState));
    else
        directory.MoveMyFolderEntry(userId, oldKey, groupKey);
    SortChildren(group);
    Expand(group, TVE_EXPAND);
    hold.unlock();
    Refresh();
    CClientSocketIOAgent& server = CClientSocketIOAgent::Instance();
    if (copy)
        server.SendUserAdd(userId, groupKey, nameText);
    else
        server.SendUserMove(userId, oldKey, groupKey);
}
