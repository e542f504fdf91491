#pragma once
// The user picker: a modeless dialog in which the user browses the
// organisation chart ("조직도") or the own buddy groups ("내목록"), or searches
// by name or department, and hands the selected users to the window that
// opened it, as often as he likes; closing only hides it. The window that
// opens a picker keeps it and shows it again when needed, and destroys it.
//
// Two answers, chosen at construction:
// - in-process: UM_DROP_USERS sent to the target window, wParam a
//   QStringList* of the picked ids, lParam the answer flag;
// - for another program: WM_COPYDATA CD_PICKED_USERS to the target window
//   (a window of that program, reached through the program bus).
//
// A search ends with the server's end notice, with a tree selection's
// listing, or without its end: when the end does not come within
// kSearchEndTimeoutMs, when the picker is closed (the logout closes every
// picker, also after a lost connection) and when the request could not go
// out at all.
//
// Threads: user-interface thread only. The packet worker reaches the picker
// by sendMessage (department answers, search end); the main view posts
// UM_USER_STATUS_CHANGED to it. The process-wide count of live pickers is
// atomic because the main view reads it.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "client/contacts/SelectUserColumns.h"
#include "core/TreeData.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"
#include "skin/CSkinManager.h"
#include "skin/SkinErrorBox.h"

class QComboBox;
class QHelpEvent;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class WindowAdapter;
}

class CSelectUserDialog : public QDialog, public platform::MessageTarget {
    Q_OBJECT

public:
    // Every picker's title begins with this ("사용자 선택 >> <suffix>" when
    // shown, "사용자 선택_HIDE" when hidden).
    static constexpr const char* kTitle = "사용자 선택";
    static constexpr const char* kSkinFileName = "SelectUserDlg.xml";
    static constexpr const char* kSkinErrorCaption = skintext::kSkinErrorCaption;
    static constexpr const char* kSkinErrorText = skintext::kSkinErrorText;
    // How long a search waits for the server's end; then the picker may
    // search again.
    static constexpr std::uintptr_t kSearchEndTimer = 1;
    static constexpr std::uint32_t kSearchEndTimeoutMs = 30000;

    // `target` receives the answers; `answerFlag` is UM_DROP_USERS' lParam
    // (1 for the buddy tree, 0 for the others). A picker for another program
    // answers with CD_PICKED_USERS instead.
    CSelectUserDialog(platform::WindowHandle target, QString titleSuffix, int answerFlag,
                      bool forOtherProgram, QWidget* parent = nullptr);
    ~CSelectUserDialog() override;

    // How many pickers exist in this process.
    static int LivePickerCount();

    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // Later answers go to this window.
    void SetOwnerWindow(platform::WindowHandle target);
    // Hides the picker and deletes it once it is back in the event loop; a
    // picker showing its own message box goes when the box has closed.
    void Discard();
    platform::WindowHandle OwnerWindow() const;
    // With `rebuild`, both trees are built again from the directory and the
    // list emptied; in every case the list then shows the users of the
    // current tab's selection.
    void ReloadTrees(bool rebuild);
    // Opens the skin file (unless `manager` is given) and, the first time,
    // sets up the controls; false with the skin library's error text.
    virtual bool InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager = nullptr, bool skipLayout = false);

    // The state pictures every picker's trees and list show, by index: a
    // user's state 0 to 5 (8 more for the second set), 6 and 7 a collapsed
    // and an expanded group. Pickers made later take a copy.
    static void SetStatusImageList(const std::vector<QImage>& images);
    static const std::vector<QImage>& StatusImageList();

    // The parts, for the window's own tests and for callers that check what
    // it shows.
    QTabBar& Tabs() const { return *m_tabs; }
    QTreeWidget& OrganizationTree() const { return *m_organizationTree; }
    QTreeWidget& MyListTree() const { return *m_myListTree; }
    QTreeWidget& UserList() const { return *m_userList; }
    QComboBox& SearchKind() const { return *m_searchKind; }
    QLineEdit& SearchEdit() const { return *m_searchEdit; }
    QPushButton& SearchButton() const { return *m_searchButton; }
    QPushButton& AddUserButton() const { return *m_addUserButton; }
    QPushButton& SelectAllButton() const { return *m_selectAllButton; }
    QPushButton& CloseButton() const { return *m_closeButton; }
    QString TitleSuffix() const { return m_strTitleSuffix; }
    bool IsForOtherProgram() const { return m_bForOtherProgram; }
    bool IsSearchPending() const { return m_bSearchPending; }
    bool IsSkinApplied() const { return m_bSkinApplied; }
    bool AreControlsInitialized() const { return m_bControlsInitialized; }
    const SelectUserLayout& Layout() const { return m_layout; }
    // The departments whose answers expansions wait for.
    QStringList PendingDepartments() const;

    // Commands, as the buttons and keys run them.
    void OnSearch();
    void OnAddUser();
    void OnSelectAll();
    void OnClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Neither Enter nor Escape closes the picker.
    void accept() override {}
    void reject() override {}

    virtual bool ReadSkinDialogInfo(SkinDocumentPtr document, const QString& skinName,
                                    QString& errorText);
    virtual void InitializeControls();
    virtual void ArrangeControls();

