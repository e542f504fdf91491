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
// Threads and locks: user-interface thread only; the packet worker reaches
// the tree by sent messages. The tree lock (re-entrant) guards the two maps,
// the department records, the records and the items; the animation lock
// (re-entrant, taken inside the tree lock, never the reverse; the timer
// takes only it) guards the loading items and the frame index. Server
// requests go out with the tree lock released.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>

#include "client/contacts/CCustomTreeCtrl.h"
#include "core/TreeData.h"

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
    // the id of a department whose rows arrived), WM_TIMER.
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

    // Where files dropped on the tree go, with the item under the drop point
    // selected; unset, a drop is logged and does nothing.
    using DroppedFilesHandler = std::function<void(const QStringList& files)>;
    void SetDroppedFilesHandler(DroppedFilesHandler handler) {
        m_droppedFilesHandler = std::move(handler);
    }

protected:
    void OnDropFiles(const QStringList& files) override;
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
    DroppedFilesHandler m_droppedFilesHandler;
};
