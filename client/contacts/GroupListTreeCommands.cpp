// What the user does with the organisation tree: its menus, shortcuts,
// arrow keys and double-click, the command table, adding a user to the own
// groups, and users or departments dragged out or files dropped in.
#include <algorithm>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/CGroupListTreeCtrl.h"
#include "client/contacts/CMyListTreeCtrl.h"
#include "client/contacts/ContactMenus.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/MainFrameActions.h"
#include "client/contacts/MyListAddition.h"
#include "client/contacts/UserTreeRules.h"
#include "client/popups/UserPictureMenu.h"
#include "controls/menu/CNewMenuItemData.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientMessages.h"
#include "core/ClientSettings.h"
#include "core/FormatUserDisplayName.h"
#include "platform/ProgramBus.h"
#include "platform/WindowMessages.h"

namespace {

using namespace contact_command;

const QString kAppInfo = QStringLiteral("MessengerAppInfo");
const QString kCaptionInfo = QStringLiteral("OtherAppCaptionInfo");

QString text(const char16_t* value) {
    return QString::fromUtf16(value);
}

bool serverSettingIsY(const char* key) {
    return CDBEmulator::Instance().GetConfigurationInfo(QString::fromLatin1(key)) == u"Y";
}

QString appSetting(const char* key, const QString& fallback) {
    return ClientSettingsReader().GetString(kAppInfo, QString::fromLatin1(key), fallback);
}

bool userInfoHidden() {
    return appSetting("HIDE_USER_INFO", QString()) == u"1";
}

// The header rows are drawn by the picture agent; nobody can choose them.
void makeOwnerDrawnHeader(MenuItems& items, std::uintptr_t command) {
    for (MenuItemDefinition& item : items) {
        if (!item.isPopup() && item.command == command && !(item.flags & MF_SEPARATOR))
            item.flags |= MF_OWNERDRAW | MF_DISABLED;
    }
}

void checkSortMethod(MenuItems& items, int sortMethod) {
    if (sortMethod == 0)
        setMenuCommandChecked(items, SortDefault, true);
    if (sortMethod == 1)
        setMenuCommandChecked(items, SortOnlineFirst, true);
}

// Menu 474 with the check on the presentation method, standing just before
// the last sort pop-up (at the end when there is none).
void insertPresentationPopup(MenuItems& items, int presentationMethod) {
    MenuItems presentation = firstPopupOfMenu(kPresentationMenu);
    const std::uintptr_t methods[] = {PresentName, PresentNameNickName, PresentNickNameName,
                                      PresentNickName};
    if (presentationMethod >= 0 && presentationMethod < 4)
        setMenuCommandChecked(presentation, methods[presentationMethod], true);
    const int sortPopup = findMenuItemByText(items, text(contact_menu_text::SortPopup), false);
    insertMenuItemAt(
        items, sortPopup,
        menuPopup(text(contact_menu_text::PresentationPopup), std::move(presentation)));
}

// The commands that act on the selected user alone.
bool isUserCommand(std::uintptr_t command) {
    switch (command) {
        case Chat:
        case Note:
        case UserInfo:
        case VideoChat:
        case VoiceChat:
        case RemoteControl:
        case GroupMessage:
        case Sms:
        case PastConversations:
        case CallOffice:
        case CallMobile:
        case TransferOffice:
        case TransferMobile:
            return true;
        default:
            return false;
    }
}

// What a chat starts with for video, voice and remote control.
constexpr int kVideoChatCommand = 10;
constexpr int kVoiceChatCommand = 11;
constexpr int kRemoteControlCommand = 17;

void logSkipped(const char* what, const char* missing) {
    CLogFile::Instance().Write("[ INFO ] CGroupListTreeCtrl::%s - no %s, skipped.", what, missing);
}

}  // namespace

// --- menus -------------------------------------------------------------------

