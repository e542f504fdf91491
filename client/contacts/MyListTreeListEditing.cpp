// The commands with which the user edits the buddy tree: adding users
// through the picker, deleting and moving a user, creating, renaming,
// deleting and moving groups, and the label edit in which new and renamed
// groups are named. Each command refuses what would touch a protected group
// (the own department with everything in it, the favourites) with a message
// box, asks before anything could be lost, and only then runs one edit of
// CMyListTreeCtrlEditing.cpp, which changes the tree and the directory and
// tells the server.
//
// The label edit runs through three states: idle; requested (a command set
// the new-group or the rename flag); editing (the edit is open) until it
// ends, which clears all three flags. Nothing else opens an edit, so no
// label can be edited by clicking.

#include <QLineEdit>

#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/GroupNameRule.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Prompt.h"

namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

const QString kPickerTitleSuffix = QStringLiteral("내목록");
constexpr int kPickerAnswerFlag = 1;

PromptAnswer ask(QObject* owner, const QString& text, PromptIcon icon,
                 PromptButtons buttons = PromptButtons::Ok, const QString& caption = QString()) {
    platform::PromptRequest request;
    request.caption = caption.isEmpty() ? CQuarrowMessengerApp::Instance().GetAppName() : caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.owner = owner;
    return platform::prompt().ask(request);
}

void refuse(QObject* owner, const QString& text) {
    ask(owner, text, PromptIcon::Error);
}

bool confirmed(QObject* owner, const QString& text, const QString& caption = QString()) {
    return ask(owner, text, PromptIcon::Question, PromptButtons::YesNo, caption) ==
           PromptAnswer::Yes;
}

QString namesList(const char* heading, const QStringList& names) {
    return QString::fromUtf8(heading) + QStringLiteral("\r\n   [") +
           names.join(QStringLiteral(", ")) + u']';
}

}  // namespace

// ---- Adding users through the picker ----

void CMyListTreeCtrl::OnAddUser() {
    SelectUserDialogRequest request;
    request.target = handle();
    request.titleSuffix = kPickerTitleSuffix;
    request.answerFlag = kPickerAnswerFlag;
    request.parent = this;
    OpenSelectUserDialog(m_picker, request);
}

CSelectUserDialog* CMyListTreeCtrl::Picker() const {
    return m_picker;
}

void CMyListTreeCtrl::DestroyPicker() {
    if (!m_picker)
        return;
    // The picker may be the sender of a message being handled further up
    // the stack; it goes once the event loop has it again.
    m_picker->hide();
    m_picker->deleteLater();
    m_picker = nullptr;
}

TreeItem CMyListTreeCtrl::SelectedGroupOrAncestor() {
    Lock hold(m_lock);
    TreeItem item = GetSelectedItem();
    while (item && !IsGroupItem(item))
        item = GetParentItem(item);
    return item;
}

bool CMyListTreeCtrl::HasOwnDepartmentLabel(TreeItem item) {
    Lock hold(m_lock);
    return item && StripCountSuffix(GetItemText(item)) == kOwnDepartmentName;
}

void CMyListTreeCtrl::OnPickedUsers(const QStringList* userIds, std::intptr_t report) {
    if (!userIds || userIds->isEmpty())
        return;
    const QStringList ids = *userIds;
    QString key;
    QString groupName;
    {
        Lock hold(m_lock);
        const TreeItem target = SelectedGroupOrAncestor();
        const _tagTreeData* record = target ? GetItemData(target) : nullptr;
        if (HasOwnDepartmentLabel(target) || (target && IsInOwnDepartmentGroup(target))) {
            hold.unlock();
            refuse(this, QStringLiteral("[내부서]에는 사용자를 추가하실 수 없습니다."));
            return;
        }
        if (target && IsFavoriteItem(target)) {
            hold.unlock();
            refuse(this, QStringLiteral("[즐겨찾기 그룹]에는 사용자를 추가하실 수 없습니다."));
            return;
        }
        if (!record) {
            hold.unlock();
            refuse(this, QStringLiteral("사용자를 추가하시려는 그룹을 선택하여 주세요."));
            return;
        }
        key = record->strID;
        groupName = StripCountSuffix(GetItemText(target));
    }

    QStringList added;
    QStringList already;
    QStringList failed;
    CDBEmulator& directory = CDBEmulator::Instance();
    for (const QString& id : ids) {
        _tagTreeData entry;
        if (!directory.GetUserInfoAtOrganization(id, entry))
            continue;
        const QString name = FormatUserDisplayName(entry.strName, 1);
        if (IsUserInGroup(key, id))
            already.append(name);
        else if (AddUsersToGroup(key, id))
            added.append(name);
        else
            failed.append(name);
    }
    if (report == 1)
        ReportPickedUsers(groupName, added, already, failed);
}

