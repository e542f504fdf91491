#pragma once
// The result list of the user search tab: a sortable list of found users
// with four columns - 0 name (with the presence image), 1 user id (width 0,
// the key of every operation), 2 phone state, 3 department. The search view
// creates the columns; the search worker (CSearchUserDaemon) hands rows in.
// The list keeps each row's image and presence (a row is offline when its
// presence is 0, whatever icon set its image uses), shows the user tooltip
// of the contact trees, composes and shows its context menu (whose commands
// go to the command window, the search view, as WM_COMMAND), lets users be
// dragged out onto windows that take them, and sends files dropped from the
// desktop to the selected users.
//
// Users dragged out go to a window of this program titled "UserList" or
// "Tessaly_WhisperView" (one UM_ADD_USERS per found user, each a
// DroppedUsers list of one), or to a window of the call agent, class
// "Ondrel Agent", listed on the program bus (one CD_DROP_CALL_ID through
// the bus, for the first found user). The desktop names no window of
// another program under the pointer, so the call agent's window is found
// among the windows under the pointer that the bus lists with that class.
//
// User-interface thread only; no lock. Rows of the worker arrive through
// AppendSearchRows on this thread.

#include <cstdint>
#include <vector>

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "client/contacts/SearchUserListRules.h"
#include "controls/CSortListCtrl.h"
#include "controls/menu/MenuItemList.h"
#include "platform/ProgramBus.h"
#include "platform/WindowHandle.h"

class CMultiLineToolTipCtrl;
class MainFrameActions;
class QMimeData;