MenuItems CGroupListTreeCtrl::ComposeUserMenu(const UserMenuOptions& options) {
    namespace texts = contact_menu_text;
    MenuItems items = firstPopupOfMenu(kUnregisteredUserMenu);

    insertMenuItemBefore(items, Chat,
                         menuCommand(PastConversations, text(texts::PastConversations)));
    insertMenuItemBefore(items, Chat, menuSeparator());
    insertMenuItemBefore(items, Note, menuCommand(VideoChat, text(texts::VideoChat)));
    insertMenuItemBefore(items, Note, menuCommand(VoiceChat, text(texts::VoiceChat)));
    insertMenuItemBefore(items, AddToMyList,
                         menuCommand(RemoteControl, text(texts::RemoteControl)));
    insertMenuItemBefore(items, AddToMyList, menuSeparator());

    // An item without a record has no presence of its own to judge by.
    if ((options.hasRecord && options.userState == 0) || options.ownState == 0) {
        for (const std::uintptr_t command : {Chat, VideoChat, VoiceChat, RemoteControl})
            setMenuCommandGrayed(items, command, true);
    }

    if (options.useSms) {
        insertMenuItemBefore(items, AddToMyList, menuCommand(Sms, text(texts::Sms)));
        insertMenuItemBefore(items, AddToMyList, menuSeparator());
    }

    if (options.hasRecord) {
        makeOwnerDrawnHeader(items, PictureCaption);
        makeOwnerDrawnHeader(items, Picture);
    } else {
        removeMenuItemAt(items, 2);
        removeMenuCommand(items, PictureCaption);
        removeMenuCommand(items, Picture);
    }

    const int fileItem = findMenuItemByText(items, text(texts::FileItem), true);
    insertMenuItemAt(items, fileItem < 0 ? -1 : fileItem + 1,
                     menuCommand(GroupMessage, text(texts::GroupMessage)));
    if (!options.groupMessageAvailable)
        setMenuCommandGrayed(items, GroupMessage, true);

    checkSortMethod(items, options.sortMethod);
    insertPresentationPopup(items, options.presentationMethod);

    if (options.useUc) {
        const int addItem = findMenuItemByText(items, text(texts::AddToMyList), false);
        MenuItems calls = firstPopupOfMenu(kCallMenu);
        MenuItems transfers = firstPopupOfMenu(kTransferMenu);
        if (!options.phoneLabel.isEmpty()) {
            setMenuCommandText(calls, CallOffice, options.phoneLabel);
            setMenuCommandText(transfers, TransferOffice, options.phoneLabel);
        }
        removeMenuCommand(transfers, TransferMobile);
        if (addItem >= 0) {
            insertMenuItemAt(items, addItem, menuPopup(text(texts::CallPopup), std::move(calls)));
            insertMenuItemAt(items, addItem + 1,
                             menuPopup(text(texts::TransferPopup), std::move(transfers)));
        }
        insertMenuItemBefore(items, AddToMyList, menuSeparator());
    }

    if (options.hideUserInfo)
        removeMenuCommand(items, UserInfo);
    return items;
}

MenuItems CGroupListTreeCtrl::ComposeDepartmentMenu(const DepartmentMenuOptions& options) {
    namespace texts = contact_menu_text;
    MenuItems items = firstPopupOfMenu(kDepartmentMenu);
    makeOwnerDrawnHeader(items, GroupHeader);
    setMenuCommandText(items, GroupNote, text(texts::DepartmentGroupNote));
    setMenuCommandText(items, GroupFile, text(texts::DepartmentGroupFile));
    if (!options.groupMessageAvailable) {
        setMenuCommandGrayed(items, GroupNote, true);
        setMenuCommandGrayed(items, GroupFile, true);
    }
    checkSortMethod(items, options.sortMethod);
    insertPresentationPopup(items, options.presentationMethod);
    if (options.useSmsGroup) {
        items.push_back(menuSeparator());
        items.push_back(menuCommand(DepartmentSms, text(texts::DepartmentSms)));
        items.push_back(menuCommand(SubDepartmentsSms, text(texts::SubDepartmentsSms)));
    }
    return items;
}

