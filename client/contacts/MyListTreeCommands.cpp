// The buddy tree's menus, keys, double-click and actions on users and
// groups. The menus are composed as item lists from the registered menu
// resources (pure functions of the options, so that they can be compared)
// and only then built and tracked; the chosen command comes back to the tree
// as WM_COMMAND.

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/MainFrameActions.h"
#include "client/contacts/UserTreeRules.h"
#include "client/popups/UserPictureMenu.h"
#include "controls/menu/CNewMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "core/SettingsKeys.h"
#include "platform/Prompt.h"

namespace {

namespace cmd = contact_command;

constexpr int kVideoChatRequest = 10;
constexpr int kVoiceChatRequest = 11;
constexpr int kRemoteControlRequest = 17;
constexpr int kSmsTypeUser = 1;
constexpr int kNoteKind = 1;

const QString kYes = QStringLiteral("Y");

QString text(const char16_t* value) {
    return QString::fromUtf16(value);
}

bool serverSwitchOn(const char* key) {
    return CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(key)) == kYes;
}

QString appInfoValue(const char* key, const QString& fallback) {
    return ClientSettingsReader().GetString(QString::fromLatin1(settings::kMessengerAppInfo),
                                            QString::fromLatin1(key), fallback);
}

bool userInfoHidden() {
    return appInfoValue("HIDE_USER_INFO", QString()) == QStringLiteral("1");
}

void logSkipped(const char* handler, const char* missing) {
    CLogFile::Instance().Write("[ INFO ] CMyListTreeCtrl::%s() - no %s, skipped", handler, missing);
}

void greyCommands(MenuItems& items, std::initializer_list<std::uintptr_t> commands) {
    for (const std::uintptr_t command : commands)
        setMenuCommandGrayed(items, command, true);
}

// Steps shared by both menus: the sort checks and the presentation popup
// in front of the sort popup (at the end when there is none).
void addSortAndPresentation(MenuItems& items, int sortMethod, int presentationMethod) {
    if (sortMethod == 0)
        setMenuCommandChecked(items, cmd::SortDefault, true);
    else if (sortMethod == 1)
        setMenuCommandChecked(items, cmd::SortOnlineFirst, true);

    MenuItems presentation = firstPopupOfMenu(kPresentationMenu);
    constexpr std::uintptr_t kPresentationCommands[] = {
        cmd::PresentName, cmd::PresentNameNickName, cmd::PresentNickNameName, cmd::PresentNickName};
    if (presentationMethod >= 0 && presentationMethod < 4)
        setMenuCommandChecked(presentation, kPresentationCommands[presentationMethod], true);
    const int position = findMenuItemByText(items, text(contact_menu_text::SortPopup), true);
    insertMenuItemAt(
        items, position,
        menuPopup(text(contact_menu_text::PresentationPopup), std::move(presentation)));
}

}  // namespace

// ---- Menus ----

