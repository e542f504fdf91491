#pragma once
// The tree of users and groups that the organisation tree and the buddy
// tree derive from. It keeps its items in a UserTreeModel and shows them in
// a QTreeView with its own painting (colours per kind of item, the phone
// picture right of a user's name). The base owns what both trees share:
// the meaning of item images and data, user labels with nicknames, the two
// sort methods, the user tooltip, the phone-picture click and one-click
// opening of groups, dragging users out (hover expansion, edge scrolling,
// Esc, the windows that take users, the phone console found on the program
// bus), files dropped from the desktop, and the colours and pictures of the
// skin. The item operations keep the names the trees' algorithms use, so
// building, filtering and editing run without a shown window.
//
// Item data is a `_tagTreeData*` owned by the derived tree; the record's
// pTreeItems lists the items that show it (AddRecordItem and friends).
//
// Timers arrive as WM_TIMER through the message dispatcher: the tree is a
// message target with its own handle. A derived tree that handles more
// messages overrides handleMessage and hands the rest to the base.
//
// User-interface thread only; the base holds no lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QCursor>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include "client/contacts/UserTreeModel.h"
#include "core/CPictureObj.h"
#include "core/DroppedUsers.h"
#include "core/TreeData.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/ProgramBus.h"
#include "platform/WindowHandle.h"
#include "skin/CSkinManager.h"
#include "skin/SkinColor.h"

class CMultiLineToolTipCtrl;
class OfficePhoneCalls;
class UserTreeItemDelegate;

class CCustomTreeCtrl : public QTreeView, public platform::MessageTarget {
    Q_OBJECT

public:
    static constexpr std::uintptr_t TIMER_HOVER_EXPAND = 7005;
    static constexpr std::uintptr_t TIMER_DRAG_SCROLL = 7006;
    static constexpr std::uint32_t kHoverExpandMs = 700;
    static constexpr std::uint32_t kDragScrollMs = 50;
    static constexpr int kItemHeight = 18;

    enum ExpandCode { TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3 };

    // skinNodePath selects the tree's element in the skin document.
    explicit CCustomTreeCtrl(const QString& skinNodePath, QWidget* parent = nullptr);
    ~CCustomTreeCtrl() override;