CGroupListTreeCtrl::UserMenuOptions CGroupListTreeCtrl::CurrentUserMenuOptions(
    const _tagTreeData* record) const {
    UserMenuOptions options;
    options.hasRecord = record != nullptr;
    options.userState = record ? record->nState : 0;
    options.ownState = CMyInfo_::GetMyState();
    options.useSms = serverSettingIsY("USE_SMS");
    options.groupMessageAvailable = serverSettingIsY("GM_AVAILABLE");
    options.sortMethod = GetSortMethod();
    options.presentationMethod = CQuarrowMessengerApp::Instance().GetUserPresentationMethod();
    options.useUc = serverSettingIsY("USE_UC");
    options.phoneLabel = CDBEmulator::Instance().GetConfigurationInfo(QStringLiteral("PHONELABEL"));
    options.hideUserInfo = userInfoHidden();
    return options;
}

CGroupListTreeCtrl::DepartmentMenuOptions CGroupListTreeCtrl::CurrentDepartmentMenuOptions() const {
    DepartmentMenuOptions options;
    options.groupMessageAvailable = serverSettingIsY("GM_AVAILABLE");
    options.sortMethod = GetSortMethod();
    options.presentationMethod = CQuarrowMessengerApp::Instance().GetUserPresentationMethod();
    options.useSmsGroup = serverSettingIsY("USE_SMS_GROUP");
    return options;
}

void CGroupListTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (AreMenusOff()) {
        event->ignore();
        return;
    }
    event->accept();
    OnRClick(event->pos(), event->globalPos());
}

void CGroupListTreeCtrl::OnRClick(const QPoint& viewportPoint, const QPoint& globalPoint) {
    if (AreMenusOff())
        return;
    const TreeItem hit = HitTest(viewportPoint);
    SelectItem(hit);
    if (!hit)
        return;
    if (IsUserItem(hit))
        ShowUserMenu(hit, globalPoint);
    else if (IsGroupItem(hit))
        ShowDepartmentMenu(hit, globalPoint);
}

void CGroupListTreeCtrl::ShowUserMenu(TreeItem item, const QPoint& globalPoint) {
    MenuItems items;
    QString userId;
    {
        const Lock guard(m_treeLock);
        const _tagTreeData* record = GetItemData(item);
        items = ComposeUserMenu(CurrentUserMenuOptions(record));
        if (record)
            userId = record->strID;
    }
    TrackMenu(items, globalPoint, userId, QString());
}

void CGroupListTreeCtrl::ShowDepartmentMenu(TreeItem item, const QPoint& globalPoint) {
    TrackMenu(ComposeDepartmentMenu(CurrentDepartmentMenuOptions()), globalPoint, QString(),
              GetItemText(item));
}

void CGroupListTreeCtrl::TrackMenu(const MenuItems& items, const QPoint& globalPoint,
                                   const QString& pictureUserId, const QString& departmentName) {
    // The chosen command comes back to the tree as WM_COMMAND; the user's
    // picture is bound to the menu while it is open.
    TrackUserPictureMenu(items, pictureUserId, departmentName, TPM_LEFTALIGN, globalPoint,
                         handle());
}

// --- keys --------------------------------------------------------------------

CGroupListTreeCtrl::ShortcutDecision CGroupListTreeCtrl::DecideShortcut(
    int key, const ShortcutFacts& facts) {
    const auto when = [](bool condition, std::uintptr_t command) {
        return ShortcutDecision{true, condition ? command : 0};
    };
    if (facts.selection == SelectionKind::User) {
        switch (key) {
            case Qt::Key_W:
                return when(facts.connected, Chat);
            case Qt::Key_M:
                return when(true, Note);
            case Qt::Key_F:
                return when(true, File);
            case Qt::Key_L:
                return when(true, AddToMyList);
            case Qt::Key_U:
                return when(!facts.hideUserInfo, UserInfo);
            case Qt::Key_C:
                return when(true, CallOffice);
            case Qt::Key_S:
                return when(facts.connected, VideoChat);
            case Qt::Key_K:
                return when(facts.connected, VoiceChat);
            case Qt::Key_O:
                return when(facts.connected, RemoteControl);
            case Qt::Key_P:
                return when(facts.useSms, Sms);
            case Qt::Key_G:
                return when(true, GroupMessage);
            default:
                return {};
        }
    }
    if (facts.selection == SelectionKind::Department) {
        if (key == Qt::Key_M)
            return when(true, GroupNote);
        if (key == Qt::Key_F)
            return when(true, GroupFile);
    }
    return {};
}

