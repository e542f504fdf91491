#pragma once
// The modal group picker ("위치 지정"): into which own group of the buddy
// tree the given users are added (add mode) or moved. It lists the users,
// shows the own groups as a tree (the own-department group and favourite
// folders are no targets) and creates a new top-level group (button) or a
// sub-group of the selected one (right-click menu 465) through the buddy
// tree, then shows the groups again so the new one can be chosen.
//
// DoModal answers the chosen group's key as a number (the decimal value of
// its key text), -1 when cancelled; ChosenGroup keeps the same answer.
//
// Threads: user-interface thread only. The menu's command comes back as a
// posted WM_COMMAND to the dialog's handle (the dialog is a message target).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDialog>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"

class CMyListTreeCtrl;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class WindowAdapter;
}

class CSelectGroupDlg : public QDialog, public platform::MessageTarget {
public:
    // The buddy tree now, or null while there is none.
    using BuddyTreeGetter = std::function<CMyListTreeCtrl*()>;

    static constexpr int kCancelled = -1;
    static constexpr std::uintptr_t kIdAddTopGroup = 1130;
    static constexpr int kUserNameColumnWidth = 156;

    CSelectGroupDlg(bool addMode, const QStringList& userIds, BuddyTreeGetter buddyTree,
                    QWidget* parent = nullptr);
    ~CSelectGroupDlg() override;

    int DoModal() { return exec(); }
    std::optional<std::uint32_t> ChosenGroup() const { return m_chosenGroup; }

    platform::WindowHandle handle() const;
    // WM_COMMAND: 1130 a new top-level group, 32932 a new sub-group.
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // The steps of the dialog, also for checks.
    void OnInitDialog();
    void BuildGroupTree();
    // "확인(&O)": ends with the selected group's number; without one a
    // warning and the dialog stays.
    void OnOK();
    void OnCancel();
    // A right click at a point of the tree's viewport, the menu tracked at
    // `globalPoint`.
    void OnTreeRightClick(const QPoint& viewportPoint, const QPoint& globalPoint);
    void OnAddTopGroup();
    void OnAddSubGroup();

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

    // What the dialog shows.
    QString PromptText() const;
    QTreeWidget& UserList() const { return *m_userList; }
    QTreeWidget& GroupTree() const { return *m_groupTree; }
    QPushButton& AddTopGroupButton() const { return *m_addTopGroupButton; }
    QPushButton& OkButton() const { return *m_okButton; }
    QPushButton& CancelButton() const { return *m_cancelButton; }
    // The group tree's item of a group key; null when the key is not shown.
    QTreeWidgetItem* GroupItem(const QString& key) const { return m_groupItems.value(key); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // Under `parent` (the top level when null), in label order.
    void InsertSorted(QTreeWidgetItem* item, QTreeWidgetItem* parent);
    QString ModeWord() const;
    void ShowBox(const QString& text, bool warning);

    QTreeWidget* m_userList = nullptr;
    QTreeWidget* m_groupTree = nullptr;
    QString m_strPrompt;
    std::vector<QImage> m_imageList;
    bool m_bAddMode;
    QStringList m_userIds;
    QMap<QString, QTreeWidgetItem*> m_groupItems;

    BuddyTreeGetter m_buddyTree;
    std::optional<std::uint32_t> m_chosenGroup;
    bool m_bInitialized = false;
    QLabel* m_promptLabel = nullptr;
    QPushButton* m_addTopGroupButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
