#pragma once
// The modal picker in which the user edits a group message's receivers: the
// organisation tree on the left (no drag, no menu, no double-click action;
// the departments it opens are answered to this tree), the chosen
// departments and users in two lists on the right. Every add and remove
// changes the composer's receiver list at once; closing keeps it all.
//
// "모든 하위 부서 추가(F3)" adds the selected department with every
// department below it, "선택 부서 추가(F4)" / "선택 사용자 추가(F4)" the
// selected department alone or the selected user; F3 and F4 work in the
// tree. A receiver already listed is told about and stays as it is (a
// department listed alone is not turned into one with its sub-departments).
// "제거" removes the selected rows of its list, "모두 제거" every row.
//
// User-interface thread only.

#include <QDialog>
#include <QString>

#include "client/messages/GroupMessageReceiverList.h"

class CGroupListTreeCtrl;
class CStaticTrans;
class QPushButton;
class QTreeWidget;

class CGroupMessageReceiverModifyDlg : public QDialog {
public:
    static constexpr int kTreeId = 1005;

    // `receivers` is the composer's list, changed in place; not owned.
    CGroupMessageReceiverModifyDlg(GroupMessageReceiverList& receivers, QWidget* parent);
    ~CGroupMessageReceiverModifyDlg() override;

    void OnAddWithSubDepartments();
    void OnAddSelected();
    void OnRemoveAllDepartments();
    void OnRemoveAllUsers();
    void OnRemoveDepartments();
    void OnRemoveUsers();

    // The name of the user's department: "" for a user at the top.
    static QString DepartmentNameOfUser(const QString& userId);

    // The parts, for the dialog's tests.
    CGroupListTreeCtrl& Tree() const { return *m_tree; }
    QTreeWidget& DepartmentList() const { return *m_departmentList; }
    QTreeWidget& UserList() const { return *m_userList; }
    QPushButton& AddWithSubDepartmentsButton() const { return *m_btnAddWithSub; }
    QPushButton& AddSelectedButton() const { return *m_btnAddSelected; }
    QPushButton& RemoveAllDepartmentsButton() const { return *m_btnRemoveAllDepartments; }
    QPushButton& RemoveDepartmentsButton() const { return *m_btnRemoveDepartments; }
    QPushButton& RemoveAllUsersButton() const { return *m_btnRemoveAllUsers; }
    QPushButton& RemoveUsersButton() const { return *m_btnRemoveUsers; }
    QPushButton& CloseButton() const { return *m_btnClose; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    void PrepareTree();
    void FillLists();
    void AddDepartmentRow(const QString& id, const QString& name, int withSubDepartments);
    void AddUserRow(const QString& id, const QString& name, const QString& departmentName);
    void AddDepartment(const QString& id, std::uint8_t withSubDepartments);
    void OnTreeSelChanged();
    void RemoveSelectedRows(QTreeWidget& list, std::uint8_t kind);
    void RemoveAllRows(QTreeWidget& list, std::uint8_t kind);
    void TellListed(const QString& text);

    GroupMessageReceiverList& m_receivers;
    QTreeWidget* m_departmentList = nullptr;
    QTreeWidget* m_userList = nullptr;
    CStaticTrans* m_treeLabel = nullptr;
    CStaticTrans* m_userLabel = nullptr;
    CStaticTrans* m_departmentLabel = nullptr;
    CGroupListTreeCtrl* m_tree = nullptr;
    QPushButton* m_btnAddWithSub = nullptr;
    QPushButton* m_btnAddSelected = nullptr;
    QPushButton* m_btnRemoveAllDepartments = nullptr;
    QPushButton* m_btnRemoveDepartments = nullptr;
    QPushButton* m_btnRemoveAllUsers = nullptr;
    QPushButton* m_btnRemoveUsers = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnClose = nullptr;
};