CGroupListTreeCtrl::ShortcutFacts CGroupListTreeCtrl::CurrentShortcutFacts() const {
    ShortcutFacts facts;
    const TreeItem item = GetSelectedItem();
    if (item && IsUserItem(item)) {
        facts.selection = SelectionKind::User;
        facts.connected = GetItemImage(item) != 0;
    } else if (item && IsGroupItem(item)) {
        facts.selection = SelectionKind::Department;
    }
    facts.hideUserInfo = userInfoHidden();
    facts.useSms = serverSettingIsY("USE_SMS");
    return facts;
}

bool CGroupListTreeCtrl::HandleShortcut(const QKeyEvent& event, bool run) {
    if (!event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    const ShortcutDecision decision = DecideShortcut(event.key(), CurrentShortcutFacts());
    if (decision.consumed && run && decision.command != 0)
        OnCommand(decision.command);
    return decision.consumed;
}

bool CGroupListTreeCtrl::event(QEvent* event) {
    // The tree's shortcuts win over those of the window it sits in.
    if (event->type() == QEvent::ShortcutOverride &&
        HandleShortcut(*static_cast<QKeyEvent*>(event), false)) {
        event->accept();
        return true;
    }
    return CCustomTreeCtrl::event(event);
}

// Neither Tab nor Return acts in the tree, nor leaves it for the window's
// next control or default button.
bool CGroupListTreeCtrl::focusNextPrevChild(bool next) {
    (void)next;
    return true;
}

void CGroupListTreeCtrl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            return;
        default:
            break;
    }
    if (HandleShortcut(*event, true)) {
        event->accept();
        return;
    }
    if (HandleArrowKey(event->key())) {
        event->accept();
        return;
    }
    const QModelIndex firstVisible = indexAt(QPoint(0, 0));
    CCustomTreeCtrl::keyPressEvent(event);
    if (indexAt(QPoint(0, 0)) != firstVisible)
        viewport()->update();
}

// Left on an item without shown children moves up instead of jumping to the
// parent; right on a user moves down.
bool CGroupListTreeCtrl::HandleArrowKey(int key) {
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    const TreeItem selected = GetSelectedItem();
    if (!selected)
        return false;
    const TreeItem child = GetChildItem(selected);
    const bool placeholder =
        child && !GetItemData(child) && GetItemText(child) == usertree::kLoadingText;
    if (child && !placeholder)
        return false;
    int replacement = 0;
    if (key == Qt::Key_Left)
        replacement = Qt::Key_Up;
    else if (IsUserItem(selected))
        replacement = Qt::Key_Down;
    if (!replacement)
        return false;
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, replacement, Qt::NoModifier));
    QCoreApplication::postEvent(this,
                                new QKeyEvent(QEvent::KeyRelease, replacement, Qt::NoModifier));
    return true;
}

// --- double-click ------------------------------------------------------------

std::uintptr_t CGroupListTreeCtrl::DoubleClickCommand(const QString& action, bool useSms) {
    return userDoubleClickCommand(action, useSms);
}

void CGroupListTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The view's own double-click handling never runs.
    event->accept();
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
}