void CMyListTreeCtrl::ReportPickedUsers(const QString& groupName, const QStringList& added,
                                        const QStringList& already, const QStringList& failed) {
    if (already.isEmpty() && failed.isEmpty()) {
        ask(this, QStringLiteral("[%1] 그룹에 사용자가 추가되었습니다.").arg(groupName),
            PromptIcon::Information);
        return;
    }
    QString text = QStringLiteral("그룹에 사용자 추가 작업에 대한 결과입니다.\r\n\r\n");
    if (!added.isEmpty())
        text += namesList("- 그룹에 추가 성공한 사용자 리스트", added);
    if (!already.isEmpty()) {
        if (!added.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += namesList("- 그룹에 이미 존재하는 사용자 리스트", already);
    }
    if (!failed.isEmpty()) {
        // Apart from whichever list stands before it, the "added" one too.
        if (!added.isEmpty() || !already.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += namesList("- 그룹에 추가 실패한 사용자 리스트", failed);
    }
    ask(this, text, PromptIcon::Error);
}

// ---- Users ----

void CMyListTreeCtrl::OnDeleteUser() {
    TreeItem item = 0;
    QString question;
    {
        Lock hold(m_lock);
        item = GetSelectedItem();
        if (!IsUserItem(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("삭제하시려는 사용자를 선택하여 주세요."));
            return;
        }
        if (HasOwnDepartmentLabel(GetParentItem(item)) || IsInOwnDepartmentGroup(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("[내부서] 사용자는 삭제하실 수 없습니다."));
            return;
        }
        if (IsFavoriteItem(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("[즐겨찾기 그룹] 사용자는 삭제하실 수 없습니다."));
            return;
        }
        const _tagTreeData* record = GetItemData(item);
        question = record ? QStringLiteral("%1 사용자를 삭제하시겠습니까?")
                                .arg(FormatUserDisplayName(record->strName, 1))
                          : QStringLiteral("선택하신 사용자를 삭제하시겠습니까?");
    }
    if (!confirmed(this, question))
        return;
    // Only this membership goes; the user stays in his other groups.
    if (!RemoveUserFromGroup(item)) {
        refuse(this, QStringLiteral("선택하신 사용자를 삭제하는중에 오류가 발생하였습니다.\r\n"
                                    "선택하신 사용자의 삭제가 실패하였습니다."));
    }
}

void CMyListTreeCtrl::OnMoveUser() {
    TreeItem item = 0;
    QString userId;
    QString nameText;
    {
        Lock hold(m_lock);
        item = GetSelectedItem();
        if (!IsUserItem(item) || !GetParentItem(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("이동하려는 사용자를 선택하여 주세요."));
            return;
        }
        if (HasOwnDepartmentLabel(GetParentItem(item)) || IsInOwnDepartmentGroup(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("[내부서] 사용자는 이동하실 수 없습니다."));
            return;
        }
        if (IsFavoriteItem(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("[즐겨찾기 그룹] 사용자는 이동하실 수 없습니다."));
            return;
        }
        const _tagTreeData* record = GetItemData(item);
        if (!record) {
            hold.unlock();
            refuse(this, QStringLiteral("사용자를 이동하는 중에 오류가 발생하였습니다.\r\n"
                                        "사용자를 이동하실 수 없습니다."));
            return;
        }
        userId = record->strID;
        nameText = record->strName;
    }
    if (!m_groupDialogs) {
        CLogFile::Instance().Write(
            "[ INFO ] CMyListTreeCtrl::OnMoveUser() - no group dialogs, skipped");
        return;
    }
    const std::optional<std::uint32_t> chosen =
        m_groupDialogs->ChooseGroup(GroupDialogs::PickerMode::Move, {userId});
    if (!chosen)
        return;
    const QString key = QString::number(static_cast<unsigned long>(*chosen));

    TreeItem group = 0;
    QString groupName;
    {
        Lock hold(m_lock);
        group = GetGroupItem(key);
        if (!group)
            return;
        if (IsInOwnDepartmentGroup(group)) {
            hold.unlock();
            refuse(this, QStringLiteral("[내부서]로는 사용자를 이동하실 수 없습니다."));
            return;
        }
        if (IsFavoriteItem(group)) {
            hold.unlock();
            refuse(this, QStringLiteral("[즐겨찾기]로 이동하실 수 없습니다."));
            return;
        }
        if (HasUserUnderGroup(group, userId)) {
            hold.unlock();
            refuse(this, QStringLiteral("해당 그룹에 이미 존재하는 사용자입니다."));
            return;
        }
        groupName = StripCountSuffix(GetItemText(group));
    }
    if (!confirmed(this, QStringLiteral("%1 사용자를 [%2]로 이동하시겠습니까?")
                             .arg(FormatUserDisplayName(nameText, 0), groupName)))
        return;
    if (!MoveUserToGroup(item, group)) {
        refuse(this, QStringLiteral("사용자를 이동하는중에 오류가 발생하였습니다.\r\n"
                                    "사용자를 이동하실 수 없습니다."));
    }
}

// ---- Groups ----

void CMyListTreeCtrl::OnAddTopGroup() {
    if (IsLabelEditInProgress())
        return;
    const TreeItem item = AddTopGroup(kNewGroupName);
    if (!item)
        return;
    m_newGroupEdit = true;
    m_renameEdit = false;
    SetItemText(item, kNewGroupName);
    EditLabel(item);
}

void CMyListTreeCtrl::OnAddSubGroup() {
    if (IsLabelEditInProgress())
        return;
    TreeItem parent = 0;
    {
        Lock hold(m_lock);
        parent = GetSelectedItem();
        if (!IsGroupItem(parent)) {
            hold.unlock();
            refuse(this,
                   QStringLiteral("하위 그룹을 추가하시려는 상위 그룹을 먼저 선택하여 주세요."));
            return;
        }
        if (HasOwnDepartmentLabel(parent)) {
            hold.unlock();
            refuse(this, QStringLiteral("[내부서]에는 하위 그룹을 추가하실 수 없습니다."));
            return;
        }
        if (IsFavoriteItem(parent)) {
            hold.unlock();
            refuse(this, QStringLiteral("[즐겨찾기 그룹]에는 하위 그룹을 추가하실 수 없습니다."));
            return;
        }
    }
    const TreeItem item = AddGroup(parent, kNewGroupName);
    if (!item)
        return;
    m_newGroupEdit = true;
    m_renameEdit = false;
    SetItemText(item, kNewGroupName);
    EditLabel(item);
}

void CMyListTreeCtrl::OnRenameGroup() {
    if (IsLabelEditInProgress())
        return;
    TreeItem item = 0;
    QString name;
    {
        Lock hold(m_lock);
        item = GetSelectedItem();
        if (!IsGroupItem(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("변경하시려는 그룹을 먼저 선택하여 주세요."));
            return;
        }
        if (HasOwnDepartmentLabel(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("[내부서]는 이름을 변경하실 수 없습니다."));
            return;
        }
        if (IsFavoriteItem(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("[즐겨찾기 그룹]은 이름을 변경하실 수 없습니다."));
            return;
        }
        name = StripCountSuffix(GetItemText(item));
    }
    m_newGroupEdit = false;
    m_renameEdit = true;
    SetItemText(item, name);
    EditLabel(item);
}

void CMyListTreeCtrl::OnDeleteGroup() {
    if (IsLabelEditInProgress())
        return;
    TreeItem item = 0;
    bool hasChildren = false;
    {
        Lock hold(m_lock);
        item = GetSelectedItem();
        if (!IsGroupItem(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("삭제하시려는 그룹을 먼저 선택하여 주세요."));
            return;
        }
        if (HasOwnDepartmentLabel(item) || IsInOwnDepartmentGroup(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("[내부서]는 삭제하실 수 없습니다."));
            return;
        }
        if (IsFavoriteItem(item)) {
            hold.unlock();
            refuse(this, QStringLiteral("[즐겨찾기 그룹]은 삭제하실 수 없습니다."));
            return;
        }
        // Sub-groups count: they and their users go with the group.
        hasChildren = ItemHasChildren(item);
    }
    const QString question = hasChildren
                                 ? QStringLiteral(
                                       "선택하신 그룹 내부에 등록된 사용자가 있습니다.\r\n"
                                       "삭제하시면 이들이 더 이상 나타나지 않습니다.\r\n\r\n"
                                       "선택하신 그룹을 삭제하시겠습니까?")
                                 : QStringLiteral("선택하신 그룹을 삭제하시겠습니까?");
    if (!confirmed(this, question))
        return;
    if (!DeleteGroup(item)) {
        refuse(this, QStringLiteral("선택하신 그룹을 삭제하는중에 오류가 발생하였습니다.\r\n"
                                    "선택하신 그룹의 삭제가 실패하였습니다."));
    }
}

void CMyListTreeCtrl::OnMoveGroupToTop() {
    TreeItem item = 0;
    QString name;
    {
        Lock hold(m_lock);
        item = GetSelectedItem();
        if (!item || GetParentItem(item) == kTreeRoot)
            return;
        name = StripCountSuffix(GetItemText(item));
    }
    if (!confirmed(this, QStringLiteral("[%1] 그룹을 최상위 그룹으로 이동하시겠습니까?").arg(name),
                   QStringLiteral("선택")))
        return;
    bool hasRecord = false;
    {
        Lock hold(m_lock);
        hasRecord = GetItemData(item) != nullptr;
    }
    if (!hasRecord) {
        refuse(this, QStringLiteral("그룹을 이동하는중에 오류가 발생하였습니다.\r\n"
                                    "그룹을 이동하실 수 없습니다."));
        return;
    }
    MoveGroup(item, kTreeRoot);
}

// ---- The label edit ----

void CMyListTreeCtrl::ClearLabelEditFlags() {
    m_labelEditInProgress = false;
    m_newGroupEdit = false;
    m_renameEdit = false;
}

int CMyListTreeCtrl::OnBeginLabelEdit(TreeItem item) {
    if (!item) {
        ClearLabelEditFlags();
        return 1;
    }
    if (m_labelEditInProgress || (!m_newGroupEdit && !m_renameEdit))
        return 1;
    bool allowed = false;
    {
        Lock hold(m_lock);
        allowed = IsGroupItem(item) && !IsFavoriteItem(item) && !HasOwnDepartmentLabel(item) &&
                  !IsInOwnDepartmentGroup(item);
    }
    if (!allowed) {
        ClearLabelEditFlags();
        return 1;
    }
    m_labelEditInProgress = true;
    return 0;
}

void CMyListTreeCtrl::EditLabel(TreeItem item) {
    if (OnBeginLabelEdit(item) != 0)
        return;
    const QModelIndex index = Model().indexOf(item);
    m_labelEditItem = item;
    Model().setEditableItem(item);
    scrollTo(index);
    if (!CCustomTreeCtrl::edit(index, QAbstractItemView::AllEditTriggers, nullptr)) {
        // No edit opened: nothing will end it.
        Model().setEditableItem(0);
        m_labelEditItem = 0;
        ClearLabelEditFlags();
    }
}

void CMyListTreeCtrl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const TreeItem item = m_labelEditItem;
    QString typed;
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        // Escape gives the edit the name it started with.
        typed = GetItemText(item);
    } else if (const auto* line = qobject_cast<const QLineEdit*>(editor)) {
        typed = line->text();
    }
    // Tab ends the edit here; it never moves on to edit another item.
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    m_labelEditItem = 0;
    Model().setEditableItem(0);
    CCustomTreeCtrl::closeEditor(editor, hint);
    if (item && Model().contains(item) && m_labelEditInProgress)
        OnEndLabelEdit(item, typed);
    else
        ClearLabelEditFlags();
}