MenuItems CMyListTreeCtrl::ComposeUserMenu(const UserMenuOptions& options) {
    MenuItems items = firstPopupOfMenu(kMyListUserMenu);
    insertMenuItemBefore(
        items, cmd::Chat,
        menuCommand(cmd::PastConversations, text(contact_menu_text::PastConversations)));
    insertMenuItemBefore(items, cmd::Chat, menuSeparator());
    insertMenuItemBefore(items, cmd::Note,
                         menuCommand(cmd::VideoChat, text(contact_menu_text::VideoChat)));
    insertMenuItemBefore(items, cmd::Note,
                         menuCommand(cmd::VoiceChat, text(contact_menu_text::VoiceChat)));
    insertMenuItemBefore(items, cmd::MoveUser,
                         menuCommand(cmd::RemoteControl, text(contact_menu_text::RemoteControl)));
    insertMenuItemBefore(items, cmd::MoveUser, menuSeparator());

    const auto greyChats = [&items] {
        greyCommands(items, {cmd::Chat, cmd::VideoChat, cmd::VoiceChat, cmd::RemoteControl});
    };
    if (options.ownOffline)
        greyChats();
    if (options.useSms) {
        insertMenuItemBefore(items, cmd::MoveUser,
                             menuCommand(cmd::Sms, text(contact_menu_text::Sms)));
        insertMenuItemBefore(items, cmd::MoveUser, menuSeparator());
    }
    if (options.hasRecord) {
        if (options.userOffline)
            greyChats();
        for (MenuItemDefinition& item : items) {
            if (item.command == cmd::PictureCaption || item.command == cmd::Picture)
                item.flags |= MF_OWNERDRAW | MF_DISABLED;
        }
    } else {
        // The separator under the picture rows goes with them.
        removeMenuItemAt(items, 2);
        removeMenuCommand(items, cmd::PictureCaption);
        removeMenuCommand(items, cmd::Picture);
    }
    if (options.protectedItem)
        greyCommands(items, {cmd::MoveUser, cmd::AddUser, cmd::DeleteUser});

    addSortAndPresentation(items, options.sortMethod, options.presentationMethod);

    if (options.useUc) {
        int position = findMenuItemByText(items, text(contact_menu_text::MoveUser), true);
        MenuItems calls = firstPopupOfMenu(kCallMenu);
        if (position >= 0) {
            if (!options.phoneLabel.isEmpty())
                setMenuCommandText(calls, cmd::CallOffice, options.phoneLabel);
            insertMenuItemAt(items, position,
                             menuPopup(text(contact_menu_text::CallPopup), std::move(calls)));
            ++position;
        }
        MenuItems transfers = firstPopupOfMenu(kTransferMenu);
        removeMenuCommand(transfers, cmd::TransferMobile);
        if (position >= 0) {
            if (!options.phoneLabel.isEmpty())
                setMenuCommandText(transfers, cmd::TransferOffice, options.phoneLabel);
            insertMenuItemAt(
                items, position,
                menuPopup(text(contact_menu_text::TransferPopup), std::move(transfers)));
        }
        insertMenuItemBefore(items, cmd::MoveUser, menuSeparator());
    }
    if (options.hideUserInfo)
        removeMenuCommand(items, cmd::UserInfo);
    return items;
}

MenuItems CMyListTreeCtrl::ComposeGroupMenu(const GroupMenuOptions& options) {
    MenuItems items = firstPopupOfMenu(kMyListGroupMenu);
    for (MenuItemDefinition& item : items) {
        if (item.command == cmd::GroupHeader)
            item.flags |= MF_OWNERDRAW | MF_DISABLED;
    }
    if (options.protectedItem)
        greyCommands(items, {cmd::AddSubGroup, cmd::RenameGroup, cmd::DeleteGroup,
                             cmd::MoveGroupToTop, cmd::AddUser});
    else if (!options.hasParent)
        greyCommands(items, {cmd::MoveGroupToTop});
    addSortAndPresentation(items, options.sortMethod, options.presentationMethod);
    return items;
}

bool CMyListTreeCtrl::IsProtectedItem(TreeItem item) {
    Lock hold(m_lock);
    if (!item)
        return false;
    return GetItemText(item) == kOwnDepartmentName || IsInOwnDepartmentGroup(item) ||
           IsFavoriteItem(item);
}

CMyListTreeCtrl::UserMenuOptions CMyListTreeCtrl::CurrentUserMenuOptions() {
    UserMenuOptions options;
    options.ownOffline = CMyInfo_::GetMyState() == 0;
    options.useSms = serverSwitchOn("USE_SMS");
    options.useUc = serverSwitchOn("USE_UC");
    options.phoneLabel = CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("PHONELABEL"));
    options.hideUserInfo = userInfoHidden();
    options.sortMethod = GetSortMethod();
    options.presentationMethod = CQuarrowMessengerApp::Instance().GetUserPresentationMethod();
    Lock hold(m_lock);
    const TreeItem selected = GetSelectedItem();
    const _tagTreeData* record = selected ? GetItemData(selected) : nullptr;
    options.hasRecord = record != nullptr;
    options.userOffline = record && record->nState == 0;
    options.protectedItem = IsProtectedItem(selected);
    return options;
}