void CGroupListTreeCtrl::OnLButtonDblClk(const QPoint& viewportPoint) {
    if (IsDoubleClickOff())
        return;
    const TreeItem hit = HitTest(viewportPoint);
    if (!hit || !IsUserItem(hit))
        return;
    const std::uintptr_t command = DoubleClickCommand(
        appSetting("USER_DBLCLK_ACTION", QStringLiteral("C")), serverSettingIsY("USE_SMS"));
    if (command)
        OnCommand(command);
}

// --- the command table ---------------------------------------------------------

bool CGroupListTreeCtrl::HasActions(const char* command) const {
    if (m_actions)
        return true;
    logSkipped(command, "frame actions");
    return false;
}

QString CGroupListTreeCtrl::SelectedRecordId() const {
    const Lock guard(m_treeLock);
    const _tagTreeData* record = GetItemData(GetSelectedItem());
    return record ? record->strID : QString();
}

void CGroupListTreeCtrl::OnCommand(std::uintptr_t command) {
    switch (command) {
        case SortDefault:
        case SortOnlineFirst: {
            const int method = command == SortDefault ? 0 : 1;
            if (GetSortMethod() != method && HasActions("OnCommand"))
                m_actions->SetUserSortMethod(method, true);
            return;
        }
        case PresentName:
        case PresentNameNickName:
        case PresentNickNameName:
        case PresentNickName: {
            const int method = command == PresentName           ? 0
                               : command == PresentNameNickName ? 1
                               : command == PresentNickNameName ? 2
                                                                : 3;
            if (HasActions("OnCommand"))
                m_actions->SetUserPresentationMethod(method, true);
            return;
        }
        case File:
        case GroupFile:
            OnDropFiles({});
            return;
        case AddToMyList:
            AddSelectedUserToMyList();
            return;
        case GroupNote: {
            const QString id = SelectedRecordId();
            if (!id.isEmpty() && HasActions("OnCommand"))
                m_actions->SendGroupMessageToUsers({}, id, 0);
            return;
        }
        case DepartmentSms:
        case SubDepartmentsSms: {
            const QString id = GetSelectedGroupUsers();
            if (id.isEmpty() || !serverSettingIsY("USE_SMS_GROUP") || !HasActions("OnCommand"))
                return;
            m_actions->SendSmsIfAvailable(command == DepartmentSms ? 2 : 3, {id});
            return;
        }
        default:
            break;
    }

    const QString userId = GetSelectedUserId();
    if (userId.isEmpty() || !isUserCommand(command))
        return;
    if (command == Sms && !serverSettingIsY("USE_SMS"))
        return;
    if (HasActions("OnCommand"))
        RunUserCommand(command, userId);
}

void CGroupListTreeCtrl::RunUserCommand(std::uintptr_t command, const QString& userId) {
    const QStringList users{userId};
    switch (command) {
        case Chat:
            m_actions->StartWhisper(users);
            break;
        case Note:
            m_actions->SendMessageToUsers(users);
            break;
        case UserInfo:
            m_actions->ShowUserInfo(users);
            break;
        case VideoChat:
            m_actions->StartWhisperCommand(users, kVideoChatCommand);
            break;
        case VoiceChat:
            m_actions->StartWhisperCommand(users, kVoiceChatCommand);
            break;
        case RemoteControl:
            m_actions->StartWhisperCommand(users, kRemoteControlCommand);
            break;
        case GroupMessage:
            m_actions->SendGroupMessageToUsers(users, QString(), 0);
            break;
        case Sms:
            m_actions->SendSmsIfAvailable(1, users);
            break;
        case PastConversations:
            m_actions->SendVoiceMailToUser(userId);
            break;
        default:
            runPhoneCommand(*m_actions, command, users);
            break;
    }
}

// --- add to my list ------------------------------------------------------------

void CGroupListTreeCtrl::AddSelectedUserToMyList() {
    const QString userId = GetSelectedUserId();
    if (userId.isEmpty())
        return;
    if (!m_groupDialogs) {
        logSkipped("AddSelectedUserToMyList", "group dialogs");
        return;
    }
    if (!m_myList) {
        logSkipped("AddSelectedUserToMyList", "buddy tree");
        return;
    }
    MyListAddition addition;
    addition.ids = {userId};
    addition.askAboutOneAsAboutAll = true;
    addition.promptOwner = this;
    AddUsersToMyList(*m_groupDialogs, *m_myList, addition);
}

