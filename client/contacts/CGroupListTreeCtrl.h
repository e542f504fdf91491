#pragma once
// The organisation tree: the company's departments and their users, taken
// from the directory that the server filled at login, one level at a time.
// At login only the top level is inserted; every department comes with a
// placeholder child ("불러들이는 중...") and, when it is first opened, the
// tree asks the server for its rows, animates the placeholder while it
// waits and replaces it by the department's users and sub-departments when
// the answer has been stored in the directory (UM_REBUILD_GROUP_LIST with
// wParam 2). Afterwards it follows presence, phone-state and nickname
// events and the notices that add, change or remove directory entries.
//
// Records: the tree owns one `_tagTreeData` per user item (the user map)
// and per department item (the department records); each item's data points
// at its record, which lists that one item. The item map finds the item of
// a user or department by id (one key space for both). The placeholder has
// no record. Removing a department forgets the records and map entries of
// everything below it in the same step, so a later event for a user that
// was shown there finds nothing.
//
// Images: the main frame's 14 status images, then the 15 loading frames at
// 14 to 28. The recipient dialog's instance switches off the menus and the
// double-click action and lets the answers to its own requests come back to
// its own window (SetShowCheckBoxes, SetShowUsers, SetOwnerDialog).
//
// Commands (GroupListTreeCommands.cpp): the right-click menus of a user and
// of a department, composed as item lists first; the Ctrl shortcuts, the
// arrow keys and the double-click; the command table, which hands the
// selected user or department to the main frame's actions; adding a user to
// one of the own groups; users and departments dragged out onto other
// windows, and files dropped on the tree. A command whose collaborator is
// not set (null) is logged and skipped.
//
// Threads and locks: user-interface thread only; the packet worker reaches
// the tree by sent messages. The tree lock (re-entrant) guards the two maps,
// the department records, the records and the items; the animation lock
// (re-entrant, taken inside the tree lock, never the reverse; the timer
// takes only it) guards the loading items and the frame index. Server
// requests, message boxes, the frame's actions and messages to other
// windows go out with the tree lock released.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>

#include "client/contacts/CCustomTreeCtrl.h"
#include "controls/menu/MenuItemList.h"
#include "core/DroppedUsers.h"
#include "core/TreeData.h"
#include "platform/ProgramBus.h"

class CMyListTreeCtrl;
class GroupDialogs;
class MainFrameActions;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;

class CGroupListTreeCtrl : public CCustomTreeCtrl {
    Q_OBJECT

public:
    static constexpr std::uintptr_t TIMER_LOADING_ANIMATION = 7007;
    static constexpr std::uint32_t kLoadingAnimationMs = 200;
    static constexpr int kStatusImageCount = 14;
    static constexpr int kLoadingFrameCount = 15;
    static constexpr int kFirstLoadingFrame = kStatusImageCount;                           // 14
    static constexpr int kLastLoadingFrame = kFirstLoadingFrame + kLoadingFrameCount - 1;  // 28
    // The skin's loading frames are drawn with this colour as transparent.
    static constexpr QRgb kLoadingFrameMaskColor = 0xFF180000;  // RGB(24, 0, 0)
    static const QString kSkinNodePath;
    static const QString kSkinReadError;

    // What UM_REBUILD_GROUP_LIST's wParam asks for.
    enum RebuildKind : std::uintptr_t { kRebuildTopLevel = 1, kRowsArrived = 2 };

    explicit CGroupListTreeCtrl(QWidget* parent = nullptr);
    ~CGroupListTreeCtrl() override;

    // UM_REBUILD_GROUP_LIST (wParam 1: the top level; 2: lParam points to
    // the id of a department whose rows arrived), WM_COMMAND, WM_TIMER.
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // The three flags of the recipient dialog's instance.
    void SetShowCheckBoxes(bool menusOff) { m_bMenusOff = menusOff; }
    void SetShowUsers(bool doubleClickOff) { m_bDoubleClickOff = doubleClickOff; }
    void SetOwnerDialog(bool answerToThisWindow) { m_bAnswerToThisWindow = answerToThisWindow; }
    bool AreMenusOff() const { return m_bMenusOff; }
    bool IsDoubleClickOff() const { return m_bDoubleClickOff; }
    bool AnswersToThisWindow() const { return m_bAnswerToThisWindow; }