CMyListTreeCtrl::GroupMenuOptions CMyListTreeCtrl::CurrentGroupMenuOptions() {
    GroupMenuOptions options;
    options.sortMethod = GetSortMethod();
    options.presentationMethod = CQuarrowMessengerApp::Instance().GetUserPresentationMethod();
    Lock hold(m_lock);
    const TreeItem selected = GetSelectedItem();
    options.protectedItem = IsProtectedItem(selected);
    options.hasParent = selected && GetParentItem(selected) != kTreeRoot;
    return options;
}

void CMyListTreeCtrl::OnRClick(const QPoint& viewportPoint, const QPoint& globalPoint) {
    const TreeItem hit = HitTest(viewportPoint);
    if (hit)
        SelectItem(hit);
    if (hit && IsUserItem(hit))
        ShowUserMenu(globalPoint);
    else
        ShowGroupMenu(globalPoint);
}

void CMyListTreeCtrl::ShowUserMenu(const QPoint& globalPoint) {
    const UserMenuOptions options = CurrentUserMenuOptions();
    // Only a user with a record has the picture rows to show him in.
    const QString userId = options.hasRecord ? GetSelectedUserId() : QString();
    TrackUserPictureMenu(ComposeUserMenu(options), userId, QString(), TPM_LEFTALIGN, globalPoint,
                         handle());
}

void CMyListTreeCtrl::ShowGroupMenu(const QPoint& globalPoint) {
    QString caption;
    {
        Lock hold(m_lock);
        const TreeItem selected = GetSelectedItem();
        caption = selected ? StripCountSuffix(GetItemText(selected)) : QString();
    }
    TrackUserPictureMenu(ComposeGroupMenu(CurrentGroupMenuOptions()), QString(), caption,
                         TPM_LEFTALIGN, globalPoint, handle());
}

void CMyListTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // Only the right button opens these menus; the menu key goes on to the
    // window the tree sits in.
    if (event->reason() != QContextMenuEvent::Mouse) {
        event->ignore();
        return;
    }
    // The scroll area hands the event on with the point in the viewport.
    OnRClick(event->pos(), event->globalPos());
    event->accept();
}

// ---- Commands ----

bool CMyListTreeCtrl::OnCommand(std::uintptr_t command) {
    switch (command) {
        case cmd::Chat:
            OnStartWhisper();
            return true;
        case cmd::Note:
            OnSendMessage();
            return true;
        case cmd::File:
            OnSendFile();
            return true;
        case cmd::UserInfo:
            OnShowUserInfo();
            return true;
        case cmd::VideoChat:
            OnVideoChat();
            return true;
        case cmd::VoiceChat:
            OnVoiceChat();
            return true;
        case cmd::RemoteControl:
            OnRemoteControl();
            return true;
        case cmd::Sms:
            OnSendSms();
            return true;
        case cmd::PastConversations:
            OnVoiceMail();
            return true;
        case cmd::CallOffice:
            OnCallOfficePhone();
            return true;
        case cmd::CallMobile:
            OnCallMobilePhone();
            return true;
        case cmd::TransferOffice:
            OnTransferToOfficePhone();
            return true;
        case cmd::TransferMobile:
            OnTransferToMobilePhone();
            return true;
        case cmd::GroupNote:
            OnGroupMessage();
            return true;
        case cmd::GroupFile:
            OnGroupFile();
            return true;
        case cmd::SortDefault:
            OnSortDefault();
            return true;
        case cmd::SortOnlineFirst:
            OnSortOnlineFirst();
            return true;
        case cmd::PresentName:
            OnPresentationMethod(0);
            return true;
        case cmd::PresentNameNickName:
            OnPresentationMethod(1);
            return true;
        case cmd::PresentNickNameName:
            OnPresentationMethod(2);
            return true;
        case cmd::PresentNickName:
            OnPresentationMethod(3);
            return true;
        case cmd::AddUser:
            OnAddUser();
            return true;
        case cmd::DeleteUser:
            OnDeleteUser();
            return true;
        case cmd::MoveUser:
            OnMoveUser();
            return true;
        case cmd::AddTopGroup:
            OnAddTopGroup();
            return true;
        case cmd::AddSubGroup:
            OnAddSubGroup();
            return true;
        case cmd::RenameGroup:
            OnRenameGroup();
            return true;
        case cmd::DeleteGroup:
            OnDeleteGroup();
            return true;
        case cmd::MoveGroupToTop:
            OnMoveGroupToTop();
            return true;
        default:
            break;
    }
    CLogFile::Instance().Write("[ INFO ] CMyListTreeCtrl::OnCommand() - command %lu not carried",
                               static_cast<unsigned long>(command));
    return false;
}

