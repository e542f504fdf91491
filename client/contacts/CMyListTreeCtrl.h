#pragma once
// The buddy tree: the user's own groups of contacts (my-folder rows of the
// directory, nested to any depth), the own-department group (the my-folder
// row with the key "1", labelled "내부서", which shows the members of the
// user's department live from the organisation) and the favourite folders
// and users. It builds itself from the directory, follows presence, phone
// and nickname changes, hides offline users while the online-only filter is
// on, keeps each group's expansion in the per-user configuration, and edits
// the user's groups: each edit changes the tree, the directory's my-folder
// rows and then tells the server with one my-list packet.
//
// Records: one record per user and map (a user among the own groups and the
// favourites has two), shown by every item that shows the user (its item
// list); one record per group item. The maps and the record array own the
// records; items only point at them.
//
// Threads: user-interface thread only; the packet worker reaches it by
// sendMessage (UM_REBUILD_MY_LIST). `m_lock` (re-entrant: builders, label
// updates and edits call each other under it) guards the maps, the group
// records, the records' item lists and the items. Every operation gives up
// its own hold before it sends a server packet, shows a message box or
// sends a message to another window; the "APD" exchange gives it up, sends,
// takes it again and looks the user up again. The directory is called under
// it and takes its own locks.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <QPointer>
#include <QString>

#include "client/contacts/CCustomTreeCtrl.h"
#include "controls/menu/MenuItemList.h"
#include "core/TreeData.h"

class CSelectUserDialog;
class CUserConfigurationAgent;
class GroupDialogs;
class MainFrameActions;
class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;

class CMyListTreeCtrl : public CCustomTreeCtrl {
    Q_OBJECT

public:
    // The key of the root as a parent, and of the own-department group.
    static inline const QString kRootKey = QStringLiteral("0");
    static inline const QString kOwnDepartmentKey = QStringLiteral("1");
    // The own-department group's name.
    static inline const QString kOwnDepartmentName = QStringLiteral("내부서");

    // The group expansion states live in `configuration` (the process-wide
    // agent unless a test hands its own); it must outlive the tree.
    explicit CMyListTreeCtrl(QWidget* parent = nullptr);
    CMyListTreeCtrl(CUserConfigurationAgent& configuration, QWidget* parent = nullptr);
    ~CMyListTreeCtrl() override;

    // UM_REBUILD_MY_LIST here, everything else the base's.
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // ---- Building and filtering ----
    // Discards everything and builds the tree again from the directory; false
    // (after a message box) when the directory refused a step.
    bool Rebuild();
    // Applies the online-only filter: on, every offline user leaves the tree;
    // off, the tree is built again.
    void Refresh();
    int GetGroupFilter() const;
    // Stores the filter (0 or 1) and refreshes.
    void SetGroupFilter(int value);
    // Deletes every item, empties the group item map and frees every record;
    // with `destroyPicker` (logout, the tree's end) the user picker goes too.
    void ResetState(bool destroyPicker);
    // Stores 7 (expanded) or 6 per group key in the per-user configuration.
    void SaveGroupExpandStates();
    // Expands the groups stored as 7 and collapses the others.
    void RestoreGroupExpandStates();
    // Relabels every user item (after the presentation method changed).
    void SendNotifyToAll();
    // UM_REBUILD_MY_LIST: wParam 1 rebuilds, restores the expansion and
    // applies the stored filter; other values do nothing. 0.
    std::intptr_t OnRebuildMyList(std::uintptr_t wParam);

    // ---- Live updates ----
    // Presence 0 to 5; the text is not used. "APD" goes to the server once,
    // before the change, for a user the tree holds.
    void UpdateUserStatus(const QString& userId, int state, const QString& stateText);
    void SetUserPhoneState(const QString& userId, int phoneState);
    void SetUserNickname(const QString& userId, const QString& nickname);
    // Takes the user's items out of their groups (telling the server of each);
    // the record stays and favourites are untouched. True when the user map
    // held the user.
    bool RemoveUser(const QString& userId);