class CSearchUserListCtrl : public CSortListCtrl {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, IdColumn = 1, PhoneColumn = 2, DepartmentColumn = 3 };

    explicit CSearchUserListCtrl(QWidget* parent = nullptr);
    ~CSearchUserListCtrl() override;

    // Collaborators. Null frame actions: file drops are logged and skipped.
    void SetMainFrameActions(MainFrameActions* actions) { m_actions = actions; }
    // The bus that lists the call agent's windows; null: no call-agent drops.
    void SetProgramBus(platform::ProgramBus* bus) { m_bus = bus; }
    // Where the context menu's commands go; null: the nearest window of this
    // program that holds the list (the search view).
    void SetCommandWindow(platform::WindowHandle window) { m_commandWindow = window; }
    platform::WindowHandle CommandWindow() const;
    // The settings file read for MessengerAppInfo/HIDE_USER_INFO.
    void SetConfigFilePath(const QString& path) { m_configFilePath = path; }
    // The status images (presence 0-5, the second set from 8, the third from
    // 16) drawn before the names; the list keeps its own copy.
    void SetStatusImageList(const std::vector<QImage>& images) { m_statusImages = images; }
    const std::vector<QImage>& GetStatusImageList() const { return m_statusImages; }

    // Rows. AppendUserRow adds a row at the end unless a row already has the
    // id in column 1; the new row's index, or -1.
    int AppendUserRow(const SearchUserRow& row);
    // The rows of one batch of the worker, those not listed appended in order
    // as one insertion; the number added.
    int AppendSearchRows(const std::vector<SearchUserRow>& rows);
    bool FindColumnText(int column, const QString& text) const;
    int FindUserRow(const QString& userId) const;  // first row, or -1
    int GetRowImage(int row) const;
    int GetRowPresence(int row) const;
    bool IsRowOffline(int row) const { return GetRowPresence(row) == 0; }

    // Selection, in list order.
    std::vector<int> GetSelectedRows() const;
    void GetSelectedUserIds(QStringList& ids) const;
    QStringList GetSelectedUserIds() const;
    void SetRowSelected(int row, bool selected);

    // The first row of the id takes the state: its image becomes state + 0,
    // 8 or 16 by the directory's detail number of the user, and its presence
    // the state; false when no row has the id.
    bool UpdateUserStatus(const QString& userId, int state);
    // Every row of the id shows the phone state's text; the rows changed.
    int SetUserPhoneState(const QString& userId, int phoneState);

    // Tooltip.
    void ResetToolTip();
    QString GetToolTipText() const { return m_toolTipText; }
    int GetToolTipRow() const { return m_toolTipRow; }
    CMultiLineToolTipCtrl* GetToolTip() const { return m_toolTip; }

    // Sorting by a column's caption: one selected row is deselected first; a
    // column other than the last one sorted starts ascending, and each click
    // flips the direction.
    void OnColumnClick(int column);
    int GetSortedColumn() const { return m_sortedColumn; }
    bool GetNextSortAscending() const { return m_sortAscending; }

    // Context menu: the facts of the selection and settings, the items for
    // them, and the menu shown at a point of the screen.
    SearchListMenuFacts ContextMenuFacts() const;
    MenuItems ComposeContextMenu() const { return composeSearchListMenu(ContextMenuFacts()); }
    void ShowContextMenu(const QPoint& globalPos);

    // Dragging users out.
    bool IsDragging() const { return m_dragging; }
    bool BeginDrag(const QPoint& globalPos);
    // Where a drop of users on the widget (and what holds it) would go.
    SearchDropTarget DropTargetOf(QWidget* window) const;
    bool IsAcceptedDropWindow(QWidget* window) const {
        return DropTargetOf(window) != SearchDropTarget::None;
    }
    // Ends the drag and hands the selected users to the window under the
    // point (screen coordinates).
    void DropAt(const QPoint& globalPos);
    // Hands the selected users to the window as a drop would.
    void DropSelectedUsersOn(QWidget* window);

    // Files from the desktop: sends them to the selected users through the
    // frame; files are attached only to a window that opened.
    void SendFilesToSelectedUsers(const QStringList& files);
    // A drop of data from the desktop at a point of the viewport: true
    // without files; false without a row under the point; else the row alone
    // is selected and the files (folders expanded) sent; true.
    bool DropFilesAt(const QMimeData& data, const QPoint& viewportPoint);

    // The row under a point of the viewport, or -1.
    int RowAt(const QPoint& viewportPoint) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    void OnToolTipMouseMove(const QPoint& viewportPoint);
    void OnDragMouseMove(const QPoint& globalPos);
    void EndDrag();
    QWidget* WindowAt(const QPoint& globalPos) const;
    // A window of the drop rule's chain and, for the call agent's, where
    // the bus reaches it.
    struct DropChainLink {
        QWidget* window;
        platform::BusAddress address;
    };
    std::vector<platform::BusAddress> CallAgentWindows() const;
    std::vector<DropWindowFacts> DropChainOf(QWidget* window,
                                             const std::vector<platform::BusAddress>& agents,
                                             std::vector<DropChainLink>* links) const;
    void DropUsersOn(QWidget* window, const std::vector<platform::BusAddress>& agents);
    void SendCallId(const platform::BusAddress& agent, const _tagTreeData& user) const;
    static ReportListModel::Item ItemOf(const SearchUserRow& user);
    // False when a row has the id; otherwise the id counts as listed.
    bool TakeNewId(const QString& userId);
    // Appends without marking the id index stale; the first new row, or -1.
    int AppendItems(std::vector<ReportListModel::Item> items);
    void LockIdColumn();
    void MarkIdsChanged() { m_idsKnown = false; }
    void RebuildIdIndex() const;
    void SetRowFacts(int row, int image, int presence);

    MainFrameActions* m_actions = nullptr;
    platform::ProgramBus* m_bus = nullptr;
    platform::WindowHandle m_commandWindow;
    QString m_configFilePath;
    std::vector<QImage> m_statusImages;

    // Column 1 texts of the rows, for de-duplication; rebuilt after any
    // change not made by AppendUserRow.
    mutable QHash<QString, int> m_idRows;
    mutable bool m_idsKnown = true;
    bool m_appending = false;

    bool m_sortAscending = true;
    int m_sortedColumn = -1;

    CMultiLineToolTipCtrl* m_toolTip = nullptr;
    QString m_toolTipText;
    int m_toolTipRow = -1;

    bool m_dragging = false;
    bool m_dragAttempted = false;
    bool m_pressOnSelection = false;
    // The last left press kept the selection and bypassed the base view.
    bool m_lastPressKeptSelection = false;
    QPoint m_pressPoint;
    QPointer<QWidget> m_dragImage;
    bool m_overrideCursor = false;
    // The call agent's windows the bus listed when the drag began.
    std::vector<platform::BusAddress> m_callAgents;
    // A drag from outside has entered the list since the last drop.
    bool m_fileDragSeen = false;
};