bool CMyListTreeCtrl::HasActions(const char* handler) {
    if (m_actions)
        return true;
    logSkipped(handler, "main frame");
    return false;
}

QString CMyListTreeCtrl::SelectedUserForAction(const char* handler) {
    const QString userId = GetSelectedUserId();
    if (userId.isEmpty() || !HasActions(handler))
        return {};
    return userId;
}

void CMyListTreeCtrl::OnStartWhisper() {
    const QString userId = SelectedUserForAction("OnStartWhisper");
    if (!userId.isEmpty())
        m_actions->StartWhisper({userId});
}

void CMyListTreeCtrl::OnSendMessage() {
    const QString userId = SelectedUserForAction("OnSendMessage");
    if (!userId.isEmpty())
        m_actions->SendMessageToUsers({userId});
}

void CMyListTreeCtrl::OnSendFile() {
    SendToSelection(0, {});
}

void CMyListTreeCtrl::OnShowUserInfo() {
    const QString userId = SelectedUserForAction("OnShowUserInfo");
    if (!userId.isEmpty())
        m_actions->ShowUserInfo({userId});
}

void CMyListTreeCtrl::OnVideoChat() {
    const QString userId = SelectedUserForAction("OnVideoChat");
    if (!userId.isEmpty())
        m_actions->StartWhisperCommand({userId}, kVideoChatRequest);
}

void CMyListTreeCtrl::OnVoiceChat() {
    const QString userId = SelectedUserForAction("OnVoiceChat");
    if (!userId.isEmpty())
        m_actions->StartWhisperCommand({userId}, kVoiceChatRequest);
}

void CMyListTreeCtrl::OnRemoteControl() {
    const QString userId = SelectedUserForAction("OnRemoteControl");
    if (!userId.isEmpty())
        m_actions->StartWhisperCommand({userId}, kRemoteControlRequest);
}

void CMyListTreeCtrl::OnSendSms() {
    if (!serverSwitchOn("USE_SMS"))
        return;
    const QString userId = SelectedUserForAction("OnSendSms");
    if (!userId.isEmpty())
        m_actions->SendSmsIfAvailable(kSmsTypeUser, {userId});
}

void CMyListTreeCtrl::OnVoiceMail() {
    const QString userId = SelectedUserForAction("OnVoiceMail");
    if (!userId.isEmpty())
        m_actions->SendVoiceMailToUser(userId);
}

void CMyListTreeCtrl::OnCallOfficePhone() {
    const QString userId = SelectedUserForAction("OnCallOfficePhone");
    if (!userId.isEmpty())
        m_actions->CallOfficePhone({userId});
}

void CMyListTreeCtrl::OnCallMobilePhone() {
    const QString userId = SelectedUserForAction("OnCallMobilePhone");
    if (!userId.isEmpty())
        m_actions->CallMobilePhone({userId});
}

void CMyListTreeCtrl::OnTransferToOfficePhone() {
    const QString userId = SelectedUserForAction("OnTransferToOfficePhone");
    if (!userId.isEmpty())
        m_actions->TransferToOfficePhone({userId});
}

void CMyListTreeCtrl::OnTransferToMobilePhone() {
    const QString userId = SelectedUserForAction("OnTransferToMobilePhone");
    if (!userId.isEmpty())
        m_actions->TransferToMobilePhone({userId});
}

void CMyListTreeCtrl::OnSortDefault() {
    if (GetSortMethod() != 0 && HasActions("OnSortDefault"))
        m_actions->SetUserSortMethod(0, true);
}

void CMyListTreeCtrl::OnSortOnlineFirst() {
    if (GetSortMethod() != 1 && HasActions("OnSortOnlineFirst"))
        m_actions->SetUserSortMethod(1, true);
}