    // Server notices. AddEntry answers false for the hidden department, an
    // unknown or unloaded parent and a user already shown.
    bool AddEntry(const QString& id, const QString& nameText, int state, const QString& parentId);
    void ReplaceEntry(const QString& id, const QString& nameText, int state,
                      const QString& parentId);
    bool RemoveUser(const QString& id);

    // Events for one user; ids not in the tree change nothing.
    void UpdateUserStatus(const QString& id, int state, const QString& presenceText);
    void SetUserPhoneState(const QString& id, int phoneState);
    void SetUserNickname(const QString& id, const QString& nickName);
    // Rebuilds every user label after the presentation method changed.
    void SendNotifyToAll();
    // Stops the animation, frees every record and empties the tree.
    void ResetState();

    // The selected user's id, or the selected department's; "" otherwise.
    QString GetSelectedUserId() const;
    QString GetSelectedGroupUsers() const;

    // Lookups (under the tree lock).
    TreeItem FindItem(const QString& id) const;
    TreeItem FindDepartmentItem(const QString& departmentId) const;
    bool IsKnownUser(const QString& userId) const;
    std::size_t UserRecordCount() const;
    std::size_t DepartmentRecordCount() const;
    std::size_t ItemMapCount() const;
    // The placeholders being animated, in the order they started, and the
    // image the next tick shows (under the animation lock).
    std::vector<TreeItem> LoadingItems() const;
    int LoadingFrameIndex() const;
    // The fifteen frames read from the skin; null images until then.
    const std::array<QImage, kLoadingFrameCount>& LoadingFrames() const { return m_frames; }

    // ---- Commands (GroupListTreeCommands.cpp) ----
    static inline const QString kGroupMessageCaptionDefault = QStringLiteral("동보 메시지 전송");

    // What the user menu depends on beside menu 469.
    struct UserMenuOptions {
        bool hasRecord = false;
        int userState = 0;  // the record's presence
        int ownState = 0;   // the logged-in user's presence
        bool useSms = false;
        bool groupMessageAvailable = false;
        int sortMethod = 0;
        int presentationMethod = 0;
        bool useUc = false;
        QString phoneLabel;
        bool hideUserInfo = false;
    };
    // What the department menu depends on beside menu 476.
    struct DepartmentMenuOptions {
        bool groupMessageAvailable = false;
        int sortMethod = 0;
        int presentationMethod = 0;
        bool useSmsGroup = false;
    };
    // The menus as item lists; the picture rows are owner-drawn, disabled
    // items (the caller binds the picture).
    static MenuItems ComposeUserMenu(const UserMenuOptions& options);
    static MenuItems ComposeDepartmentMenu(const DepartmentMenuOptions& options);
    // The options as the settings and the tree give them now; `record` is
    // the hit user's record or null.
    UserMenuOptions CurrentUserMenuOptions(const _tagTreeData* record) const;
    DepartmentMenuOptions CurrentDepartmentMenuOptions() const;

    // The Ctrl shortcuts: whether the key is taken and the command it runs
    // (0 when its condition is not met; the key is taken all the same).
    enum class SelectionKind { None, User, Department };
    struct ShortcutFacts {
        SelectionKind selection = SelectionKind::None;
        bool connected = false;  // the user item's image is not 0
        bool hideUserInfo = false;
        bool useSms = false;
    };
    struct ShortcutDecision {
        bool consumed = false;
        std::uintptr_t command = 0;
    };
    static ShortcutDecision DecideShortcut(int key, const ShortcutFacts& facts);
    // The command a double-click on a user runs for USER_DBLCLK_ACTION; 0 for
    // none.
    static std::uintptr_t DoubleClickCommand(const QString& action, bool useSms);

    // The collaborators; each may be null (the commands that need it are
    // logged and skipped) and must outlive the tree.
    void SetMainFrameActions(MainFrameActions* actions) { m_actions = actions; }
    void SetGroupDialogs(GroupDialogs* dialogs) { m_groupDialogs = dialogs; }
    // The main view's buddy tree, for adding users to the own groups.
    void SetMyListTree(CMyListTreeCtrl* myList) { m_myList = myList; }