    platform::WindowHandle handle() const { return m_registration.handle(); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    UserTreeModel& Model() { return *m_model; }
    const UserTreeModel& Model() const { return *m_model; }

    // Items. A user image (0-5) with data and a text other than the loading
    // placeholder stores the text as the entry's display name, inserts the
    // label and, for detail number 1, the images + 8.
    TreeItem InsertItem(const QString& text, int image, int selectedImage,
                        _tagTreeData* data = nullptr, TreeItem parent = kTreeRoot,
                        TreeItem insertAfter = kInsertLast);
    bool DeleteItem(TreeItem item);
    void DeleteAllItems();
    // Images 8-13 read back as 0-5 (both values).
    bool GetItemImage(TreeItem item, int& image, int& selectedImage) const;
    int GetItemImage(TreeItem item) const;
    // + 8 for an entry that is a user (state 0-5) with detail number 1.
    bool SetItemImage(TreeItem item, int image, int selectedImage);
    // A user item's display name; the label for any other item.
    QString GetItemText(TreeItem item) const;
    // A user item with data takes text as its display name and shows the label.
    bool SetItemText(TreeItem item, const QString& text);
    _tagTreeData* GetItemData(TreeItem item) const { return m_model->data(item); }
    bool SetItemData(TreeItem item, _tagTreeData* data) { return m_model->setData(item, data); }
    // The item's own text, as shown.
    QString GetItemLabel(TreeItem item) const { return m_model->text(item); }

    bool IsUserItem(TreeItem item) const;
    bool IsGroupItem(TreeItem item) const;
    bool ItemHasChildren(TreeItem item) const { return m_model->hasChildren(item); }
    TreeItem GetRootItem() const { return m_model->firstChild(kTreeRoot); }
    TreeItem GetChildItem(TreeItem item) const { return m_model->firstChild(item); }
    TreeItem GetNextSiblingItem(TreeItem item) const { return m_model->nextSibling(item); }
    TreeItem GetPrevSiblingItem(TreeItem item) const { return m_model->previousSibling(item); }
    TreeItem GetParentItem(TreeItem item) const { return m_model->parentItem(item); }
    std::size_t GetCount() const { return m_model->count(); }
    bool IsItemExpanded(TreeItem item) const { return m_model->isExpanded(item); }
    bool Expand(TreeItem item, ExpandCode code);

    bool SelectItem(TreeItem item);
    TreeItem GetSelectedItem() const;
    // The item drawn as the place a drag would drop on; 0 removes it.
    void SelectDropTarget(TreeItem item);
    TreeItem GetDropHilightItem() const { return m_dropHilightItem; }
    // The item under a point of the viewport; 0 when none.
    TreeItem HitTest(const QPoint& viewportPoint) const;
    // The rectangle of the item's text in viewport coordinates; empty when
    // the item is not shown.
    QRect GetItemTextRect(TreeItem item) const;

    // For each item of the sibling chain from `first`: groups are entered,
    // other items with data take their display name again.
    void RefreshUserLabels(TreeItem first);

    void SortChildren(TreeItem parent);
    void SortAll();
    void SetSortMethod(int method);
    int GetSortMethod() const { return m_nSortMethod; }

    void SetCopyOnCtrlDrag(bool copy) { m_bCopyOnCtrlDrag = copy; }
    void SetDragDisabled(bool disabled) { m_bDragDisabled = disabled; }
    bool IsDragging() const { return m_bDragging; }
    TreeItem GetDragItem() const { return m_dragItem; }
    TreeItem GetDropTargetItemNow() const { return m_dropTargetItem; }
    QString GetSkinNodePath() const { return m_strSkinNodePath; }

    // Starts an internal drag of the item; false when none starts.
    bool BeginDrag(TreeItem item);
    void EndDrag();

    // The status image list of the main frame, of which the tree makes its
    // own copy when the skin is first applied (SetupImageList).
    void SetStatusImageList(const std::vector<QImage>& images) { m_statusImages = images; }
    const std::vector<QImage>& GetImageList() const { return m_imageList; }
    // Where a click on a phone picture goes; null logs and does nothing.
    void SetOfficePhoneCalls(OfficePhoneCalls* calls) { m_phoneCalls = calls; }

    // The tooltip now registered for the tree and the user item it describes.
    QString GetToolTipText() const { return m_strToolTipText; }
    TreeItem GetToolTipItem() const { return m_toolTipItem; }
    CMultiLineToolTipCtrl* GetToolTip() const { return m_toolTip; }

    // Skin.
    virtual bool InitializeSkin(const QString& skinName, QString& errText,
                                const CSkinManager* manager, bool checkOnly);
    virtual void SkinControlAdjustPosition() {}
    bool IsSkinApplied() const { return m_bSkinApplied; }

    // The handle of the window, or of its nearest ancestor that has one (a
    // window of this program tied to the message layer); null when none.
    static platform::WindowHandle WindowHandleOf(const QWidget* window);
    // Hands users dropped on a window of this program to it (UM_ADD_USERS,
    // the list in wParam, lParam 1) and answers its result; 0 without a
    // handle. The list needs to live only during the call.
    static std::intptr_t SendDroppedUsers(const QWidget* target, const DroppedUsers& users);

    // The window titles and the class name that take dragged users.
    static inline const QString kUserListTitle = QStringLiteral("UserList");
    static inline const QString kWhisperViewTitle = QStringLiteral("Tessaly_WhisperView");
    static inline const QString kCallAgentClass = QStringLiteral("Ondrel Agent");
    // A chat view or a recipient list, by its own title.
    static bool IsUserListWindow(const QWidget* window);
    // The bus the phone console's windows are found on; null finds none.
    void SetProgramBus(platform::ProgramBus* bus);

    // A record of a directory row: the row's key, name, order and detail
    // number, and `kind`; the other fields are each tree's own.
    static std::unique_ptr<_tagTreeData> NewRecordOfRow(const _tagTreeData& row, char kind);
    // The items a record lists as showing it (its pTreeItems).
    static void AddRecordItem(_tagTreeData& record, TreeItem item);
    static void RemoveRecordItem(_tagTreeData& record, TreeItem item);
    static std::vector<TreeItem> RecordItems(const _tagTreeData& record);

    // Colours, defaults before any skin.
    struct Colors {
        SkinColorRef groupText = 0x874504;
        SkinColorRef groupSelectedBack = 0xBFB9B6;
        SkinColorRef groupBack = 0xFFFFFF;
        SkinColorRef userText = 0x000000;
        SkinColorRef userSelectedBack = 0xBFB9B6;
        SkinColorRef userBack = 0xFFFFFF;
        SkinColorRef otherText = 0x874504;
        SkinColorRef otherSelectedBack = 0xBFB9B6;
        SkinColorRef otherBack = 0xFFFFFF;
    };
    const Colors& GetColors() const { return m_colors; }
    // The phone picture of a phone state (1, 2/3, 4); null for none or not loaded.
    const CPictureObj* PhonePicture(int phoneState) const;

protected:
    // Decisions the derived trees take. A window asked about or dropped on
    // is the widget under the pointer (for this tree: its viewport).
    virtual bool CanDragItem(TreeItem item) { return item != 0; }
    virtual bool IsDropTargetWindow(QWidget* window) {
        (void)window;
        return false;
    }
    virtual void OnDropFiles(const QStringList& files) = 0;
    virtual void InitializeControl();
    virtual TreeItem GetDropTargetItem(TreeItem item) { return item; }
    virtual void OnDropItem(QWidget* target, TreeItem dragItem, TreeItem dropItem) {
        (void)target;
        (void)dragItem;
        (void)dropItem;
    }
    virtual void UpdateDragCursor();
    virtual void SetupImageList();
    virtual void OnGroupExpanded(TreeItem item) { (void)item; }
    virtual void OnGroupCollapsed(TreeItem item) { (void)item; }
    virtual bool ReadSkinTreeCtrlInfo(const SkinDocumentPtr& doc, const QString& skinName,
                                      QString& errText);
    virtual void OnSkinInitialUpdate();

    // The copied status images (and what a derived tree adds to them).
    std::vector<QImage> m_imageList;

    // The window under a point on the screen that a drop would go to.
    virtual QWidget* WindowAt(const QPoint& globalPos) const;
    // Ctrl as the last mouse or key event of the tree left it.
    bool IsControlDown() const { return m_bControlDown; }
    // Copies of the records of every user item below the item, depth first
    // in tree order, through the sub-groups; the caller holds its tree lock.
    DroppedUsers UserRecordsBelow(TreeItem item) const;
    // The phone console's window holding `window` (itself or an ancestor),
    // as the bus lists it. The bus is asked again only about another
    // window, or once a new drag begins.
    std::optional<platform::BusAddress> CallAgentOf(QWidget* window) const;
    // Hands the user to the phone console: CD_DROP_CALL_ID with
    // "CALL_ID:<id>:<name>" and this tree's handle.
    void SendCallId(const platform::BusAddress& agent, const _tagTreeData& user);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    friend class CCustomTreeCtrlDropTarget;
    friend class UserTreeItemDelegate;

    void OnItemExpanded(TreeItem item, bool expanded);
    void OnClick(const QPoint& viewportPoint);
    void OnToolTipMouseMove(const QPoint& viewportPoint);
    void OnDragMouseMove(const QPoint& globalPos);
    void OnDrop(const QPoint& globalPos);
    void OnHoverExpandTimer();
    void OnDragScrollTimer();
    void ReplaceToolTip(const QString& text);
    void RemoveToolTip();
    void MirrorExpanded(TreeItem item, bool expanded);
    int PresentationMethod() const;
    bool IsPlaceholderText(const QString& text) const;

    QString m_strSkinNodePath;
    UserTreeModel* m_model = nullptr;
    UserTreeItemDelegate* m_delegate = nullptr;
    std::vector<QImage> m_statusImages;
    int m_nSortMethod = 0;
    CMultiLineToolTipCtrl* m_toolTip = nullptr;
    QString m_strToolTipText;
    TreeItem m_toolTipItem = 0;
    Colors m_colors;
    bool m_bDragging = false;
    QCursor m_dragCursor;
    QCursor m_copyDragCursor;
    TreeItem m_dragItem = 0;
    TreeItem m_dropTargetItem = 0;
    TreeItem m_dropHilightItem = 0;
    bool m_bCopyOnCtrlDrag = false;
    bool m_bDragDisabled = false;
    CPictureObj m_busyPhonePicture;
    CPictureObj m_availablePhonePicture;
    CPictureObj m_unavailablePhonePicture;
    bool m_bSkinInitialised = false;
    bool m_bSkinApplied = false;
    OfficePhoneCalls* m_phoneCalls = nullptr;
    QPoint m_pressPoint;
    TreeItem m_pressItem = 0;
    bool m_bDragAttempted = false;
    bool m_releaseEndsDoubleClick = false;
    bool m_bControlDown = false;
    QPoint m_lastGlobalPos;
    bool m_bOverrideCursor = false;
    QPointer<QWidget> m_dragImage;
    bool m_bMirroring = false;
    platform::ProgramBus* m_bus = nullptr;
    // The last window asked about as the phone console, and the answer.
    struct AgentLookup {
        QPointer<QWidget> window;
        std::optional<platform::BusAddress> agent;
    };
    mutable AgentLookup m_agentLookup;
    platform::WindowRegistration m_registration;
};