void CMyListTreeCtrl::OnPresentationMethod(int method) {
    if (HasActions("OnPresentationMethod"))
        m_actions->SetUserPresentationMethod(method, true);
}

// ---- Sending to the selection ----

void CMyListTreeCtrl::SendToSelection(int kind, const QStringList& files) {
    bool userSelected = false;
    {
        Lock hold(m_lock);
        userSelected = IsUserItem(GetSelectedItem());
    }
    if (!userSelected) {
        SendToSelectedGroup(kind, files);
        return;
    }
    const QString userId = GetSelectedUserId();
    if (!userId.isEmpty())
        OpenComposeWindow(kind, {userId}, files);
}

void CMyListTreeCtrl::OnGroupMessage() {
    SendToSelection(kNoteKind, {});
}

void CMyListTreeCtrl::OnGroupFile() {
    SendToSelectedGroup(0, {});
}

void CMyListTreeCtrl::SendToSelectedGroup(int kind, const QStringList& files) {
    QString key;
    bool favoriteFolder = false;
    bool inOwnDepartment = false;
    {
        Lock hold(m_lock);
        const TreeItem selected = GetSelectedItem();
        const _tagTreeData* record = selected ? GetItemData(selected) : nullptr;
        if (!record)
            return;
        key = record->strID;
        favoriteFolder = record->chKind == 'F';
        inOwnDepartment = IsInOwnDepartmentGroup(selected);
    }
    if (key.isEmpty())
        return;
    if (!m_groupDialogs) {
        logSkipped("SendToSelection", "group dialogs");
        return;
    }
    const std::optional<GroupDialogs::SendOptions> chosen =
        m_groupDialogs->AskSendOptions(kind == kNoteKind);
    if (!chosen)
        return;

    QStringList recipients;
    if (key == kOwnDepartmentKey || inOwnDepartment) {
        const QString department = key == kOwnDepartmentKey
                                       ? CDBEmulator::Instance().GetParentId(CMyInfo_::GetUserId())
                                       : key;
        CollectDepartmentUsers(department, chosen->allSubGroups, chosen->online, chosen->offline,
                               recipients);
    } else {
        std::set<QString> ids;
        if (favoriteFolder)
            CollectFavoriteUsers(key, chosen->allSubGroups, chosen->online, chosen->offline, ids);
        else
            CollectFolderUsers(key, chosen->allSubGroups, chosen->online, chosen->offline, ids);
        for (const QString& id : ids)
            recipients.append(id);
    }

    if (recipients.isEmpty()) {
        platform::PromptRequest question;
        question.caption = CQuarrowMessengerApp::Instance().GetAppName();
        question.text = QStringLiteral(
                            "지정하신 조건에 해당하는 이용자가 존재하지 않습니다.\r\n\r\n%1을 "
                            "여시겠습니까?")
                            .arg(kind == kNoteKind ? QStringLiteral("쪽지 전송창")
                                                   : QStringLiteral("파일 전송창"));
        question.icon = platform::PromptIcon::Question;
        question.buttons = platform::PromptButtons::YesNo;
        question.owner = this;
        if (platform::prompt().ask(question) != platform::PromptAnswer::Yes)
            return;
    }
    OpenComposeWindow(kind, recipients, files);
}

void CMyListTreeCtrl::OpenComposeWindow(int kind, const QStringList& recipients,
                                        const QStringList& files) {
    if (!HasActions("SendToSelection"))
        return;
    ComposeWindow* window = kind == kNoteKind ? m_actions->SendMessageToUsers(recipients)
                                              : m_actions->SendFileToUsers(recipients);
    if (window && !files.isEmpty())
        window->AddFiles(files);
}

// ---- Collecting members ----

template <typename Rows>
void CMyListTreeCtrl::CollectMarkedUsers(const QString& folderKey, bool subGroups, bool online,
                                         bool offline, std::set<QString>& ids,
                                         std::set<QString>& visited, Rows rows) {
    // Folder rows may name each other in a loop; each folder is read once.
    if (!visited.insert(folderKey).second)
        return;
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString ownId = CMyInfo_::GetUserId();
    std::vector<_tagTreeData> children;
    rows(folderKey, children);
    for (const _tagTreeData& row : children) {
        if (usertree::isGroupState(row.nState)) {
            if (subGroups)
                CollectMarkedUsers(row.strID, subGroups, online, offline, ids, visited, rows);
            continue;
        }
        if (row.strID == ownId)
            continue;
        const bool userOnline = directory.GetUserState(row.strID) != 0;
        if ((userOnline && online) || (!userOnline && offline))
            ids.insert(row.strID);
    }
}