    // ---- Queries ----
    QString GetSelectedUserId();
    // The stripped label of the group with the key; "" when it has no item.
    QString GetGroupName(const QString& key);
    bool IsOwnDepartmentGroupKey(const QString& key);
    bool IsInOwnDepartmentGroupKey(const QString& key);
    bool IsUserInGroup(const QString& key, const QString& userId);
    // The group records, owned by the tree and valid until the next rebuild,
    // reset or group deletion.
    std::vector<_tagTreeData*> CopyGroupRecords();
    // The group's item; 0 when the key has none.
    TreeItem GetGroupItem(const QString& key);
    // The item or one of its ancestors is the own-department group.
    bool IsInOwnDepartmentGroup(TreeItem item);
    bool IsFavoriteItem(TreeItem item);
    // Filter on: the directory holds the row; off: a direct child shows the user.
    bool HasUserUnderGroup(TreeItem group, const QString& userId);
    // A group label without its count suffix: the text before the last "("
    // that precedes the last ")", trailing blanks removed, when a decimal
    // digit follows that "("; otherwise the whole label.
    static QString StripCountSuffix(const QString& label);

    // ---- Editing (CMyListTreeCtrlEditing.cpp) ----
    // Each changes the items and the directory's rows, gives up the lock and
    // then sends its packet; no answer is awaited and nothing is rolled back.
    bool AddUsersToGroup(const QString& key, const QString& userId);
    // `parent` is a group item or kTreeRoot (the top level); 0 when refused.
    TreeItem AddGroup(TreeItem parent, const QString& name);
    TreeItem AddTopGroup(const QString& name);
    TreeItem AddSubGroup(const QString& parentKey, const QString& name);
    bool RemoveUserFromGroup(TreeItem userItem);
    bool DeleteGroup(TreeItem groupItem);
    bool MoveUserToGroup(TreeItem userItem, TreeItem groupItem);
    // Renames the group's row and record; the caller relabels the item.
    bool CommitGroupRename(TreeItem groupItem, const QString& name);
    // `target` is a group item or kTreeRoot.
    void MoveGroup(TreeItem groupItem, TreeItem target);

    // ---- Commands (MyListTreeCommands.cpp) ----
    // The right-click menus, the keys, the double-click and the actions on
    // the selected user or on the members of the selected group. The actions
    // are the main frame's and the send options the group dialogs'; each is
    // logged and skipped while its collaborator is null. The commands that
    // edit the list run the list-editing handlers below.

    // What the user menu shows for the selected user.
    struct UserMenuOptions {
        bool ownOffline = false;     // the logged-in user's presence is 0
        bool hasRecord = true;       // the item has its user record
        bool userOffline = false;    // the record's presence is 0
        bool protectedItem = false;  // see IsProtectedItem
        bool useSms = false;         // server configuration USE_SMS "Y"
        bool useUc = false;          // USE_UC "Y"
        QString phoneLabel;          // PHONELABEL
        bool hideUserInfo = false;   // MessengerAppInfo/HIDE_USER_INFO "1"
        int sortMethod = 0;
        int presentationMethod = 0;
    };
    // What the group menu shows for the selected item (or none).
    struct GroupMenuOptions {
        bool protectedItem = false;
        bool hasParent = false;
        int sortMethod = 0;
        int presentationMethod = 0;
    };
    static MenuItems ComposeUserMenu(const UserMenuOptions& options);
    static MenuItems ComposeGroupMenu(const GroupMenuOptions& options);
    // The options of the selected item, the settings and the own presence now.
    UserMenuOptions CurrentUserMenuOptions();
    GroupMenuOptions CurrentGroupMenuOptions();

    void SetMainFrameActions(MainFrameActions* actions) { m_actions = actions; }
    void SetGroupDialogs(GroupDialogs* dialogs) { m_groupDialogs = dialogs; }

