#pragma once
// The chat's participant list: one row per shown participant (column 0 the
// label, column 1 the user id, the row's icon the presence state). It stays
// hidden (the participant drawing shows the participants) but keeps the
// rows, offers the participant menu and passes users dropped on it to the
// chat view.
//
// User-interface thread only.

#include <cstdint>
#include <memory>

#include <QString>
#include <QTreeWidget>

class CWhisperView;
class QMenu;

class CInviteUserListView : public QTreeWidget {
public:
    explicit CInviteUserListView(QWidget* parent = nullptr);
    ~CInviteUserListView() override;

    void SetOwnerView(CWhisperView* owner) { m_pOwnerView = owner; }
    // Whether a row's label equals text.
    bool HasItem(const QString& text) const;
    // Whether a row holds this user id.
    bool HasUser(const QString& userId) const;
    // The last row that holds this user id; none when no row does.
    QTreeWidgetItem* FindUserRow(const QString& userId) const;
    // The participant menu at the cursor (menus 295 and 478); the chosen
    // command goes to the owner view's window as WM_COMMAND.
    void ShowContextMenu(bool hasSelection, bool withPictureItem);
    // Builds that menu without showing it (tests read it).
    std::unique_ptr<QMenu> CreateContextMenu(bool hasSelection, bool withPictureItem);
    // Users dropped on the list, as WM_USER+722 carries them: lParam 0 with
    // wParam one directory entry (const _tagTreeData*), lParam 1 with wParam
    // a DroppedUsers list (core/DroppedUsers.h). The message goes on, as it
    // came, to the owner view's window, which invites the users and must
    // not hand it back here. Nothing without an owner view; the result
    // is 0.
    std::intptr_t OnDropUsers(std::uintptr_t wParam, std::intptr_t lParam);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CWhisperView* m_pOwnerView = nullptr;
};