void CMyListTreeCtrl::CollectFolderUsers(const QString& folderKey, bool subGroups, bool online,
                                         bool offline, std::set<QString>& ids) {
    std::set<QString> visited;
    CollectMarkedUsers(folderKey, subGroups, online, offline, ids, visited,
                       [](const QString& key, std::vector<_tagTreeData>& rows) {
                           CDBEmulator::Instance().GetMyFolderItems(key, rows);
                       });
}

void CMyListTreeCtrl::CollectFavoriteUsers(const QString& folderKey, bool subGroups, bool online,
                                           bool offline, std::set<QString>& ids) {
    std::set<QString> visited;
    CollectMarkedUsers(folderKey, subGroups, online, offline, ids, visited,
                       [](const QString& key, std::vector<_tagTreeData>& rows) {
                           CDBEmulator::Instance().GetFavoriteItems(key, rows);
                       });
}

void CMyListTreeCtrl::CollectDepartmentUsers(const QString& departmentId, bool subGroups,
                                             bool online, bool offline, QStringList& ids) {
    std::set<QString> visited;
    CollectDepartmentUsers(departmentId, subGroups, online, offline, ids, visited);
}

void CMyListTreeCtrl::CollectDepartmentUsers(const QString& departmentId, bool subGroups,
                                             bool online, bool offline, QStringList& ids,
                                             std::set<QString>& visited) {
    if (departmentId.isEmpty() || !visited.insert(departmentId).second)
        return;
    const QString ownId = CMyInfo_::GetUserId();
    std::vector<_tagTreeData> children;
    int userCount = 0;
    CDBEmulator::Instance().GetChildren(departmentId, children, userCount);
    for (const _tagTreeData& row : children) {
        if (usertree::isGroupState(row.nState)) {
            if (subGroups)
                CollectDepartmentUsers(row.strID, subGroups, online, offline, ids, visited);
            continue;
        }
        if (row.strID == ownId)
            continue;
        const bool userOnline = row.nState != 0;
        if ((userOnline && online) || (!userOnline && offline))
            ids.append(row.strID);
    }
}

// ---- Keys and the double-click ----

bool CMyListTreeCtrl::IsGroupNameEditInProgress() const {
    return IsLabelEditInProgress();
}

bool CMyListTreeCtrl::IsSelectedUserOnline() {
    Lock hold(m_lock);
    const TreeItem selected = GetSelectedItem();
    const _tagTreeData* record = selected ? GetItemData(selected) : nullptr;
    return record && record->nState != 0;
}