    // A right click at a point of the viewport: the item there becomes the
    // selection, and the user menu (a user item there) or the group menu is
    // tracked at `globalPoint`; the chosen command comes back as WM_COMMAND.
    void OnRClick(const QPoint& viewportPoint, const QPoint& globalPoint);
    // A command of the menus and keys; false when it is not one of this
    // tree's.
    bool OnCommand(std::uintptr_t command);
    // The shortcut of a key (a Qt key code) pressed in the tree with or
    // without Ctrl: runs its command when the selection allows it; true when
    // the key was consumed. No group name may be in editing.
    bool OnShortcutKey(int key, bool control);
    // A double-click at a point of the viewport.
    void OnLButtonDblClk(const QPoint& viewportPoint);

    // The label, own-department and favourite rule the menus and keys share.
    bool IsProtectedItem(TreeItem item);

    // Kind 1 a note window, kind 0 a file window, for the selected user or
    // the chosen members of the selected group; `files` go to the window.
    virtual void SendToSelection(int kind, const QStringList& files);
    void OnGroupMessage();
    void OnGroupFile();

    // Members of a folder, by the directory's presence of each user, into a
    // set (ascending ids, no repeats); the logged-in user is left out.
    void CollectFolderUsers(const QString& folderKey, bool subGroups, bool online, bool offline,
                            std::set<QString>& ids);
    void CollectFavoriteUsers(const QString& folderKey, bool subGroups, bool online, bool offline,
                              std::set<QString>& ids);
    // Members of a department by the presence each row carries, in the
    // directory's order.
    void CollectDepartmentUsers(const QString& departmentId, bool subGroups, bool online,
                                bool offline, QStringList& ids);

    // The handlers of the user commands; each does nothing without a
    // selected user.
    void OnStartWhisper();
    void OnSendMessage();
    void OnSendFile();
    void OnShowUserInfo();
    void OnVideoChat();
    void OnVoiceChat();
    void OnRemoteControl();
    void OnSendSms();
    void OnVoiceMail();
    void OnCallOfficePhone();
    void OnCallMobilePhone();
    void OnTransferToOfficePhone();
    void OnTransferToMobilePhone();
    void OnSortDefault();
    void OnSortOnlineFirst();
    void OnPresentationMethod(int method);

    // ---- List editing (MyListTreeListEditing.cpp) ----
    // The commands that edit the user's groups. Each checks the selection
    // and the protected groups (the own department with everything in it,
    // the favourites), asks where something could be lost, and then runs one
    // edit above. A refusal or a "no" is a message box and changes nothing.
    // New and renamed groups are named in a label edit that only these
    // commands open: requested by a command, open until it ends.

    // The name a new group has until the user names it.
    static inline const QString kNewGroupName = QStringLiteral("그룹명 입력");

    // Opens the tree's user picker (made the first time, kept until the tree
    // is reset with the picker destroyed); it answers with UM_DROP_USERS.
    void OnAddUser();
    void OnDeleteUser();
    // The target group comes from the group dialogs.
    void OnMoveUser();
    void OnAddTopGroup();
    void OnAddSubGroup();
    void OnRenameGroup();
    void OnDeleteGroup();
    void OnMoveGroupToTop();
    // UM_DROP_USERS: the picked users go into the selected group, or the
    // group above the selected user; with `report` 1 the outcome is shown.
    void OnPickedUsers(const QStringList* userIds, std::intptr_t report);
    // The start of a label edit on the item: 0 allows it, 1 refuses it. Only
    // a group that a command asked to name may be edited.
    int OnBeginLabelEdit(TreeItem item);
    // The end of the label edit on the item with the text typed: the group is
    // renamed, deleted (a new group left unnamed) or keeps its name. The
    // item never takes the typed text by itself.
    void OnEndLabelEdit(TreeItem item, const QString& typed);
    // A group-name edit is open.
    bool IsLabelEditInProgress() const { return m_labelEditInProgress; }
    // The item whose name is being edited; 0 when none.
    TreeItem LabelEditItem() const { return m_labelEditItem; }
    CSelectUserDialog* Picker() const;

protected:
    // Every way out of the label edit ends here: Enter, leaving the edit and
    // Tab keep the typed text, Escape gives the name back.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Opens the label edit on the item when OnBeginLabelEdit allows it.
    void EditLabel(TreeItem item);
    void ClearLabelEditFlags();
    void ForgetDeletedLabelEdit(const std::vector<TreeItem>& items);
    // The stripped label of the item is the own department's name.
    bool HasOwnDepartmentLabel(TreeItem item);
    // The selected item, or its nearest ancestor that is a group; 0 for none.
    TreeItem SelectedGroupOrAncestor();
    void ReportPickedUsers(const QString& groupName, const QStringList& added,
                           const QStringList& already, const QStringList& failed);
    void DestroyPicker();