// --- drags out and drops -------------------------------------------------------

QString CGroupListTreeCtrl::GroupMessageCaption() {
    return ClientSettingsReader().GetString(kCaptionInfo,
                                            QStringLiteral("SEND_GROUP_MESSAGE_DLG_CAPTION_TEXT"),
                                            kGroupMessageCaptionDefault);
}

DroppedUsers CGroupListTreeCtrl::CollectGroupUserRecords(TreeItem item) const {
    const Lock guard(m_treeLock);
    return UserRecordsBelow(item);
}

bool CGroupListTreeCtrl::IsDropTargetWindow(QWidget* window) {
    if (!window)
        return false;
    if (IsUserListWindow(window))
        return true;
    const QString caption = GroupMessageCaption();
    for (const QWidget* at = window->parentWidget(); at; at = at->parentWidget()) {
        if (at->windowTitle() == caption)
            return true;
    }
    // Nothing in this tree is a drop target, so the dragged item stays
    // selected while it is dragged, and when it is dropped.
    const TreeItem dragged = GetDragItem() ? GetDragItem() : GetSelectedItem();
    return dragged && IsUserItem(dragged) && CallAgentOf(window).has_value();
}

void CGroupListTreeCtrl::DropOnCallAgent(const platform::BusAddress& agent, TreeItem dragItem) {
    _tagTreeData user;
    {
        const Lock guard(m_treeLock);
        const _tagTreeData* record = GetItemData(dragItem);
        if (!record)
            return;
        user = *record;
    }
    SendCallId(agent, user);
}

void CGroupListTreeCtrl::OnDropItem(QWidget* target, TreeItem dragItem, TreeItem dropItem) {
    (void)dropItem;
    if (!target || !dragItem)
        return;
    if (IsUserItem(dragItem)) {
        if (const std::optional<platform::BusAddress> agent = CallAgentOf(target)) {
            DropOnCallAgent(*agent, dragItem);
            return;
        }
    }
    const QWidget* receiver = nullptr;
    DroppedUsers users;
    {
        const Lock guard(m_treeLock);
        const _tagTreeData* record = GetItemData(dragItem);
        const QString caption = GroupMessageCaption();
        bool captioned = false;
        const QWidget* from = nullptr;
        for (const QWidget* at = target; at; from = at, at = at->parentWidget()) {
            if (at->windowTitle() != caption)
                continue;
            captioned = true;
            // The composer's part that was dropped on takes the user or the
            // department itself.
            if (from && record) {
                receiver = from;
                users.push_back(*record);
            }
            break;
        }
        if (!captioned) {
            if (IsUserItem(dragItem) && record) {
                receiver = target;
                users.push_back(*record);
            } else if (IsGroupItem(dragItem)) {
                receiver = target;
                users = CollectGroupUserRecords(dragItem);
            }
        }
    }
    // The lock is given up before the receiver is called; the list lives
    // until the call returns.
    if (receiver)
        SendDroppedUsers(receiver, users);
}

void CGroupListTreeCtrl::OnDropFiles(const QStringList& files) {
    const TreeItem item = GetSelectedItem();
    ComposeWindow* window = nullptr;
    if (item && IsUserItem(item)) {
        const QString userId = GetSelectedUserId();
        if (userId.isEmpty() || !HasActions("OnDropFiles"))
            return;
        window = m_actions->SendFileToUsers({userId});
    } else {
        const QString id = SelectedRecordId();
        if (id.isEmpty() || !HasActions("OnDropFiles"))
            return;
        window = m_actions->SendGroupMessageToUsers({}, id, 1);
    }
    if (window && !files.isEmpty())
        window->AddFiles(files);
}