void CMyListTreeCtrl::ForgetDeletedLabelEdit(const std::vector<TreeItem>& items) {
    if (!m_labelEditItem)
        return;
    for (const TreeItem item : items) {
        if (item == m_labelEditItem) {
            // The view drops the editor of a deleted item without ending it.
            m_labelEditItem = 0;
            Model().setEditableItem(0);
            ClearLabelEditFlags();
            return;
        }
    }
}

void CMyListTreeCtrl::OnEndLabelEdit(TreeItem item, const QString& typed) {
    const bool newGroupEdit = m_newGroupEdit;
    ClearLabelEditFlags();
    const QString oldText = GetItemText(item);
    const QString newText = CleanGroupName(typed);
    const auto restoreOldName = [&] {
        SetItemText(item, oldText);
        UpdateGroupLabel(item);
    };

    if (!newText.isEmpty() && newText != oldText) {
        if (newText != kOwnDepartmentName) {
            SetItemText(item, newText);
            UpdateGroupLabel(item);
            CommitGroupRename(item, newText);
            return;
        }
        // Only a group made for this edit goes: an existing group that
        // happens to bear the new group's name keeps its name and members.
        if (newGroupEdit)
            DeleteGroup(item);
        else
            restoreOldName();
        refuse(this,
               QStringLiteral("그룹명을 [%1]로는 변경하실 수 없습니다.").arg(kOwnDepartmentName));
        return;
    }
    // An unnamed new group goes again: the server hears "GroupDel" after
    // its "GroupAdd".
    if (newGroupEdit && (newText.isEmpty() || newText == kNewGroupName))
        DeleteGroup(item);
    else
        restoreOldName();
}