    // A right click at a point of the viewport: selects the item there and
    // shows its menu at the global point (nothing while menus are off).
    void OnRClick(const QPoint& viewportPoint, const QPoint& globalPoint);
    // WM_COMMAND of the menus, the shortcuts and the double-click.
    void OnCommand(std::uintptr_t command);
    // Command 32905: the selected user into one of the own groups.
    void AddSelectedUserToMyList();
    // Copies of the records of every user item below the item, in tree
    // order, through the loaded sub-departments.
    DroppedUsers CollectGroupUserRecords(TreeItem item) const;
    // The caption of the group-message composer (settings file).
    static QString GroupMessageCaption();

protected:
    void OnDropFiles(const QStringList& files) override;
    bool IsDropTargetWindow(QWidget* window) override;
    void OnDropItem(QWidget* target, TreeItem dragItem, TreeItem dropItem) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Nothing inside this tree is a drop target.
    TreeItem GetDropTargetItem(TreeItem item) override;
    void SetupImageList() override;
    void OnGroupExpanded(TreeItem item) override;
    void OnGroupCollapsed(TreeItem item) override;
    bool ReadSkinTreeCtrlInfo(const SkinDocumentPtr& doc, const QString& skinName,
                              QString& errText) override;

private:
    using Lock = std::unique_lock<std::recursive_mutex>;

    void OnRebuildGroupList(std::uintptr_t kind, std::intptr_t lParam);
    void BuildTopLevel();
    void RefreshDepartment(const QString& parentId, TreeItem parentItem, bool topLevel);
    bool InsertChildren(const QString& parentId, TreeItem parentItem, bool topLevel);
    void InsertUserRow(const _tagTreeData& row, TreeItem parentItem);
    void InsertDepartmentRow(const _tagTreeData& row, TreeItem parentItem);
    void OnDepartmentRowsArrived(const QString& departmentId);
    TreeItem FindLoadingChild(TreeItem item) const;
    void DeleteLoadingChildren(TreeItem item);
    // Forgets the records and item-map entries of the items and stops the
    // animation of any placeholder among them; the items themselves stay.
    void ForgetItems(const std::vector<TreeItem>& items);
    void EraseDepartmentRecord(const _tagTreeData* record);

    void StartLoadingAnimation(TreeItem placeholder);
    void StopLoadingAnimation(TreeItem placeholder);
    void StopAllLoadingAnimations();
    void OnLoadingAnimationTimer();

    // Commands (GroupListTreeCommands.cpp).
    void ShowUserMenu(TreeItem item, const QPoint& globalPoint);
    void ShowDepartmentMenu(TreeItem item, const QPoint& globalPoint);
    // Shows the menu with the user's picture (an id) or the department's
    // name (a name) in its header rows.
    void TrackMenu(const MenuItems& items, const QPoint& globalPoint, const QString& pictureUserId,
                   const QString& departmentName);
    ShortcutFacts CurrentShortcutFacts() const;
    bool HandleShortcut(const QKeyEvent& event, bool run);
    // The arrow rule; true when the key was replaced by another.
    bool HandleArrowKey(int key);
    void OnLButtonDblClk(const QPoint& viewportPoint);
    QString SelectedRecordId() const;
    void RunUserCommand(std::uintptr_t command, const QString& userId);
    bool HasActions(const char* command) const;
    void DropOnCallAgent(const platform::BusAddress& agent, TreeItem dragItem);

    mutable std::recursive_mutex m_treeLock;
    // guarded by m_treeLock:
    std::unordered_map<QString, std::unique_ptr<_tagTreeData>> m_userMap;
    std::unordered_map<QString, TreeItem> m_itemMap;
    std::vector<std::unique_ptr<_tagTreeData>> m_departmentRecords;

    bool m_bMenusOff = false;
    bool m_bDoubleClickOff = false;
    bool m_bAnswerToThisWindow = false;

    mutable std::recursive_mutex m_animationLock;
    // guarded by m_animationLock:
    std::vector<TreeItem> m_loadingItems;
    int m_nFrameIndex = 0;

    std::array<QImage, kLoadingFrameCount> m_frames;

    MainFrameActions* m_actions = nullptr;
    GroupDialogs* m_groupDialogs = nullptr;
    CMyListTreeCtrl* m_myList = nullptr;
};