bool CMyListTreeCtrl::ShortcutOf(int key, bool control, std::uintptr_t& command) {
    command = 0;
    TreeItem selected = 0;
    bool user = false;
    bool group = false;
    {
        Lock hold(m_lock);
        selected = GetSelectedItem();
        user = IsUserItem(selected);
        group = IsGroupItem(selected);
    }
    if (!selected)
        return false;
    // A matched key is taken whether or not its command may run now.
    const auto takeWhen = [&command](bool condition, std::uintptr_t matched) {
        if (condition)
            command = matched;
        return true;
    };
    if (control && key == Qt::Key_A)
        return takeWhen(true, cmd::AddUser);
    if (control && key == Qt::Key_G)
        return takeWhen(true, cmd::AddTopGroup);
    if (user && control) {
        switch (key) {
            case Qt::Key_W:
                return takeWhen(IsSelectedUserOnline(), cmd::Chat);
            case Qt::Key_M:
                return takeWhen(true, cmd::Note);
            case Qt::Key_F:
                return takeWhen(true, cmd::File);
            case Qt::Key_U:
                return takeWhen(!userInfoHidden(), cmd::UserInfo);
            case Qt::Key_T:
                return takeWhen(!IsProtectedItem(selected), cmd::MoveUser);
            case Qt::Key_D:
                return takeWhen(!IsProtectedItem(selected), cmd::DeleteUser);
            case Qt::Key_C:
                return takeWhen(true, cmd::CallOffice);
            case Qt::Key_S:
                return takeWhen(IsSelectedUserOnline(), cmd::VideoChat);
            case Qt::Key_K:
                return takeWhen(IsSelectedUserOnline(), cmd::VoiceChat);
            case Qt::Key_O:
                return takeWhen(IsSelectedUserOnline(), cmd::RemoteControl);
            case Qt::Key_P:
                return serverSwitchOn("USE_SMS") && takeWhen(true, cmd::Sms);
            default:
                return false;
        }
    }
    if (group && !control && key == Qt::Key_F2)
        return takeWhen(!IsProtectedItem(selected), cmd::RenameGroup);
    if (group && control) {
        switch (key) {
            case Qt::Key_D:
                return takeWhen(!IsProtectedItem(selected), cmd::DeleteGroup);
            case Qt::Key_F:
                return takeWhen(true, cmd::GroupFile);
            case Qt::Key_M:
                return takeWhen(true, cmd::GroupNote);
            case Qt::Key_S:
                return takeWhen(!IsProtectedItem(selected), cmd::AddSubGroup);
            case Qt::Key_T:
                return takeWhen(!IsProtectedItem(selected), cmd::MoveGroupToTop);
            default:
                return false;
        }
    }
    return false;
}

bool CMyListTreeCtrl::OnShortcutKey(int key, bool control) {
    std::uintptr_t command = 0;
    if (!ShortcutOf(key, control, command))
        return false;
    if (command != 0)
        OnCommand(command);
    return true;
}

bool CMyListTreeCtrl::event(QEvent* event) {
    // The tree's keys come before the shortcuts of the window it sits in.
    if (event->type() == QEvent::ShortcutOverride && !IsGroupNameEditInProgress()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        std::uintptr_t command = 0;
        if (ShortcutOf(key->key(), key->modifiers().testFlag(Qt::ControlModifier), command)) {
            event->accept();
            return true;
        }
    }
    return CCustomTreeCtrl::event(event);
}

void CMyListTreeCtrl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (!IsGroupNameEditInProgress()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter does what Escape does here, never what the view's own
            // Enter would.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, event->modifiers());
            CCustomTreeCtrl::keyPressEvent(&escape);
            event->accept();
            return;
        }
        if (OnShortcutKey(key, event->modifiers().testFlag(Qt::ControlModifier))) {
            event->accept();
            return;
        }
    }
    bool moveDown = false;
    if (key == Qt::Key_Right) {
        Lock hold(m_lock);
        const TreeItem selected = GetSelectedItem();
        moveDown = IsUserItem(selected) && !ItemHasChildren(selected);
    }
    if (moveDown) {
        // Right on a user goes on to the next item.
        QCoreApplication::postEvent(this,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::postEvent(
            this, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
        event->accept();
        return;
    }
    CCustomTreeCtrl::keyPressEvent(event);
}

bool CMyListTreeCtrl::focusNextPrevChild(bool next) {
    if (!IsGroupNameEditInProgress())
        return true;
    return CCustomTreeCtrl::focusNextPrevChild(next);
}

void CMyListTreeCtrl::OnLButtonDblClk(const QPoint& viewportPoint) {
    const TreeItem hit = HitTest(viewportPoint);
    if (!hit || !IsUserItem(hit))
        return;
    const QString action = appInfoValue("USER_DBLCLK_ACTION", QStringLiteral("C"));
    if (action == QStringLiteral("M"))
        OnCommand(cmd::Note);
    else if (action == QStringLiteral("F"))
        OnCommand(cmd::File);
    else if (action == QStringLiteral("S")) {
        if (serverSwitchOn("USE_SMS"))
            OnCommand(cmd::Sms);
    } else if (action == QStringLiteral("P"))
        OnCommand(cmd::CallOffice);
    else
        OnCommand(cmd::Chat);
}

void CMyListTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The view's own double-click (opening a group) never runs.
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
    event->accept();
}
