#pragma once
// The recipient list of a note (or file) sending window: one row per user
// with name and department and, in its last column, the row's transfer
// state drawn as a bar with a percent or a state text (RecipientListModel,
// RecipientProgressDelegate). Its window is titled "UserList", so that the
// contact trees and the search list hand users dropped on it here
// (UM_ADD_USERS); it forwards each of them to its owner, which adds them.
// Add and Delete come from its context menu and Ctrl+A / Ctrl+D. While its
// owner is sending it refuses its own commands, its menu and drops; the
// owner and its send engine write the rows' values, states and progress
// through the row operations below.
//
// User-interface thread only. The owner is not owned and outlives the list
// or is unset first.

#include <cstdint>
#include <memory>

#include <QStringList>
#include <QTableView>

#include "client/messages/RecipientListModel.h"
#include "client/messages/SendRecipientRows.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"

class QMenu;
class RecipientListOwner;
class RecipientProgressDelegate;
namespace platform {
class WindowAdapter;
}

class CUserListView : public QTableView,
                      public platform::MessageTarget,
                      public SendRecipientRows {
public:
    static constexpr int kControlId = 21102;
    static constexpr int kAddUserCommand = 32816;
    static constexpr int kDeleteUserCommand = 32817;
    static constexpr const char* kWindowTitle = "UserList";

    explicit CUserListView(QWidget* parent = nullptr);
    ~CUserListView() override;

    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // The title, the four columns (the id column hidden), full-row selection
    // and a header that neither sorts nor resizes.
    void InitColumns();
    void SetOwner(RecipientListOwner* owner) { m_owner = owner; }

    // Rows for the ids the directory knows, but not the own id; no limit and
    // no duplicate test.
    void AddRecipients(const QStringList& userIds);
    // A row at the end: the display name of the name text, the department's
    // name (none for an empty department id, "0" or "ZERO"), value -1 and
    // the waiting state. Returns the row.
    int AddRecipient(const QString& userId, const QString& nameText, const QString& departmentId);
    bool ContainsUser(const QString& userId) const;

    int GetRowCount() const;
    QString GetRowUserId(int row) const;
    QString GetRowDisplayName(int row) const;
    std::int64_t GetRowValue(int row) const;
    void SetRowValue(int row, std::int64_t value);
    void SetRowProgress(int row, int position, bool showPercent) override;
    void SetRowStateText(int row, const QString& text) override;
    // The row's state as it is drawn; null outside the rows.
    const CProgressCtrlEx* GetRowProgress(int row) const;
    void DeleteRow(int row);

    // --- SendRecipientRows: the rows as the send engine drives them ---
    int GetItemCount() const override { return GetRowCount(); }
    QString GetItemText(int row, int column) const override;
    std::int64_t GetItemData(int row) const override { return GetRowValue(row); }
    void SetItemData(int row, std::int64_t value) override { SetRowValue(row, value); }
    void DeleteItem(int row) override { DeleteRow(row); }

    // Command 32817: the selected rows from the highest to the lowest, then
    // the owner's caption count; nothing while the owner sends.
    void DeleteSelectedRows();
    // Command 32816: the owner's user picker; nothing while it sends.
    void OnAddUserCommand();
    bool IsOwnerSending() const;
    // The context menu as it is shown (Delete greyed without a selection).
    std::unique_ptr<QMenu> CreateContextMenu();

    RecipientListModel& Model() { return *m_model; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::intptr_t OnDropUsers(std::uintptr_t wParam, std::intptr_t lParam);
    RecipientListOwner* DropTarget() const;
    bool RunCommand(int command);

    RecipientListModel* m_model;
    RecipientProgressDelegate* m_delegate;
    RecipientListOwner* m_owner = nullptr;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