public:
    // A row's picked fields as CD_PICKED_USERS carries them.
    static constexpr int kPickedNameRole = Qt::UserRole + 1;
    static constexpr int kPickedDepartmentRole = Qt::UserRole + 2;

private:
    // The sort key of a row and the directory entry of a tree item.
    static constexpr int kSortKeyRole = Qt::UserRole;
    static constexpr int kEntryRole = Qt::UserRole;

    void CreateControls();
    // Shows the whole text of a cell that its column cuts short.
    bool ShowLabelTip(const QHelpEvent& event);
    void PlaceWindow();
    void ConnectControls();
    void WatchKeys(QObject& object);
    void UpdateButtons();
    void EnableSearch(bool enable);
    void CancelPendingSearch();
    void EndPendingSearch(const char* reason);
    void ShowSearchCursor();
    void ShowSearchMessage(const char* text);
    int IdColumn() const;
    QString RowId(const QTreeWidgetItem& row) const;
    QIcon StatusIcon(int index) const;
    QIcon UserIcon(const _tagTreeData& entry) const;

    // Trees and lists (SelectUserDialogLists.cpp).
    void FreeItemData();
    _tagTreeData* CopyEntry(const _tagTreeData& entry, char kind);
    static const _tagTreeData* EntryOf(const QTreeWidgetItem* item);
    static QTreeWidgetItem* SelectedItem(const QTreeWidget& tree);
    void ExpandDepartment(const QString& parentId, QTreeWidgetItem* parent);
    void FillMyFolders(const QString& folderId, QTreeWidgetItem* parent);
    void FillFavoriteGroups(const QString& folderId, QTreeWidgetItem* parent);
    void SortChildren(QTreeWidgetItem* parent);
    QTreeWidgetItem* AddTreeItem(QTreeWidgetItem* parent, const QString& label,
                                 const _tagTreeData* entry);
    void FillUserList(const std::vector<_tagTreeData>& entries);
    void ListOrganizationSelection();
    void ListMyListSelection();
    void ListDepartmentUsers(const QString& departmentId);
    void ListGroupUsers(const QString& groupId, char kind);
    void ListSearchResult(int kind, const QString& word);
    void DeleteAllRows();
    void OnTabSelChange(int index);
    void OnOrganizationSelChanged(QTreeWidgetItem* item);
    void OnOrganizationItemExpanding(QTreeWidgetItem* item);
    void OnTreeItemExpanded(QTreeWidgetItem* item, bool expanded);
    void OnSearchDone();
    void OnDepartmentLoaded(const _tagTreeData* department);
    void OnUserStatusChanged();

    static std::atomic<int> s_livePickers;

    QTabBar* m_tabs = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_addUserButton = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QTreeWidget* m_userList = nullptr;
    QComboBox* m_searchKind = nullptr;
    QTreeWidget* m_myListTree = nullptr;
    QTreeWidget* m_organizationTree = nullptr;
    int m_nAnswerFlag = 0;
    platform::WindowHandle m_target;
    QString m_strTitleSuffix;
    // Handed to the target during an answer; emptied before the next.
    QStringList m_pickedIds;
    // The picker's copies of the entries its tree items show.
    std::vector<std::unique_ptr<_tagTreeData>> m_itemData;
    std::vector<QImage> m_treeImages;
    std::vector<QImage> m_listImages;
    bool m_bForOtherProgram = false;
    int m_nPendingSearchKind = 0;
    QString m_strPendingSearchWord;
    bool m_bSearchPending = false;
    // Guards m_pendingDepartments.
    mutable QMutex m_lock;
    // Departments an expansion asked for, by id, with the item to fill.
    std::map<QString, QTreeWidgetItem*> m_pendingDepartments;
    bool m_bControlsInitialized = false;
    bool m_bSkinApplied = false;
    // Message boxes of its own open now, and whether Discard came meanwhile.
    int m_nOpenBoxes = 0;
    bool m_bDiscarded = false;
    SelectUserLayout m_layout;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};

// What an opener gives to open its picker.
struct SelectUserDialogRequest {
    platform::WindowHandle target;
    QString titleSuffix;
    int answerFlag = 0;
    bool forOtherProgram = false;
    QWidget* parent = nullptr;
    // The window the skin error box belongs to; `parent` when null. A
    // picker for another program has no parent, but its opener does.
    QObject* boxOwner = nullptr;
    // Where SKIN_NAME is read; the client's settings file when empty.
    QString configFilePath;
};

// The openers' sequence: a new picker when `picker` holds none (made,
// skinned with MessengerAppInfo/SKIN_NAME, "01" when absent or empty), then
// its trees rebuilt and the picker shown. A skin failure shows the skin
// error box, deletes the new picker and leaves `picker` empty. An existing
// picker is only reloaded and shown (its target stays: callers that
// redirect it call SetOwnerWindow first). Returns the picker shown, or null.
CSelectUserDialog* OpenSelectUserDialog(QPointer<CSelectUserDialog>& picker,
                                        const SelectUserDialogRequest& request);