    QPointer<CSelectUserDialog> m_picker;
    bool m_labelEditInProgress = false;
    bool m_newGroupEdit = false;
    bool m_renameEdit = false;
    TreeItem m_labelEditItem = 0;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // TAB never leaves the tree while no group name is edited.
    bool focusNextPrevChild(bool next) override;

private:
    // The tracked menus: the user menu with the user's picture rows, the
    // group menu with the group's name in its header row.
    void ShowUserMenu(const QPoint& globalPoint);
    void ShowGroupMenu(const QPoint& globalPoint);
    // The selected user's id, or "" (logged) when there is none or no frame.
    QString SelectedUserForAction(const char* handler);
    bool HasActions(const char* handler);
    bool IsSelectedUserOnline();
    // Whether the key is one of the tree's for the selection, and the
    // command it runs now (0 when the selection does not allow it).
    bool ShortcutOf(int key, bool control, std::uintptr_t& command);
    bool IsGroupNameEditInProgress() const;
    // Sends to the chosen members of the selected item (a group, or a user
    // who has none).
    void SendToSelectedGroup(int kind, const QStringList& files);
    void OpenComposeWindow(int kind, const QStringList& recipients, const QStringList& files);
    template <typename Rows>
    void CollectMarkedUsers(const QString& folderKey, bool subGroups, bool online, bool offline,
                            std::set<QString>& ids, std::set<QString>& visited, Rows rows);
    void CollectDepartmentUsers(const QString& departmentId, bool subGroups, bool online,
                                bool offline, QStringList& ids, std::set<QString>& visited);

    MainFrameActions* m_actions = nullptr;
    GroupDialogs* m_groupDialogs = nullptr;

    // ---- Drag and drop (MyListTreeDragDrop.cpp) ----
    // Inside the tree a user or a group dragged onto a group moves into it,
    // and a user dragged with Ctrl held is copied there, each after a
    // question and then told to the server. Dragged out, users go to chat
    // views and recipient lists (UM_ADD_USERS), a single user to the phone
    // console (CD_DROP_CALL_ID through the bus). Files from the desktop go
    // to a file window for the selection.
public:
    // Copies of the records of every user item below the group, depth first
    // in tree order, through the sub-groups.
    DroppedUsers CollectGroupUserRecords(TreeItem groupItem);

protected:
    // Chat views and recipient lists; the phone console while a user is
    // dragged; this tree while the drag points at one of its groups.
    bool IsDropTargetWindow(QWidget* window) override;
    // The group the item is or lies in, made the selection; 0 for none.
    TreeItem GetDropTargetItem(TreeItem item) override;
    // `target` null or this tree: a drop inside the tree, `dropItem` the
    // group; Ctrl held copies a user.
    void OnDropItem(QWidget* target, TreeItem dragItem, TreeItem dropItem) override;
    void OnDropFiles(const QStringList& files) override;

private:
    bool IsInsideTree(const QWidget* window) const;
    void DropOnOtherWindow(QWidget* target, TreeItem dragItem);
    void DropInsideTree(TreeItem dragItem, TreeItem group, bool copy);
    // Why the drop is refused, or "" (lock held).
    QString DropRefusal(TreeItem dragItem, TreeItem group, bool copy);
    // The question before the drop, or "" for a drop that does nothing;
    // `notice` is set instead when the user is already in the group
    // (lock held; both items have records).
    QString DropQuestion(TreeItem dragItem, TreeItem group, bool copy, QString& notice);
    // The confirmed drop of a user: the items, the directory's row, then
    // (lock given up) the refresh and the packet.
    void PlaceDroppedUser(std::unique_lock<std::recursive_mutex>& hold, TreeItem dragItem,
                          TreeItem group, bool copy);

private:
    using Lock = std::unique_lock<std::recursive_mutex>;
    using RecordMap = std::map<QString, std::unique_ptr<_tagTreeData>>;

    // Builders (lock held).
    bool BuildFolderLevel(const QString& parentKey, TreeItem parentItem);
    bool BuildDepartmentMembers(const QString& departmentId, TreeItem parentItem);
    bool BuildFavorites(const QString& parentKey, TreeItem parentItem);
    void UpdateGroupLabel(TreeItem groupItem);
    void UpdateAllGroupLabels();
    // Refresh's filter step: every offline user of both maps leaves the tree.
    void RemoveOfflineUsers();
    // Filter on, a user came online: items in each of the user's groups.
    void BringUserIntoTree(const QString& userId, int state);
    void RaiseHighestGroupKey(const QString& key);
    void ForgetSubtreeItems(TreeItem item);

    // Record helpers (lock held).
    static _tagTreeData* FindRecord(const RecordMap& map, const QString& userId);
    _tagTreeData* CreateUserRecord(RecordMap& map, const QString& userId, int detail, char kind);
    _tagTreeData* CreateGroupRecord(const _tagTreeData& row, char kind);
    void EraseGroupRecord(const _tagTreeData* record);
    // At the end of the parent's children, or where the label falls in
    // alphabetical order among them (as the build inserts users).
    TreeItem InsertUserItem(_tagTreeData& record, TreeItem parent, bool alphabetical);
    TreeItem InsertGroupItem(const QString& text, TreeItem parent);
    // The record in m_users of a user row of the directory, made at its first
    // sight; null for a user the directory places in no department.
    _tagTreeData* DirectoryUserRecord(const _tagTreeData& row, char kind);
    // A group row's record and item at the end of `parent`, the item known by
    // the row's key. The item's data is left to the caller.
    struct GroupRow {
        _tagTreeData* record;
        TreeItem item;
    };
    GroupRow InsertGroupRow(const _tagTreeData& row, char kind, TreeItem parent);
    // "0" for the root or an item without record, else the record's key.
    QString GroupKeyOf(TreeItem item);
    // The presence change applied to one record's items.
    void ApplyState(_tagTreeData& record, int state);
    // Gives up the lock, sends "APD" for the user, takes the lock again:
    // the record found again in `map`, or null when the user left it.
    _tagTreeData* ExchangeApd(Lock& hold, const RecordMap& map, const QString& userId);
    // The record the user change applies to in each map, with one "APD" for
    // both; false when the user left a map while the lock was given up.
    template <typename Change>
    bool ChangeHeldUser(Lock& hold, const QString& userId, Change change);

    CUserConfigurationAgent& m_configuration;
    RecordMap m_users;
    RecordMap m_favorites;
    std::vector<std::unique_ptr<_tagTreeData>> m_groupRecords;
    std::map<QString, TreeItem> m_groupItems;
    int m_highestGroupKey = 1;
    int m_groupFilter = 0;
    std::recursive_mutex m_lock;
    // Keys of the folders being built, so rows that form a loop end the walk.
    std::set<QString> m_buildingKeys;
};
